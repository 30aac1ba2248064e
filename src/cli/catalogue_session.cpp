/*
 * Opens one source so that a later Scan can catalogue it. A drive letter the user named is used as
 * it is. Any other source is checked, then registered behind a free letter. SelectVolume may
 * narrow that registration to one partition or byte offset. Open then probes sector 0 for the file
 * system, unless one was forced, and has the factory build and open the engine. Open must succeed
 * before Scan or Volume() is used. The letter's registration lasts as long as the session.
 */
#include "cli/catalogue_session.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "cli/cli_arguments.h"
#include "cli/cli_language.h"
#include "cli/disk_partitions.h"
#include "cli/scan_progress.h"
#include "exfat/exfat_volume.h"
#include "operations/scan_run.h"
#include "platform/raw_device.h"
#include "volume/volume_factory.h"

namespace restavo {
namespace cli {

namespace {

// Only Windows has drive-letter sources: "D:", "D:\" or "D:/" with a letter first. On other
// systems every source is treated as an image or disk and gets registered.
bool IsDriveLetterSource(const std::string& source) {
#ifdef _WIN32
  return (source.size() == 2 || (source.size() == 3 && (source[2] == '\\' || source[2] == '/'))) &&
         source[1] == ':' && std::isalpha(static_cast<unsigned char>(source[0]));
#else
  (void)source;
  return false;
#endif
}

// The reason a source cannot be read, or empty when it looks readable.
std::string SourceProblem(const std::string& source) {
#ifdef _WIN32
  // A whole disk ("\\.\PhysicalDrive1") has no file attributes; opening it says more.
  if (source.compare(0, 4, "\\\\.\\") == 0) return std::string();
  // Any failure of the lookup is reported as a missing file. A path that exists but is not a
  // folder passes this check, and the open that follows decides.
  const DWORD attributes = ::GetFileAttributesA(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SayFormatted("cannot open %s: no such file", "无法打开 %s：没有这个文件", source.c_str());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return SayFormatted("cannot read %s: it is a folder", "无法读取 %s：它是文件夹", source.c_str());
  return std::string();
#else
  struct stat info;
  // stat follows symbolic links, so a link to a disk is judged by the disk it points to. errno
  // still holds the stat error when strerror reads it.
  if (::stat(source.c_str(), &info) != 0) return SayFormatted("cannot open %s: %s", "无法打开 %s：%s", source.c_str(), std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return SayFormatted("cannot read %s: it is a folder", "无法读取 %s：它是文件夹", source.c_str());
  // A pipe or a terminal would block the first read for good; a volume is an
  // image file or a disk (block or character device).
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode) && !S_ISCHR(info.st_mode))
    return SayFormatted("cannot read %s: not an image file or a disk", "无法读取 %s：它既不是映像文件也不是磁盘",
                        source.c_str());
  return std::string();
#endif
}

}  // namespace

CCatalogueSession::CCatalogueSession() : m_letter(0), m_registered(false), m_fsType(kFsNone) {}

// The engine is released first, while the letter still leads to the source. The letter's
// registration is changed only when this session made it; a letter the user named is left alone.
CCatalogueSession::~CCatalogueSession() {
  m_volume.reset();
  m_folders.Clear();
  if (m_registered) platform::RegisterDriveImage(m_letter, std::string());
}

// Sets m_letter for every later read. A named drive letter is upper-cased and leaves m_registered
// false. SelectVolume uses that flag to refuse --partition and --offset.
bool CCatalogueSession::ChooseLetter(const std::string& source, std::string* error) {
  if (IsDriveLetterSource(source)) {
    m_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(source[0])));
    return true;
  }
  const std::string problem = SourceProblem(source);
  if (!problem.empty()) {
    *error = problem;
    return false;
  }
#ifdef _WIN32
  const DWORD inUse = ::GetLogicalDrives();
#else
  // Outside Windows the system uses no letters, so only images already registered rule a letter
  // out.
  const uint32_t inUse = 0;
#endif
  // From Z: down, a letter the system does not use and no image stands behind.
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    // GetLogicalDrives sets bit n for letter 'A'+n. Z: tests bit 25, and D: tests bit 3. If Z: and
    // Y: are in use, X: is taken. Letters A: to C: are never tried.
    if ((inUse >> (letter - 'A')) & 1u) continue;
    if (!platform::RegisteredDriveImage(letter).empty()) continue;
    platform::RegisterDriveImage(letter, source);
    m_letter = letter;
    m_registered = true;
    return true;
  }
  *error = SayFormatted("no free drive letter to read %s through", "没有空闲的驱动器号可用来读取 %s", source.c_str());
  return false;
}

// Needs a registered image: it re-registers the same letter with a window, so every later read
// through the letter sees only the chosen volume. An offset window sets only the start; a
// partition window also sets the length.
bool CCatalogueSession::SelectVolume(const SourceSelection& selection, std::string* error) {
  if (!m_registered) {
    *error = Say("--partition and --offset need an image file or a disk, not a drive letter",
                 "--partition 和 --offset 需要映像文件或磁盘，不能是驱动器号");
    return false;
  }
  platform::DriveWindow window;
  if (selection.atOffset) {
    window.offset = selection.offset;
    m_volumeName = SayFormatted("%s at offset %s", "%s（偏移 %s）", m_source.c_str(), std::to_string(selection.offset).c_str());
  } else {
    DiskPartitions disk;
    if (!ReadDiskPartitions(m_letter, &disk) || disk.table.partitions.empty()) {
      *error = SayFormatted("%s holds no partition table (MBR or GPT); leave out --partition",
                            "%s 没有分区表（MBR 或 GPT）；请去掉 --partition", m_source.c_str());
      return false;
    }
    // Partitions are numbered from 1, as FormatDiskPartitions lists them. With three partitions,
    // --partition 4 is refused and the listing is added to the error. --partition 3 reads entry 2.
    if (selection.partition > disk.table.partitions.size()) {
      *error = SayFormatted("%s has no partition %u; its partitions:\n", "%s 没有分区 %u；它的分区：\n", m_source.c_str(),
                            static_cast<unsigned>(selection.partition)) +
               FormatDiskPartitions(disk);
      return false;
    }
    const PartitionEntry& partition = disk.table.partitions[selection.partition - 1];
    window.offset = partition.byteOffset;
    window.length = partition.byteLength;
    m_volumeName =
        SayFormatted("%s partition %u", "%s 分区 %u", m_source.c_str(), static_cast<unsigned>(selection.partition));
  }
  platform::RegisterDriveImage(m_letter, m_source, window);
  return true;
}

// Uses the selection that the last ApplyCommonOptions stored.
bool CCatalogueSession::Open(const std::string& source, FsType forced, std::string* error) {
  return Open(source, forced, CurrentSourceSelection(), error);
}

bool CCatalogueSession::Open(const std::string& source, FsType forced, const SourceSelection& selection,
                             std::string* error) {
  // m_volumeName starts as the source; SelectVolume may replace it with the partition or offset
  // form used in later messages.
  m_source = source;
  m_volumeName = source;
  if (!ChooseLetter(source, error)) return false;
  // A whole-source selection skips SelectVolume and keeps the registration from ChooseLetter, or
  // the named drive letter.
  if (!selection.Whole() && !SelectVolume(selection, error)) return false;

  FsType fsType = forced;
  if (fsType == kFsNone) {
    // The base volume reads sector 0 through the same device path the engines use.
    CDiskVolume probe;
    if (!probe.Open(m_letter)) {
      *error = SayFormatted("cannot open %s", "无法打开 %s", m_volumeName.c_str());
      return false;
    }
    std::vector<uint8_t> sector(probe.BytesPerSector());
    uint32_t readError = 0;
    if (probe.ReadSectors(0, sector.data(), &readError, 1) != 1) {
      *error = SayFormatted("cannot read the boot sector of %s", "无法读取 %s 的引导扇区", m_volumeName.c_str());
      return false;
    }
    fsType = DetectFileSystem(sector.data());
    // No volume at the start of an image: a whole disk shows its partitions.
    DiskPartitions disk;
    // This case applies only when sector 0 holds no file system, no volume was chosen, and the
    // source is a registered image with a non-empty MBR or GPT. The error then lists the
    // partitions and how to pick one. A named drive letter never reaches the listing.
    if (fsType == kFsNone && selection.Whole() && m_registered && ReadDiskPartitions(m_letter, &disk) &&
        !disk.table.partitions.empty()) {
      *error = (disk.table.scheme == kSchemeGpt
                    ? SayFormatted("%s is a whole disk with a GPT partition table:\n",
                                   "%s 是带有 GPT 分区表的整个磁盘：\n", source.c_str())
                    : SayFormatted("%s is a whole disk with an MBR partition table:\n",
                                   "%s 是带有 MBR 分区表的整个磁盘：\n", source.c_str())) +
               FormatDiskPartitions(disk) +
               Say("choose a partition with --partition N (numbered as above) or --offset BYTES",
                   "请用 --partition N（编号如上）或 --offset 字节数 选择一个分区");
      return false;
    }
    if (fsType == kFsNone) {
      *error = SayFormatted("%s: unrecognised file system (neither FAT, exFAT nor NTFS)",
                            "%s：无法识别的文件系统（既不是 FAT、exFAT 也不是 NTFS）", m_volumeName.c_str());
      return false;
    }
  }

  // The same steps as the window program's scan run.
  CDiskVolume* volume = nullptr;
  // The engine pointer is owned at once, so it is freed on every return below, whatever result the
  // factory gave.
  const OpenVolumeResult opened = MakeAndOpenVolume(fsType, m_letter, &volume);
  m_volume.reset(volume);
  if (opened == OpenVolumeResult::noEngine) {
    *error = SayFormatted("no engine for %s", "没有可读取 %s 的引擎", m_volumeName.c_str());
    return false;
  }
  if (opened == OpenVolumeResult::openFailed) {
    *error = fsType == kFsNtfs    ? SayFormatted("%s: not a usable NTFS volume", "%s：不是可用的 NTFS 卷", m_volumeName.c_str())
             : fsType == kFsExfat ? SayFormatted("%s: not a usable exFAT volume", "%s：不是可用的 exFAT 卷",
                                                 m_volumeName.c_str())
                                  : SayFormatted("%s: not a usable FAT volume", "%s：不是可用的 FAT 卷", m_volumeName.c_str());
    // After a failed open Volume() returns null, and FileSystem() keeps kFsNone because m_fsType
    // is set only on success.
    m_volume.reset();
    return false;
  }
  m_fsType = fsType;
  // Worth knowing: a damaged boot region can be the first sign of a failing medium.
  const CExfatVolume* exfat = dynamic_cast<const CExfatVolume*>(m_volume.get());
  // Only an exFAT engine reports reading through the backup boot region. The warning goes to
  // stderr and the open still succeeds.
  if (exfat != nullptr && exfat->UsedBackupBootRegion())
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("%s: the main exFAT boot region is damaged; reading through the backup region",
                              "%s：exFAT 主引导区已损坏，改用备份引导区读取", m_volumeName.c_str())
                     .c_str());
  return true;
}

// Requires a successful Open, because m_volume is dereferenced. The stop flag is local and never
// set here, so the scan runs until the engine ends it. The deep-scan choice comes from the last
// ApplyCommonOptions. The result fills m_folders and m_tree under m_catalogueLock.
uint32_t CCatalogueSession::Scan() {
  StopFlag stop(false);
  CurrentItem current(0);
  CScanProgressBar progress("scanning");
  m_volume->SetDeepScan(DeepScanChosen());
  const ScanTargets targets = {&stop, nullptr, &m_folders, &m_tree, &current, &m_catalogueLock, &progress};
  const uint32_t result = RunEngineScan(*m_volume, targets);
  progress.Finish();
  return result;
}

}  // namespace cli
}  // namespace restavo
