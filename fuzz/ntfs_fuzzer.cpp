// Open, scan and recover on a damaged NTFS volume. The input is a list of
// patches over the committed main fixture image: each patch is a 32-bit
// position, a length byte and that many bytes. Positions fall on the boot
// sector and the MFT (the structures the engine interprets) unless their top
// bit asks for anywhere in the image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "ntfs/ntfs_volume.h"
#include "operations/recover_job.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/raw_device.h"
#include "platform/user_prompt.h"

namespace {

using namespace restavo;

// Unpacks the fixture's RVIMG1 file, found by cutting this source's path at "/fuzz/": after the
// magic comes an 8-byte little-endian image size at offset 7, then records from offset 15, each an
// 8-byte offset, a 4-byte count and a kind byte. A missing file or wrong magic aborts the run.
std::vector<uint8_t> LoadFixture() {
  const std::string source = __FILE__;
  const std::string path = source.substr(0, source.rfind("/fuzz/")) + "/tests/fixtures/ntfs/ntfs-small.rvimg";
  std::vector<uint8_t> packed;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) packed.insert(packed.end(), chunk, chunk + got);
    std::fclose(file);
  }
  // Little-endian read of n bytes from `at`: bytes 01 02 give 0x0201.
  auto le = [&](size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | packed[at + i];
    return v;
  };
  std::vector<uint8_t> image;
  if (packed.size() < 15 || std::memcmp(packed.data(), "RVIMG1\n", 7) != 0) std::abort();
  image.assign(le(7, 8), 0);
  for (size_t p = 15; p + 13 <= packed.size();) {
    const uint64_t offset = le(p, 8), count = le(p + 8, 4);
    const uint8_t kind = packed[p + 12];
    p += 13;
    // Kind 0 carries `count` literal bytes; any other kind carries one byte repeated `count`
    // times.
    if (kind == 0) {
      std::memcpy(&image[offset], &packed[p], count);
      p += count;
    } else {
      std::memset(&image[offset], packed[p], count);
      p += 1;
    }
  }
  return image;
}

// Answers every message with OK and every damaged name with skip, so no run waits on a user.
class CQuietPrompt : public CUserPrompt {
 public:
  int ShowMessage(const char*, const char*, UINT) override { return IDOK; }
  int AskDamagedName(const char*, char*, size_t) override { return kDamagedNameSkip; }
};

// Cuts every copy short after 64 blocks: a damaged size may claim terabytes.
class CBlockLimit : public CMessageTarget {
 public:
  explicit CBlockLimit(StopFlag* stop) : m_stop(stop) {}
  LRESULT Send(UINT message, WPARAM, LPARAM) override {
    // A new range starts a new copy, so the count of positions starts again.
    if (message == PBM_SETRANGE32) m_blocks = 0;
    if (message == PBM_SETPOS && ++m_blocks >= 64) m_stop->store(true);
    return 0;
  }
  StopFlag* m_stop;
  int m_blocks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Loaded and built once per process; each input starts from a fresh copy of `base`.
  static const std::vector<uint8_t> base = LoadFixture();
  static CQuietPrompt prompt;
  static const std::string dir = "/dev/shm/restavo-ntfs-fuzz-" + std::to_string(getpid());
  static const std::string imagePath = dir + ".img";
  static const std::string outPath = dir + ".out";
  SetUserPrompt(&prompt);

  std::vector<uint8_t> image = base;
  const size_t bootAndMft = 512 + 132 * 1024;
  // The little-endian 24-bit value at bytes 48 to 50 of the fixture's boot sector, taken in
  // 512-byte units.
  const size_t mftStart = static_cast<size_t>(base[48] | (base[49] << 8) | (base[50] << 16)) * 512;
  // Each patch needs its 5 header bytes; a patch whose bytes run past the input writes only those
  // present, and no write goes past the image.
  for (size_t p = 0; p + 5 <= size;) {
    const uint32_t where = data[p] | (data[p + 1] << 8) | (data[p + 2] << 16) | (static_cast<uint32_t>(data[p + 3]) << 24);
    const size_t length = data[p + 4];
    p += 5;
    // Without the top bit the position folds into boot sector plus MFT span: where = 0x300 gives
    // at = 768, which becomes mftStart + 256. With it, 0x80000010 lands at byte 16 of the image.
    size_t at = (where & 0x80000000u) != 0 ? (where & 0x7FFFFFFFu) % image.size() : where % bootAndMft;
    if ((where & 0x80000000u) == 0 && at >= 512) at = mftStart + (at - 512);
    for (size_t i = 0; i < length && p < size && at + i < image.size(); ++i) image[at + i] = data[p++];
  }
  if (FILE* file = std::fopen(imagePath.c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
  }
  platform::RegisterDriveImage('F', imagePath);

  CNtfsVolume volume;
  volume.SetDeepScan(size % 2 == 1);  // half the inputs take the deep scan's paths too
  if (volume.Open('F')) {
    CInMemoryTree tree;
    CFolderMap folders;
    CCriticalSection lock;
    CurrentItem current{0};
    StopFlag stop{false};
    volume.Scan(&stop, nullptr, &folders, &tree, &current, &lock, nullptr);
    // Counts across all folders: past 24 each inner loop breaks at once, so at most 24 files are
    // copied.
    int recovered = 0;
    for (const auto& entry : folders.Entries()) {
      for (const CFileEntry& file : entry.second->m_files) {
        if (++recovered > 24) break;
        // Each file gets its own stop flag and block count, so one file cut short does not stop
        // the next.
        StopFlag copyStop{false};
        CBlockLimit limit(&copyStop);
        CRecoverJob job;
        job.m_pStop = &copyStop;
        job.m_pProgress = &limit;
        // The 64-bit reference is passed as its low and high 32-bit halves.
        volume.Recover(static_cast<uint32_t>(file.m_reference), static_cast<uint32_t>(file.m_reference >> 32), 0, 0,
                       outPath.c_str(), true, &job);
      }
    }
    folders.Clear();
  }
  platform::RegisterDriveImage('F', "");
  return 0;
}
