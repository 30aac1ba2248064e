// Writing a catalogued file's data streams out of the volume.
#include <cstring>
#include <string>
#include <vector>

#include "ntfs/file_record.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "operations/recover_job.h"
#include "platform/output_fs.h"
#include "platform/result_codes.h"
#include "platform/text_codec.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kBlockBytes = 65536;
constexpr uint64_t kScaleAbove = 0x0FFFFFFFull;
constexpr int kStreamNameBytes = 260;

// "path:stream", the stream name converted to the system code page.
bool StreamTarget(const char* path, const uint8_t* name, uint32_t nameLength, std::string* target) {
  std::vector<uint16_t> units(nameLength);
  for (uint32_t i = 0; i < nameLength; ++i) units[i] = LoadU16(name + 2 * i);
  char converted[kStreamNameBytes];
  const int bytes = WideToAnsi(units.data(), static_cast<int>(nameLength), converted, kStreamNameBytes);
  if (bytes <= 0) return false;
  MakeStreamNameSafe(converted, bytes);
  *target = std::string(path) + ":" + std::string(converted, static_cast<size_t>(bytes));
  return true;
}

// Closes the file's own handle when its unnamed data did not come through it
// (a record with named streams only, or none): the file still takes the
// catalogued times, which a stream's copy gives only to the stream where
// streams are files of their own.
void CloseMainFile(platform::OutputFile* mainFile, CRecoverJob* job) {
  if (*mainFile == platform::kNoFile) return;
  if (!StopRequested(job) && job != nullptr && job->m_pOutputModification != nullptr)
    job->m_outputTimesSet =
        platform::SetOutputFileTimes(*mainFile, job->m_pOutputCreation, job->m_pOutputModification);
  platform::CloseOutput(*mainFile);
  *mainFile = platform::kNoFile;
}

// Where one $DATA attribute goes: the file's own handle `*mainFile` the
// first time its unnamed data comes (taken over by the copy); any other
// attribute closes that handle, so that one output is open at a time, and
// gets a file of its own. A named stream made is noted in the job.
platform::OutputFile StreamOutput(const std::string& target, bool named, platform::OutputFile* mainFile,
                                  CRecoverJob* job) {
  if (!named && *mainFile != platform::kNoFile) {
    const platform::OutputFile file = *mainFile;
    *mainFile = platform::kNoFile;
    return file;
  }
  CloseMainFile(mainFile, job);
  const platform::OutputFile file = platform::CreateOutputFile(target.c_str());
  if (named && file != platform::kNoFile && job != nullptr) job->m_outputStreams.push_back(target);
  return file;
}

}  // namespace

namespace ntfs {

// The second byte of a double-byte character belongs to it, even when it
// has the value of a backslash.
void MakeStreamNameSafe(char* name, int bytes) {
  const size_t size = static_cast<size_t>(bytes);
  for (size_t i = 0; i < size;) {
    const size_t step = platform::CatalogueCharacterBytes(name, i, size);
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (step == 1 && (c < 0x20 || std::strchr("\\/:?*<>\"|", c) != nullptr)) name[i] = '_';
    i += step;
  }
}

}  // namespace ntfs

bool CNtfsVolume::Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t, uint32_t,
                          const char* outputPath, bool recoverStreams, CRecoverJob* job) {
  if (outputPath == nullptr) return false;
  CFileRecord record(this);
  const uint64_t reference = (static_cast<uint64_t>(referenceHigh) << 32) | referenceLow;
  uint64_t next = 0;
  if (!Succeeded(m_mftRecord.ReadRecordAt(reference, &record, &next))) return false;
  // A deleted file's clusters may belong to another file by now: they are
  // still written, as they stand, and the job says so.
  if (job != nullptr && !record.IsInUse()) {
    const int8_t share = record.EstimateRecoverable();
    job->m_wroteInUseClusters = share >= 0 && share < 100;
  }
  return record.RecoverStreams(outputPath, recoverStreams, job);
}

bool CFileRecord::RecoverStreams(const char* path, bool recoverStreams, CRecoverJob* job) {
  // The file is made first, whatever data it turns out to have.
  platform::OutputFile mainFile = platform::CreateOutputFile(path);
  if (mainFile == platform::kNoFile) return false;

  bool failed = false;
  std::string target;
  const auto copy = [&](uint64_t size, const uint8_t* attribute, const uint8_t* name, uint32_t nameLength) {
    const platform::OutputFile file = StreamOutput(target, name != nullptr, &mainFile, job);
    if (file == platform::kNoFile || !CopyStream(file, size, attribute, name, nameLength, job)) failed = true;
  };
  if (m_attrListState != kListLoaded) {
    for (const uint8_t* a = FirstAttribute(); a != nullptr && !failed; a = NextAttribute(a)) {
      const uint32_t type = AttrType(a);
      if (type == kAttrData) {
        uint64_t size = 0;
        GetValueSize(a, &size);
        const uint8_t* name = AttrName(a);
        if (name == nullptr) {
          target = path;
        } else if (!recoverStreams) {
          continue;
        } else if (!StreamTarget(path, name, AttrNameLength(a), &target)) {
          failed = true;
          break;
        }
        copy(size, a, name, name == nullptr ? 0 : AttrNameLength(a));
      }
      if (type > kAttrData) break;
    }
  } else {
    ListEntry entry{};
    // A stream split into extents has an entry for each; the copy of the
    // first already wrote the whole stream, so the entries that continue it
    // are passed over (copying it again per extent made a fragmented file,
    // as compressed ones are, cost its size times its extents).
    bool anyCopied = false;
    ListEntry copied{};
    for (size_t at = 0; !failed; at += entry.length) {
      const ListStep step = ListEntryAt(at, &entry);
      if (step == kListEnd) break;
      if (step == kEntryBroken) {
        failed = true;
        break;
      }
      if (entry.type > kAttrData) break;
      if (entry.type != kAttrData) continue;
      if (anyCopied && EntryMatches(entry, kAttrData, copied.name, copied.nameLength)) continue;
      anyCopied = true;
      copied = entry;
      const uint8_t* name = entry.nameLength != 0 ? entry.name : nullptr;
      uint64_t size = 0;
      if (!GetAttributeSize(kAttrData, name, entry.nameLength, &size)) {
        failed = true;
        break;
      }
      if (name == nullptr) {
        target = path;
      } else if (!recoverStreams) {
        continue;
      } else if (!StreamTarget(path, name, entry.nameLength, &target)) {
        failed = true;
        break;
      }
      copy(size, nullptr, name, entry.nameLength);
    }
  }
  if (failed) {
    if (mainFile != platform::kNoFile) platform::CloseOutput(mainFile);
    platform::DeleteOutputFile(path);
    return false;
  }
  CloseMainFile(&mainFile, job);
  return true;
}

bool CFileRecord::CopyStream(platform::OutputFile file, uint64_t size, const uint8_t* attribute,
                             const uint8_t* name, uint32_t nameLength, CRecoverJob* job) {
  const uint32_t scale = size > kScaleAbove ? 8 : 0;
  SendProgress(job, PBM_SETRANGE32, 0, static_cast<LPARAM>(size >> scale));

  std::vector<uint8_t> block(kBlockBytes);
  uint64_t position = 0;
  uint64_t remaining = size;
  bool ok = true;
  while (remaining != 0) {
    if (StopRequested(job)) break;
    const uint32_t want = remaining <= kBlockBytes ? static_cast<uint32_t>(remaining) : kBlockBytes;
    uint32_t got = 0;
    const bool read = attribute != nullptr
                          ? ReadAttribute(attribute, block.data(), position, want, &got)
                          : ReadAttributeThroughList(kAttrData, name, nameLength, block.data(), position,
                                                     want, &got);
    // A read that delivers nothing cannot make progress: the copy would never end.
    if (!read || got == 0) {
      ok = false;
      break;
    }
    if (remaining <= kBlockBytes) {
      remaining = 0;
    } else {
      position += got;
      remaining -= got;
    }
    if (!platform::WriteOutput(file, block.data(), got)) {
      ok = false;
      break;
    }
    SendProgress(job, PBM_SETPOS, static_cast<WPARAM>(position >> scale), 0);
  }
  // A complete copy takes its times on this handle: no second open.
  if (ok && !StopRequested(job) && job != nullptr && job->m_pOutputModification != nullptr)
    job->m_outputTimesSet = platform::SetOutputFileTimes(file, job->m_pOutputCreation, job->m_pOutputModification);
  platform::CloseOutput(file);
  return ok;
}

}  // namespace restavo
