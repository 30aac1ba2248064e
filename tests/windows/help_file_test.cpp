// The compiled help file that the build puts beside restavo.exe: an HTML Help
// file (ITSF) whose directory holds every page the contents name.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/test_paths.h"

namespace restavo {
namespace test {

TEST(HelpFileTest, CompiledBesideTheProgramWithEveryPage) {
  const std::string path = HostPath(std::string(RESTAVO_BINARY_DIR) + "/src/Restavo.chm");
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no " << path;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 96u);
  EXPECT_EQ(bytes.substr(0, 4), "ITSF");
  EXPECT_EQ(bytes[4], 3);  // format version
  // The directory chunks ("PMGL") list each stored file by its path.
  EXPECT_NE(bytes.find("PMGL"), std::string::npos);
  for (const char* page : {"/index.htm", "/drives.htm", "/scan.htm", "/filter.htm", "/find.htm", "/recover.htm",
                           "/damaged.htm", "/limits.htm", "/otherdisk.htm", "/style.css", "/toc.hhc"}) {
    EXPECT_NE(bytes.find(page), std::string::npos) << page;
  }
}

}  // namespace test
}  // namespace restavo
