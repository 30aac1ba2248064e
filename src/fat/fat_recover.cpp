// Recover: writes one catalogued file cluster by cluster. A live file follows
// its chain in the table. A deleted file never does: its clusters were freed
// when it was deleted, so any of them that is in use now belongs to another
// file. It takes its first cluster and then the free clusters after it, and
// when its first cluster is in use the file is overwritten: nothing is written.
#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "diagnostics/debug_log.h"
#include "fat/fat_cluster_reader.h"
#include "fat/fat_output_buffer.h"
#include "fat/fat_volume.h"
#include "operations/recover_job.h"
#include "platform/output_fs.h"
#include "platform/text_codec.h"

namespace restavo {

namespace {

// The log is written in the catalogue's code page.
const std::string& DoneText() {
  static const std::string text = platform::Utf8ToCatalogue("已完成");
  return text;
}

// The clusters a recovery has written. Most files span a few clusters: those
// are kept in a short list. Past that, a bitmap in pages of 65,536 clusters,
// made as clusters in them are written: its size follows the file, not the
// cluster count a boot sector claims (which a damaged one puts in the billions).
class CWrittenClusters {
 public:
  void Mark(uint32_t cluster) {
    if (m_fewCount < kFew) {
      m_few[m_fewCount++] = cluster;
      return;
    }
    try {
      std::vector<uint64_t>& page = m_pages[cluster >> kPageShift];
      if (page.empty()) page.assign(kPageWords, 0);
      page[(cluster & kPageMask) >> 6] |= 1ull << (cluster & 63);
    } catch (const std::bad_alloc&) {
      // Without memory a loop is only found later, by the size running out.
    }
  }
  bool Contains(uint32_t cluster) const {
    for (uint32_t i = 0; i < m_fewCount; ++i)
      if (m_few[i] == cluster) return true;
    const auto page = m_pages.find(cluster >> kPageShift);
    return page != m_pages.end() && ((page->second[(cluster & kPageMask) >> 6] >> (cluster & 63)) & 1) != 0;
  }

 private:
  static constexpr uint32_t kFew = 16;
  static constexpr uint32_t kPageShift = 16;
  static constexpr uint32_t kPageMask = (1u << kPageShift) - 1;
  static constexpr size_t kPageWords = (1u << kPageShift) / 64;
  uint32_t m_few[kFew] = {};
  uint32_t m_fewCount = 0;
  std::unordered_map<uint32_t, std::vector<uint64_t>> m_pages;
};

// Reads and writes go in pieces of up to 256 KiB, or the file's size when it
// is smaller: a 4 KiB file needs no 256 KiB buffers.
uint32_t PieceBytes(uint32_t fileBytes, uint32_t clusterBytes) {
  constexpr uint32_t kMaxPiece = 1u << 18;
  return std::max<uint32_t>(std::min(fileBytes, kMaxPiece), std::max<uint32_t>(clusterBytes, 1));
}

}  // namespace

bool CFatVolume::Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow, uint32_t /*sizeHigh*/,
                         const char* outputPath, bool /*recoverStreams*/, CRecoverJob* job) {
  if (referenceLow == 0xFFFFFFFFu && referenceHigh == 0xFFFFFFFFu) return false;
  // A volume whose Open failed has no table and no geometry to follow.
  if (m_fatTable == nullptr || m_fsType != kFsFat || outputPath == nullptr) return false;

  bool result = true;
  uint32_t remaining = sizeLow;
  uint32_t cluster = referenceLow;
  CFatTable& table = *m_fatTable;

  const bool deleted = job != nullptr && job->m_fileDeleted;
  if (deleted && remaining != 0 && cluster >= 2) {
    uint32_t firstEntry = 0;
    table.GetFatEntry(cluster, &firstEntry);  // a failed read leaves 0: taken as free
    if (firstEntry != 0) {
      g_debugLog.LogPrintf("first cluster 0x%x is in use (0x%x): overwritten", cluster, firstEntry);
      job->m_firstClusterReused = true;
      return false;
    }
  }

  platform::OutputFile file = platform::CreateOutputFile(outputPath);
  if (file == platform::kNoFile) return false;
  const uint32_t pieceBytes = PieceBytes(sizeLow, m_bytesPerCluster);
  CFatClusterReader reader(this, pieceBytes);
  // With the trace on, every cluster goes straight to the file: a failed write
  // then ends the loop at that cluster, and the trace shows nothing after it.
  CFatOutputBuffer writer(file, g_debugLog.IsEnabled() ? 0 : pieceBytes);
  if (!reader.Allocate() || !writer.Allocate()) {
    platform::CloseOutput(file);
    return false;
  }

  g_debugLog.LogPrintf("Start recovery process on FAT");

  const uint32_t shift = sizeLow > 0x0FFFFFFFu ? 4 : 0;
  SendProgress(job, PBM_SETRANGE32, 0, static_cast<LPARAM>(sizeLow >> shift));
  SendProgress(job, PBM_SETPOS, 0, 0);

  // A chain that comes back to a cluster already written would repeat the
  // same clusters until the size is used up: it ends there instead.
  CWrittenClusters written;
  // A deleted file is in a free-cluster run from its first cluster on.
  bool freeRun = deleted;
  const uint32_t limit = GetTotalSectors();
  const uint32_t clusterBytes = m_bytesPerCluster;

  while (remaining != 0) {
    if (StopRequested(job)) {
      result = true;
      break;
    }
    const uint64_t sector = ClusterToSector(cluster);
    g_debugLog.LogPrintf("read cluster 0x%x (sector=0x%x)", cluster, static_cast<uint32_t>(sector));
    if (cluster >= limit) {
      g_debugLog.LogPrintf("cluster>=volume size. break");
      break;
    }
    const uint8_t* data = reader.Read(cluster, sector, remaining / clusterBytes + 1);
    result = data != nullptr;
    if (!result) break;
    if (remaining < clusterBytes) {
      result = writer.Append(data, remaining);
      break;
    }
    if (!writer.Append(data, clusterBytes)) {
      result = false;
      break;
    }
    remaining -= clusterBytes;
    written.Mark(cluster);
    SendProgress(job, PBM_DELTAPOS, static_cast<WPARAM>(clusterBytes >> shift), 0);

    uint32_t entry = 0;
    table.GetFatEntry(cluster, &entry);  // a failed read leaves 0: the chain is gone
    g_debugLog.LogPrintf("next cluster: 0x%x", entry);

    uint32_t next;
    if (entry == 0) {
      freeRun = true;
      next = cluster + 1;
      bool wrapped = false;
      for (;;) {
        if (next < 2) {
          wrapped = true;
          break;
        }
        if (table.IsEndOfChain(next) || table.IsBadCluster(next) || StopRequested(job)) break;
        uint32_t candidateEntry = 0;
        table.GetFatEntry(next, &candidateEntry);
        if (candidateEntry == 0) break;
        ++next;  // in use by another file
      }
      if (wrapped) {
        g_debugLog.LogPrintf("EOC or BAD. break");
        break;
      }
    } else if (freeRun) {
      g_debugLog.LogPrintf("break");
      break;
    } else {
      next = entry;
    }
    if (next < 2 || table.IsEndOfChain(next) || table.IsBadCluster(next) || written.Contains(next)) {
      g_debugLog.LogPrintf("EOC or BAD. break");
      break;
    }
    cluster = next;
  }

  if (!writer.Flush()) result = false;
  // A complete copy takes its times on this handle: no second open.
  if (result && !StopRequested(job) && job != nullptr && job->m_pOutputModification != nullptr)
    job->m_outputTimesSet = platform::SetOutputFileTimes(file, job->m_pOutputCreation, job->m_pOutputModification);
  platform::CloseOutput(file);
  g_debugLog.LogPrintf("%s", DoneText().c_str());
  return result;
}

}  // namespace restavo
