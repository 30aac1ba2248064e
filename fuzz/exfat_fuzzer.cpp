// Open, scan and recover over an arbitrary exFAT image: none of it may crash,
// hang or read outside a buffer, whatever the boot regions, the allocation
// table and bitmap, and the directory entry sets say.
#include <cstdint>
#include <cstdio>
#include <string>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "exfat/exfat_volume.h"
#include "operations/recover_job.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/raw_device.h"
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

    // Recover a few of the files found, each bounded in size so that a
    // hostile size field does not turn one input into gigabytes of output.
    CRecoverJob job;
    job.m_pStop = &stop;
    int recovered = 0;
    for (const auto& entry : folders.Entries()) {
      for (const CFileEntry& file : entry.second->m_files) {
        if (recovered == 8) break;
        ++recovered;
        const uint32_t bytes = file.m_size > (1u << 20) ? (1u << 20) : static_cast<uint32_t>(file.m_size);
        job.m_fileDeleted = file.m_deleted;
        volume.Recover(static_cast<uint32_t>(file.m_reference), static_cast<uint32_t>(file.m_reference >> 32), bytes, 0,
                       output.c_str(), false, &job);
      }
    }
  }
  platform::RegisterDriveImage('Z', "");
  std::remove(image.c_str());
  std::remove(output.c_str());
  return 0;
}
