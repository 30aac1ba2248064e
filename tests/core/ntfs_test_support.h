// Helpers of the NTFS engine tests: the committed run-length fixture images
// with their manifests, MD5, a prompt and message targets that record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_target.h"
#include "platform/raw_device.h"
#include "platform/user_prompt.h"
#include "support/test_paths.h"

namespace restavo {
namespace ntfstest {

// Reads the file in 64 KiB pieces, appending each piece. A file that cannot be opened gives an
// empty vector, the same result as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

// Only checks that the file opens for reading, so a file that exists but cannot be read also
// counts as absent.
inline bool FileExists(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // ASSERT_NE fails the test and returns from this void helper, so nothing is written after a
  // failed open. The caller keeps running unless it checks for a fatal failure.
  ASSERT_NE(file, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Unsigned little-endian value of the n bytes at p, with the most significant byte last. Bytes
// 0x34 0x12 with n = 2 give 0x1234; n may be at most 8.
inline uint64_t Le(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// tests/fixtures/ntfs/<name>.rvimg (see make-fixtures.sh) as full image bytes.
inline std::vector<uint8_t> LoadImage(const std::string& name) {
  const std::vector<uint8_t> packed = ReadBytes(test::FixturePath("ntfs/" + name + ".rvimg"));
  std::vector<uint8_t> image;
  // A packed file is the 7-byte tag, then an 8-byte image size, then runs. Anything shorter than
  // those 15 bytes, or with another tag, fails the test and yields an empty image.
  if (packed.size() < 15 || std::memcmp(packed.data(), "RVIMG1\n", 7) != 0) {
    ADD_FAILURE() << "bad fixture " << name;
    return image;
  }
  // The image starts all zero, so bytes that no run covers stay zero.
  image.assign(static_cast<size_t>(Le(packed.data() + 7, 8)), 0);
  // Each run has a 13-byte header: an 8-byte offset, a 4-byte count and a 1-byte kind. A run that
  // writes 512 bytes of 0xFF costs 14 packed bytes.
  for (size_t p = 15; p + 13 <= packed.size();) {
    const uint64_t offset = Le(packed.data() + p, 8);
    const uint64_t count = Le(packed.data() + p + 8, 4);
    const uint8_t kind = packed[p + 12];
    p += 13;
    // A run reaching past the image end stops decoding, and the runs that follow it are ignored.
    if (offset + count > image.size()) break;
    // Kind 0 is followed by count literal bytes. Any other kind is followed by a single byte that
    // fills all count bytes.
    if (kind == 0) {
      if (p + count > packed.size()) break;
      std::memcpy(image.data() + offset, packed.data() + p, static_cast<size_t>(count));
      p += static_cast<size_t>(count);
    } else {
      if (p >= packed.size()) break;
      std::memset(image.data() + offset, packed[p], static_cast<size_t>(count));
      p += 1;
    }
  }
  return image;
}

// Writes `image` to a scratch file and lets drive `letter` stand for it.
inline std::string MountImage(char letter, const std::string& scratch, const std::vector<uint8_t>& image) {
  // The image is written before the letter is registered, and the returned path lets a test find
  // the file again.
  const std::string path = test::ScratchFile(scratch, "volume.img");
  WriteBytes(path, image);
  platform::RegisterDriveImage(letter, path);
  return path;
}

// One line of a fixture manifest: the MD5 hex digest of the content, its size in bytes and its
// path.
struct ManifestEntry {
  std::string md5;
  uint64_t size;
  std::string path;  // "folder/file" or "file:stream"
};

inline std::vector<ManifestEntry> LoadManifest(const std::string& name) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(test::FixturePath("ntfs/" + name + ".manifest"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestEntry entry;
    // The digest and size are the first two whitespace-separated words. The rest of the line
    // becomes the path, so inner spaces survive, and the next line drops only the one separating
    // space.
    fields >> entry.md5 >> entry.size;
    std::getline(fields, entry.path);
    if (!entry.path.empty() && entry.path[0] == ' ') entry.path.erase(0, 1);
    entries.push_back(entry);
  }
  return entries;
}

// Returns the first exact match, or nullptr if there is none. The pointer stays valid only while
// the vector is unchanged.
inline const ManifestEntry* FindInManifest(const std::vector<ManifestEntry>& manifest, const std::string& path) {
  for (const ManifestEntry& entry : manifest)
    if (entry.path == path) return &entry;
  return nullptr;
}

// RFC 1321.
inline std::string Md5Hex(const std::vector<uint8_t>& data) {
  static const uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static const int r[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  std::vector<uint8_t> msg(data);
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  // The padding is 0x80, then zeros until the length is 56 mod 64, then the 64-bit bit count low
  // byte first. A 3-byte input becomes one 64-byte block; a 56-byte input becomes two blocks (57
  // bytes padded to 120, plus 8).
  msg.push_back(0x80);
  while (msg.size() % 64 != 56) msg.push_back(0);
  for (int i = 0; i < 8; ++i) msg.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (size_t chunk = 0; chunk < msg.size(); chunk += 64) {
    uint32_t w[16];
    // Each block is read as sixteen little-endian 32-bit words.
    for (int i = 0; i < 16; ++i) w[i] = static_cast<uint32_t>(Le(&msg[chunk + 4 * i], 4));
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      // Each group of 16 steps has its own mixing function and its own order g for picking words.
      if (i < 16) { f = (b & c) | (~b & d); g = i; }
      else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
      else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
      else { f = c ^ (b | ~d); g = (7 * i) % 16; }
      const uint32_t t = d;
      d = c;
      c = b;
      const uint32_t sum = a + f + k[i] + w[g];
      // Rotates the sum left by the step's amount before adding it to b.
      b = b + ((sum << r[i]) | (sum >> (32 - r[i])));
      a = t;
    }
    // Each block's result is added into the running state.
    h[0] += a; h[1] += b; h[2] += c; h[3] += d;
  }
  std::string hex;
  char two[3];
  // Each state word is printed low byte first as two lowercase hex digits, giving 32 characters.
  for (uint32_t v : h)
    for (int i = 0; i < 4; ++i) {
      std::snprintf(two, sizeof(two), "%02x", static_cast<unsigned>((v >> (8 * i)) & 0xFF));
      hex += two;
    }
  return hex;
}

// Keeps every message box text and answers OK.
class CRecordingPrompt : public CUserPrompt {
 public:
  // The constructor installs this prompt and keeps the one it replaced, and the destructor puts
  // that one back. Nested instances therefore work only as nested scopes, and the innermost one
  // receives the messages.
  CRecordingPrompt() : m_previous(SetUserPrompt(this)) {}
  ~CRecordingPrompt() override { SetUserPrompt(m_previous); }
  // Records every text whatever the flags, turning a null text into an empty string. It returns
  // IDOK even to a yes/no question.
  int ShowMessage(const char* text, const char*, UINT) override {
    m_messages.push_back(text != nullptr ? text : "");
    return IDOK;
  }
  // Answers skip and leaves the name buffer untouched.
  int AskDamagedName(const char*, char*, size_t) override { return kDamagedNameSkip; }
  std::vector<std::string> m_messages;

 private:
  CUserPrompt* m_previous;
};

// One call to Send, stored as it was passed.
struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class CRecordingTarget : public CMessageTarget {
 public:
  // Records every message and returns 0 for each one.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_sent.push_back(SentMessage{message, wParam, lParam});
    return 0;
  }
  // Counts the recorded messages that have this message id.
  size_t Count(UINT message) const {
    size_t n = 0;
    for (const SentMessage& m : m_sent) n += m.message == message ? 1 : 0;
    return n;
  }
  std::vector<SentMessage> m_sent;
};

}  // namespace ntfstest
}  // namespace restavo

#include "ntfs/file_record.h"
#include "ntfs/ntfs_volume.h"

namespace restavo {
namespace ntfstest {

// UTF-16 little-endian bytes to UTF-8 (tests compare names in UTF-8).
inline std::string Utf16ToUtf8(const uint8_t* units, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = static_cast<uint32_t>(Le(units + 2 * i, 2));
    // A high surrogate followed by another unit forms one code point. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate in the last unit is encoded
    // alone.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(Le(units + 2 * ++i, 2)) - 0xDC00);
    }
    // Uses one to four bytes by range; for example, U+00E9 becomes C3 A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// UTF-8 (ASCII is enough for stream names in tests) to UTF-16LE bytes.
inline std::vector<uint8_t> Utf16Le(const std::string& ascii) {
  std::vector<uint8_t> out;
  for (char c : ascii) {
    // Each char's byte is followed by 0, so "big" becomes 6 bytes. Callers pass the length in
    // characters (3), not in bytes.
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

// Byte offset in the image of MFT record `number` (the fixtures' MFT is one
// run of 1024-byte records).
inline size_t RecordAt(const std::vector<uint8_t>& image, uint32_t number) {
  // Cluster size is the 2-byte bytes per sector at 11 times the sectors per cluster at 13, which
  // is 512 × 1 for ntfs-small.
  const uint64_t clusterBytes = Le(&image[11], 2) * image[13];
  // The MFT starts at its cluster number (8 bytes at 48) times the cluster size. Slots are taken
  // as 1024 bytes, so record 5 lies 5120 bytes in.
  const size_t at = static_cast<size_t>(Le(&image[48], 8) * clusterBytes + number * 1024ull);
  // These are EXPECTs, so a mismatch is reported but the offset is still returned.
  EXPECT_EQ(std::memcmp(&image[at], "FILE", 4), 0);
  EXPECT_EQ(Le(&image[at + 0x2C], 4), number);
  return at;
}

// Offset in the image of the first attribute of `type` in record `number`.
inline size_t AttributeAt(const std::vector<uint8_t>& image, uint32_t number, uint32_t type) {
  const size_t record = RecordAt(image, number);
  // The 2-byte value at 0x14 of a record is the offset of its first attribute.
  size_t at = record + static_cast<size_t>(Le(&image[record + 0x14], 2));
  while (Le(&image[at], 4) != type) at += static_cast<size_t>(Le(&image[at + 4], 4));
  return at;
}

// The inverse of Le: stores the low `bytes` bytes of value, low byte first. Put(image, 11, 513, 2)
// writes 01 02.
inline void Put(std::vector<uint8_t>& image, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The MFT byte offset of the base record that has a $FILE_NAME `utf8Name`
// (any namespace, in the record or one of its extension records), found by
// reading the MFT slot by slot; ~0 when none.
inline uint64_t FindRecordByName(CNtfsVolume& volume, const std::string& utf8Name) {
  CMftRecord& mft = volume.MftRecord();
  uint64_t mftSize = 0;
  // The MFT's size is the size of its own unnamed 0x80 attribute.
  mft.GetAttributeSize(0x80, nullptr, 0, &mftSize);
  CFileRecord record(&volume);
  for (uint64_t at = 0; at < mftSize;) {
    uint64_t next = 0;
    const uint32_t result = mft.ReadRecordAt(at, &record, &next);
    // A zero next offset ends the walk; any result other than 0, such as an empty slot, is passed
    // over while at still advances.
    if (next == 0) break;
    if (result == 0) {
      for (const uint8_t* a = record.FirstAttribute(); a != nullptr; a = record.NextAttribute(a)) {
        if (Le(a, 4) != 0x30) continue;
        uint8_t value[1024];
        uint32_t got = 0;
        // Reads at most 1024 bytes. A value shorter than 0x42 bytes holds no name.
        if (!record.ReadAttribute(a, value, 0, sizeof(value), &got) || got < 0x42) continue;
        // The name length in UTF-16 units is the byte at 0x40, capped at the units actually read.
        if (Utf16ToUtf8(value + 0x42, std::min<size_t>(value[0x40], (got - 0x42) / 2)) != utf8Name) continue;
        // A name held by an extension record belongs to its base record.
        const uint64_t base = Le(record.Buffer() + 0x20, 6);
        // Multiplies the 6-byte base reference at 0x20 by the record size to get an offset. For
        // example, base 40 with 1024-byte records gives 40960; 0 means the record is a base record
        // itself.
        return base != 0 ? base * record.AllocatedSize() : at;
      }
    }
    at = next;
  }
  return ~0ull;
}

}  // namespace ntfstest
}  // namespace restavo

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/text_codec.h"

namespace restavo {
namespace ntfstest {

// A scan into an in-memory catalogue.
struct ScannedCatalogue {
  CInMemoryTree tree;
  CFolderMap folders;
  CCriticalSection lock;
  CRecordingTarget frame;
  CRecordingTarget progress;
  uint32_t result = 0;

  // Empties the folder map in the destructor body, before any member is destroyed.
  ~ScannedCatalogue() { folders.Clear(); }

  void Scan(CNtfsVolume& volume, const StopFlag* stop = nullptr, TreeItem current = 0) {
    // The tree item the scan starts from defaults to 0.
    CurrentItem currentItem{current};
    result = volume.Scan(stop, &frame, &folders, &tree, &currentItem, &lock, &progress);
  }

  // One line per folder item ("path/ [image] #id") and per file
  // ("path size [deleted] #id"), depth first in tree order, names in UTF-8.
  std::string Listing() {
    std::string out;
    // Each child of kTreeRoot is listed with an empty prefix; the root itself gets no line.
    for (TreeItem item = tree.GetChild(kTreeRoot); item != 0; item = tree.GetNextSibling(item)) List(item, "", &out);
    return out;
  }

  void List(TreeItem item, const std::string& prefix, std::string* out) {
    char text[1024];
    int image = 0;
    intptr_t data = 0;
    // The item's data value is the id used to find its folder entry.
    tree.GetItem(item, text, sizeof(text), &image, nullptr, &data);
    const std::string path = prefix + platform::CatalogueToUtf8(text) + "/";
    *out += path + " [" + std::to_string(image) + "] #" + std::to_string(data) + "\n";
    // An item with no folder-map entry gets only its own line.
    if (CFolderEntry* folder = folders.Find(static_cast<uint32_t>(data))) {
      // A folder's files come before its subfolders. A file line reads, for example, "docs/a.txt 3
      // #12", with " deleted" placed before the id when it applies.
      for (const CFileEntry& file : folder->m_files)
        *out += path + platform::CatalogueToUtf8(file.m_name) + " " + std::to_string(file.m_size) +
                (file.m_deleted ? " deleted" : "") + " #" + std::to_string(file.m_id) + "\n";
    }
    // The child's prefix is this item's path, which already ends in a slash.
    for (TreeItem child = tree.GetChild(item); child != 0; child = tree.GetNextSibling(child)) List(child, path, out);
  }
};

}  // namespace ntfstest
}  // namespace restavo
