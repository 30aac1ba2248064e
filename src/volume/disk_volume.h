// CDiskVolume: the base of both file-system engines. It owns the raw handle of
// one volume, reads sectors by 64-bit number with the program's result codes,
// keeps the geometry the engines fill in from the boot sector, and declares
// the three operations the rest of the program calls on any volume.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/message_target.h"
#include "platform/tree_control.h"
#include "platform/wintypes.h"

namespace restavo {

class CCriticalSection;
class CFolderMap;
struct CRecoverJob;

// A stop request: written by the user-interface thread, polled by a worker.
using StopFlag = std::atomic<bool>;
// The tree item of the folder the file list shows (the main frame's m_currentItem).
using CurrentItem = std::atomic<TreeItem>;

// File system recognised on a volume; also the drive list's type code.
enum FsType : int32_t {
  kFsNone = 0,
  kFsFat = 1,
  kFsNtfs = 2,
  kFsExfat = 3,
};

// How raw sectors are read on the running system.
enum OsKind : int32_t {
  kOsNt = 0,         // device path per drive letter
  kOsWin9x = 1,      // vwin32 device with I/O control
  kOsOldWin95 = 2,   // Windows 95 retail (4.0, build <= 1080): no raw reads
  kOsUnknown = 3,    // version query failed or unknown platform
};

constexpr DWORD kPlatformWin32Windows = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr DWORD kPlatformWin32Nt = 2;       // VER_PLATFORM_WIN32_NT

// The OsKind for a version record (the decision DetectOsKind makes).
OsKind OsKindFromVersion(DWORD platformId, DWORD majorVersion, DWORD minorVersion, DWORD buildNumber);
// Asks the system (GetVersionExA) and decides.
OsKind DetectOsKind();

// UTF-16 to the system code page (the catalogue's code page natively): bytes
// written, 0 on failure; no terminator is written.
int WideToAnsi(const uint16_t* text, int length, char* out, int outSize);

class CDiskVolume {
 public:
  CDiskVolume();
  virtual ~CDiskVolume();
  CDiskVolume(const CDiskVolume&) = delete;
  CDiskVolume& operator=(const CDiskVolume&) = delete;

  // Opens the raw device of `driveLetter`; derived classes call this first,
  // then read and check the boot sector.
  virtual bool Open(char driveLetter);

  // Walks the volume into the catalogue. 0 when finished or stopped.
  virtual uint32_t Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                        CTreeControl* tree, const CurrentItem* currentItem,
                        CCriticalSection* catalogueLock, CMessageTarget* progress);

  // Writes one catalogued file to `outputPath`. True if the file was written.
  virtual bool Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow,
                       uint32_t sizeHigh, const char* outputPath, bool recoverStreams,
                       CRecoverJob* job);

  // Reads `count` sectors from `firstSector`; returns the sectors read, 0 on
  // failure with the reason in *error (cleared first). `buffer` holds
  // count * m_bytesPerSector bytes.
  uint32_t ReadSectors(uint64_t firstSector, void* buffer, uint32_t* error, uint32_t count);
  // Reads m_sectorsPerCluster sectors from `firstSector` (a sector number).
  bool ReadCluster(uint64_t firstSector, void* buffer, uint32_t* error);

  uint32_t GetSectorShift();
  uint32_t GetClusterShift();

  // Size setters keep the cached shifts honest: a new size clears its shift.
  void SetBytesPerSector(uint32_t bytes);
  void SetBytesPerCluster(uint32_t bytes);

  int32_t FsTypeCode() const { return m_fsType; }
  char DriveLetter() const { return m_driveLetter; }
  uint32_t BytesPerSector() const { return m_bytesPerSector; }
  uint32_t BytesPerCluster() const { return m_bytesPerCluster; }
  uint32_t SectorsPerCluster() const { return m_sectorsPerCluster; }
  int32_t OsKindCode() const { return m_osKind; }

  // The deep scan: after the walk the metadata's own rules allow, the engine
  // also looks where those rules do not lead (free clusters holding directory
  // entries, MFT records without a usable name) and catalogues what it finds
  // there under placeholder folders. Off by default; set before Scan.
  void SetDeepScan(bool deep) { m_deepScan = deep; }
  bool DeepScan() const { return m_deepScan; }

 protected:
  int32_t m_osKind;
  int32_t m_fsType;
  HANDLE m_hDevice;
  char m_driveLetter;
  uint32_t m_bytesPerSector;
  uint32_t m_sectorShift;
  uint32_t m_bytesPerCluster;
  uint32_t m_clusterShift;
  uint32_t m_sectorsPerCluster;
  bool m_deepScan = false;

 private:
  // The part of the device this volume occupies (a partition of a disk image):
  // byte 0 of the volume and its length, 0 when it runs to the device's end.
  uint64_t m_windowOffset;
  uint64_t m_windowLength;

  void CloseDevice();
  uint32_t ReadSectorsNt(uint64_t firstSector, void* buffer, uint32_t* error, uint32_t count);
  uint32_t ReadSectors9x(uint64_t firstSector, void* buffer, uint32_t* error, uint32_t count);
};

}  // namespace restavo
