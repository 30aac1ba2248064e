// What writing one small file costs by itself on this system: the calls a
// recovered file cannot do without (existence probe, create, one write, the
// times, close), timed per file. bench/recover.sh sets it beside
// restavo-cli.exe's whole-volume recovery under Wine, whose time per file
// cannot go below it. The files go 20 to a folder, about as many as the bench
// volumes' folders hold: Wine looks for a name that is not there by reading
// the whole folder, so the cost grows with the folder. Disabled: a
// measurement, not a test.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace restavo {
namespace {

TEST(OutputFloorBench, DISABLED_ProbeCreateWriteClose) {
  const char* folder = std::getenv("RESTAVO_BENCH_OUT");
  if (folder == nullptr) GTEST_SKIP() << "bench/recover.sh sets RESTAVO_BENCH_OUT to an empty folder";
  constexpr int kFiles = 2000;
  constexpr int kFilesPerFolder = 20;
  char data[4096] = {};
  const FILETIME time = {0x12345678u, 0x01D00000u};
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  for (int i = 0; i < kFiles; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "\\folder_%03d", i / kFilesPerFolder);
    const std::string subfolder = std::string(folder) + name;
    if (i % kFilesPerFolder == 0) {
      ASSERT_TRUE(::CreateDirectoryA(subfolder.c_str(), nullptr)) << subfolder;
    }
    std::snprintf(name, sizeof name, "\\floor_%05d.bin", i);
    const std::string path = subfolder + name;
    ASSERT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, data, sizeof data, &written, nullptr));
    EXPECT_TRUE(::SetFileTime(file, &time, nullptr, &time));
    ::CloseHandle(file);
  }
  ::QueryPerformanceCounter(&end);
  const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::printf("OUTPUTBENCH floor us_per_file=%.1f\n", seconds * 1e6 / kFiles);
  std::fflush(stdout);
}

}  // namespace
}  // namespace restavo
