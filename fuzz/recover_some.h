// The recovery step of the fuzz targets that scan a whole volume: a few of
// the files the scan found are copied out as the program's recovery calls
// the engine, each bounded in size so that a hostile size field does not
// turn one input into gigabytes of output.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "operations/recover_job.h"
#include "volume/disk_volume.h"

namespace fuzzing {

inline void RecoverSomeFiles(restavo::CDiskVolume* volume, const restavo::CFolderMap& folders,
                             restavo::StopFlag* stop, const std::string& output) {
  restavo::CRecoverJob job;
  job.m_pStop = stop;
  int recovered = 0;
  for (const auto& entry : folders.Entries()) {
    for (const restavo::CFileEntry& file : entry.second->m_files) {
      if (recovered == 8) return;
      ++recovered;
      const uint32_t bytes = file.m_size > (1u << 20) ? (1u << 20) : static_cast<uint32_t>(file.m_size);
      job.m_fileDeleted = file.m_deleted;
      volume->Recover(static_cast<uint32_t>(file.m_reference), static_cast<uint32_t>(file.m_reference >> 32), bytes,
                      0, output.c_str(), false, &job);
    }
  }
}

}  // namespace fuzzing
