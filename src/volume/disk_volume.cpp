#include "volume/disk_volume.h"

#include "platform/raw_device.h"
#include "platform/result_codes.h"
#include "volume/vwin32_request.h"

namespace restavo {

namespace {

// log2 of a power of two; for other sizes the position of the lowest set bit.
// Zero has no shift: the engines never set a zero size.
uint32_t TrailingZeroBits(uint32_t value) {
  uint32_t shift = 0;
  while (value != 0 && (value & 1u) == 0) {
    value >>= 1;
    ++shift;
  }
  return shift;
}

bool IsOpenHandle(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

}  // namespace

OsKind OsKindFromVersion(DWORD platformId, DWORD majorVersion, DWORD minorVersion, DWORD buildNumber) {
  if (platformId == kPlatformWin32Nt) return kOsNt;
  if (platformId == kPlatformWin32Windows) {
    // Windows 95 retail (4.0, build 1080 and below) lacks the 7305h disk read.
    if (majorVersion > 4 || minorVersion != 0 || buildNumber > 1080) return kOsWin9x;
    return kOsOldWin95;
  }
  return kOsUnknown;
}

OsKind DetectOsKind() {
  platform::OsVersion version{};
  if (!platform::QueryOsVersion(&version)) return kOsUnknown;
  return OsKindFromVersion(version.platformId, version.majorVersion, version.minorVersion,
                           version.buildNumber);
}

CDiskVolume::CDiskVolume()
    : m_osKind(kOsNt),
      m_fsType(kFsNone),
      m_hDevice(INVALID_HANDLE_VALUE),
      m_driveLetter(0),
      m_bytesPerSector(512),
      m_sectorShift(0),
      m_bytesPerCluster(4096),
      m_clusterShift(0),
      m_sectorsPerCluster(0),
      m_windowOffset(0),
      m_windowLength(0) {}

CDiskVolume::~CDiskVolume() { CloseDevice(); }

void CDiskVolume::CloseDevice() {
  if (IsOpenHandle(m_hDevice)) platform::CloseDevice(m_hDevice);
  m_hDevice = INVALID_HANDLE_VALUE;
}

bool CDiskVolume::Open(char driveLetter) {
  CloseDevice();
  m_driveLetter = driveLetter;
  SetBytesPerCluster(4096);
  m_fsType = kFsNone;
  m_osKind = DetectOsKind();
  const platform::DriveWindow window = platform::RegisteredDriveWindow(driveLetter);
  m_windowOffset = window.offset;
  m_windowLength = window.length;
  switch (m_osKind) {
    case kOsNt:
      m_hDevice = platform::OpenVolumeDevice(driveLetter);
      break;
    case kOsWin9x:
      m_hDevice = platform::OpenVwin32Device();
      break;
    default:
      return false;
  }
  return IsOpenHandle(m_hDevice);
}

uint32_t CDiskVolume::Scan(const StopFlag*, CMessageTarget*, CFolderMap*, CTreeControl*,
                           const CurrentItem*, CCriticalSection*, CMessageTarget*) {
  return 0;
}

bool CDiskVolume::Recover(uint32_t, uint32_t, uint32_t, uint32_t, const char*, bool, CRecoverJob*) {
  return true;
}

uint32_t CDiskVolume::ReadSectors(uint64_t firstSector, void* buffer, uint32_t* error, uint32_t count) {
  *error = 0;
  if (!IsOpenHandle(m_hDevice)) {
    *error = kErrDeviceNotOpen;
    return 0;
  }
  switch (m_osKind) {
    case kOsNt:
      return ReadSectorsNt(firstSector, buffer, error, count);
    case kOsWin9x:
      return ReadSectors9x(firstSector, buffer, error, count);
    default:
      *error = kErrNoReadMethod;
      return 0;
  }
}

uint32_t CDiskVolume::ReadSectorsNt(uint64_t firstSector, void* buffer, uint32_t* error, uint32_t count) {
  const uint32_t shift = GetSectorShift();
  // A sector number whose byte offset does not fit in 64 bits (a hostile run
  // list or boot sector) would wrap to a small offset and read another sector.
  if (firstSector > (UINT64_MAX >> shift)) {
    *error = kErrSeekMismatch;
    return 0;
  }
  uint64_t offset = firstSector << shift;
  uint32_t bytes = count << shift;
  // Inside a window the volume ends where its partition does, as an image's
  // volume ends at the image's end: a read beyond it comes up short.
  if (m_windowLength != 0) {
    if (offset >= m_windowLength) return 0;
    if (bytes > m_windowLength - offset) bytes = static_cast<uint32_t>((m_windowLength - offset) >> shift << shift);
    if (bytes == 0) return 0;
  }
  if (offset > UINT64_MAX - m_windowOffset) {
    *error = kErrSeekMismatch;
    return 0;
  }
  offset += m_windowOffset;
  uint64_t reached = 0;
  const uint32_t seekError = platform::SeekDevice(m_hDevice, offset, &reached);
  if (seekError != 0) {
    *error = seekError;
    return 0;
  }
  if (reached != offset) {
    *error = kErrSeekMismatch;
    return 0;
  }
  uint32_t bytesRead = 0;
  if (!platform::ReadDevice(m_hDevice, buffer, bytes, &bytesRead, error)) return 0;
  return bytesRead >> shift;
}

uint32_t CDiskVolume::ReadSectors9x(uint64_t firstSector, void* buffer, uint32_t* error, uint32_t count) {
  DiskIoPacket packet;
  Vwin32Registers registers;
  BuildAbsoluteDiskRead(&packet, &registers, m_driveLetter, firstSector, count, buffer);
  if (!platform::Vwin32Call(m_hDevice, &registers, error)) return 0;
  return count;
}

bool CDiskVolume::ReadCluster(uint64_t firstSector, void* buffer, uint32_t* error) {
  *error = 0;
  const uint32_t read = ReadSectors(firstSector, buffer, error, m_sectorsPerCluster);
  // With no cluster geometry yet, "0 of 0 sectors" must not pass for success.
  return *error == 0 && read == m_sectorsPerCluster;
}

uint32_t CDiskVolume::GetSectorShift() {
  if (m_sectorShift == 0) m_sectorShift = TrailingZeroBits(m_bytesPerSector);
  return m_sectorShift;
}

uint32_t CDiskVolume::GetClusterShift() {
  if (m_clusterShift == 0) m_clusterShift = TrailingZeroBits(m_bytesPerCluster);
  return m_clusterShift;
}

void CDiskVolume::SetBytesPerSector(uint32_t bytes) {
  m_bytesPerSector = bytes;
  m_sectorShift = 0;
}

void CDiskVolume::SetBytesPerCluster(uint32_t bytes) {
  m_bytesPerCluster = bytes;
  m_clusterShift = 0;
}

}  // namespace restavo
