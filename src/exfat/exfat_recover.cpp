// Recover: writes one catalogued exFAT file. A NoFatChain file lies
// contiguous from its first cluster, exactly. A chained file follows the
// table while it links the clusters; once deleted, only as long as the link
// leads to a cluster the bitmap shows free (a cluster in use belongs to a
// live file now), and past that along the next free clusters, as the FAT
// engine does for a freed chain. Bytes past the valid data length are zeros.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "diagnostics/debug_log.h"
#include "exfat/exfat_reference.h"
#include "exfat/exfat_volume.h"
#include "fat/fat_output_buffer.h"
#include "operations/recover_job.h"
#include "platform/output_fs.h"

namespace restavo {

namespace {

// Writes go out in pieces of up to 256 KiB, and a contiguous file's clusters
// are read in pieces of that size too.
constexpr uint32_t kOutputPiece = 1u << 18;

}  // namespace

// Copies `cluster` into `out`. When `clustersWanted` clusters from it on are
// known to be the file's (a contiguous file), they are read in one piece and
// kept for the requests that follow; a piece that fails to read falls back to
// the single cluster, so a bad sector fails only the cluster holding it.
bool CExfatVolume::ReadFileCluster(uint32_t cluster, uint64_t clustersWanted, CReadAhead* ahead, uint8_t* out) {
  const uint32_t clusterBytes = m_bytesPerCluster;
  if (ahead->count > 0 && cluster >= ahead->first && cluster - ahead->first < ahead->count) {
    std::memcpy(out, ahead->bytes.data() + static_cast<size_t>(cluster - ahead->first) * clusterBytes, clusterBytes);
    return true;
  }
  ahead->count = 0;
  const uint64_t heapLeft = static_cast<uint64_t>(m_geometry.clusterCount) + 2 - cluster;
  const uint32_t count = static_cast<uint32_t>(
      std::min<uint64_t>({clustersWanted, heapLeft, std::max<uint32_t>(1, kOutputPiece / clusterBytes)}));
  uint32_t error = 0;
  if (count > 1) {
    try {
      ahead->bytes.resize(static_cast<size_t>(count) * clusterBytes);
    } catch (const std::bad_alloc&) {
      ahead->bytes.clear();
    }
    const uint32_t sectors = count * m_sectorsPerCluster;
    if (!ahead->bytes.empty() && ReadSectors(ClusterToSector(cluster), ahead->bytes.data(), &error, sectors) == sectors) {
      ahead->first = cluster;
      ahead->count = count;
      std::memcpy(out, ahead->bytes.data(), clusterBytes);
      return true;
    }
  }
  return ReadCluster(ClusterToSector(cluster), out, &error);
}

bool CExfatVolume::Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow, uint32_t sizeHigh,
                           const char* outputPath, bool /*recoverStreams*/, CRecoverJob* job) {
  if (referenceLow == 0xFFFFFFFFu && referenceHigh == 0xFFFFFFFFu) return false;
  if (m_fatTable == nullptr || m_fsType != kFsExfat || outputPath == nullptr || m_bytesPerCluster == 0) return false;

  const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  const uint64_t tail = ExfatReferenceTail(referenceHigh);
  const uint64_t validLength = tail < size ? size - tail : 0;
  const bool noFatChain = ExfatReferenceNoFatChain(referenceHigh);
  const bool deleted = job != nullptr && job->m_fileDeleted;
  uint32_t cluster = referenceLow;

  if (size != 0 && !IsHeapCluster(cluster)) {
    g_debugLog.LogPrintf("exFAT first cluster 0x%x outside the heap", cluster);
    return false;
  }
  if (deleted && size != 0 && m_bitmap.Known() && m_bitmap.InUse(cluster)) {
    g_debugLog.LogPrintf("first cluster 0x%x is in use: overwritten", cluster);
    job->m_firstClusterReused = true;
    return false;
  }

  platform::OutputFile file = platform::CreateOutputFile(outputPath);
  if (file == platform::kNoFile) return false;
  const uint32_t clusterBytes = m_bytesPerCluster;
  CFatOutputBuffer writer(file, static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(size, 1), kOutputPiece)));
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(clusterBytes);
  } catch (const std::bad_alloc&) {
    platform::CloseOutput(file);
    return false;
  }
  if (!writer.Allocate()) {
    platform::CloseOutput(file);
    return false;
  }

  // The progress bar's range is a 32-bit signed number.
  uint32_t shift = 0;
  while ((size >> shift) > 0x7FFFFFFFu) ++shift;
  SendProgress(job, PBM_SETRANGE32, 0, static_cast<LPARAM>(size >> shift));
  SendProgress(job, PBM_SETPOS, 0, 0);

  CReadAhead ahead;
  bool result = true;
  bool freeRun = false;
  std::unordered_set<uint32_t> written;
  uint64_t done = 0;
  while (done < size) {
    if (StopRequested(job)) break;
    if (!IsHeapCluster(cluster)) {
      g_debugLog.LogPrintf("exFAT cluster 0x%x outside the heap: the file ends short", cluster);
      break;
    }
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(size - done, clusterBytes));
    if (done >= validLength) {
      // Past the valid data length exFAT defines the bytes as zeros: no read.
      std::memset(buffer.data(), 0, piece);
    } else {
      if (!ReadFileCluster(cluster, noFatChain ? (validLength - done + clusterBytes - 1) / clusterBytes : 1, &ahead,
                           buffer.data())) {
        result = false;
        break;
      }
      if (validLength - done < piece)
        std::memset(buffer.data() + (validLength - done), 0, piece - static_cast<size_t>(validLength - done));
    }
    if (!writer.Append(buffer.data(), piece)) {
      result = false;
      break;
    }
    const uint64_t before = done;
    done += piece;
    SendProgress(job, PBM_DELTAPOS, static_cast<WPARAM>((done >> shift) - (before >> shift)), 0);
    if (done >= size) break;

    written.insert(cluster);
    uint32_t next;
    if (noFatChain) {
      next = cluster + 1;
    } else if (!freeRun) {
      next = NextInChain(cluster);
      if (deleted && (next == 0 || m_bitmap.InUse(next) || written.count(next) != 0)) {
        freeRun = true;
        next = m_bitmap.NextFree(cluster);
      } else if (!deleted && (next == 0 || written.count(next) != 0)) {
        g_debugLog.LogPrintf("exFAT chain ends at 0x%x before the file does", cluster);
        break;
      }
    } else {
      next = m_bitmap.NextFree(cluster);
    }
    if (next == 0) break;
    cluster = next;
  }

  if (!writer.Flush()) result = false;
  if (result && !StopRequested(job) && job != nullptr && job->m_pOutputModification != nullptr)
    job->m_outputTimesSet = platform::SetOutputFileTimes(file, job->m_pOutputCreation, job->m_pOutputModification);
  platform::CloseOutput(file);
  return result;
}

}  // namespace restavo
