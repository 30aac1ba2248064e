// Open, scan and recover over an arbitrary exFAT image: none of it may crash,
// hang or read outside a buffer, whatever the boot regions, the allocation
// table and bitmap, and the directory entry sets say.
#include <cstdint>
#include <cstdio>
#include <string>

#include "catalogue/folder_map.h"
#include "exfat/exfat_volume.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/raw_device.h"
#include "recover_some.h"
#include "scratch_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace restavo;
  static const std::string prefix = fuzzing::ScratchPrefix("exfat");
  const std::string image = prefix + ".img";
  const std::string output = prefix + ".out";
  if (!fuzzing::WriteImage(image, data, size)) return 0;
  platform::RegisterDriveImage('Z', image);

  CExfatVolume volume;
  // The deep scan reads everything the walk does and the free clusters besides.
  volume.SetDeepScan(true);
  if (volume.Open('Z')) {
    CFolderMap folders;
    CInMemoryTree tree;
    CCriticalSection lock;
    StopFlag stop{false};
    volume.Scan(&stop, nullptr, &folders, &tree, nullptr, &lock, nullptr);

    fuzzing::RecoverSomeFiles(&volume, folders, &stop, output);
  }
  platform::RegisterDriveImage('Z', "");
  std::remove(image.c_str());
  std::remove(output.c_str());
  return 0;
}
