// One NTFS file record in memory: read from the volume or through the MFT's
// data, update sequence repaired, attributes walked, and the attribute list
// with the extension records it names. CMftRecord is record 0, through whose
// data every other record is read.
//
// Attribute headers are handed around as pointers into a record's buffer; a
// pointer only ever comes from the attribute walk, which has checked that the
// whole header with its name, value and run list lies inside the record.
// Attribute names are little-endian UTF-16 bytes with a length in code units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ntfs/run_list.h"
#include "platform/output_fs.h"
#include "volume/disk_volume.h"

namespace restavo {

class CNtfsVolume;
class CMftRecord;
class CFolderMap;
class CClusterWindow;
namespace ntfs {
struct CatalogueFacts;
}

class CFileRecord {
 public:
  explicit CFileRecord(CNtfsVolume* volume = nullptr);
  virtual ~CFileRecord();
  CFileRecord(const CFileRecord&) = delete;
  CFileRecord& operator=(const CFileRecord&) = delete;

  void Bind(CNtfsVolume* volume) { m_volume = volume; }

  // Record 0, which starts at a volume sector.
  uint32_t ReadFromSector(uint64_t sector);
  // The record at byte `offset` of the MFT's data; *next is where the next one starts.
  uint32_t ReadFromMft(CMftRecord* mft, uint64_t offset, uint64_t* next);

  bool ApplyUpdateSequence();
  const uint8_t* FindAttribute(uint32_t type, const uint8_t* name, uint32_t nameLength) const;
  bool GetValueSize(const uint8_t* attribute, uint64_t* size) const;
  bool GetAttributeSize(uint32_t type, const uint8_t* name, uint32_t nameLength, uint64_t* size);
  bool LoadAttributeList();
  bool IsExtensionRecord() const;
  CFileRecord* FindExtension(uint64_t offset) const;

  bool MapVcn(const uint8_t* attribute, uint64_t vcn, uint64_t* lcn, bool* sparse);
  bool MapVcnThroughList(uint32_t type, const uint8_t* name, uint32_t nameLength, uint64_t vcn,
                         uint64_t* lcn, bool* sparse);
  bool ReadAttribute(const uint8_t* attribute, void* destination, uint64_t offset, uint32_t count,
                     uint32_t* bytesRead);
  bool ReadAttributeThroughList(uint32_t type, const uint8_t* name, uint32_t nameLength,
                                void* destination, uint64_t offset, uint32_t count,
                                uint32_t* bytesRead);

  // The scan's per-record step: the record becomes a folder or a file of the catalogue.
  bool AddToCatalogue(uint32_t position, CFolderMap* folderMap, CTreeControl* tree,
                      CCriticalSection* catalogueLock, CMessageTarget* mainFrame,
                      const CurrentItem* currentItem);
  // What that step takes from the record (times, size, the chosen name). False
  // when a value it needs cannot be read or converted.
  bool GatherCatalogueFacts(uint32_t position, ntfs::CatalogueFacts* facts);
  // The names and times part of GatherCatalogueFacts.
  bool GatherNameFacts(uint32_t position, ntfs::CatalogueFacts* facts);
  // Writes the record's data streams to `path` (named ones to "path:name" when asked).
  bool RecoverStreams(const char* path, bool recoverStreams, CRecoverJob* job);
  // Copies one $DATA attribute into `file` (closed on return, with the times
  // set when the copy completed).
  bool CopyStream(platform::OutputFile file, uint64_t size, const uint8_t* attribute, const uint8_t* name,
                  uint32_t nameLength, CRecoverJob* job);

  // The share (0..100) of the clusters of the unnamed data, over every
  // extent here and in the extension records, that the volume's bitmap shows
  // free; 100 for resident data. kRecoverableUnknown (-1) when an extent or
  // its runs cannot be read, or a cluster lies beyond the bitmap.
  int8_t EstimateRecoverable();

  // Whether GetAttributeSize($DATA, no name) finds an attribute: any $DATA
  // here (the first, whatever its name), or an unnamed one through the list.
  bool HasDataForSize() const;
  // Bytes from the start of the unnamed attribute `type` up to the end of its
  // last cluster on disk, over every extent here and in the extension records.
  uint64_t MappedBytes(uint32_t type);

  // The walk over this record's attributes, in stored order.
  const uint8_t* FirstAttribute() const;
  const uint8_t* NextAttribute(const uint8_t* attribute) const;

  bool IsLoaded() const { return m_header != nullptr; }
  bool IsInUse() const;
  uint64_t MftOffset() const { return m_mftOffset; }
  void SetMftOffset(uint64_t offset) { m_mftOffset = offset; }
  uint32_t AllocatedSize() const { return m_allocatedSize; }
  const uint8_t* Buffer() const { return m_buffer.data(); }
  bool HasAttributeList() const { return m_attrListState == kListLoaded; }
  const std::vector<uint8_t>& AttributeListData() const { return m_attrList; }
  size_t ExtensionCount() const { return m_extensions.size(); }

 protected:
  enum AttrListState { kListNotLoaded, kListNone, kListLoaded };

  // One entry of the attribute list, its bounds checked.
  struct ListEntry {
    uint32_t type;
    uint32_t length;
    uint32_t nameLength;
    uint64_t firstVcn;
    uint64_t recordOffset;  // MFT byte offset of the record that holds the attribute
    const uint8_t* name;
  };
  // Entry at byte `at` of the list. An entry of length 0, or one that does not
  // fit the list or its own length, is broken: the walks treat it as the
  // zero-length entry that ends them.
  enum ListStep { kEntryOk, kEntryBroken, kListEnd };
  ListStep ListEntryAt(size_t at, ListEntry* entry) const;
  static bool EntryMatches(const ListEntry& entry, uint32_t type, const uint8_t* name,
                           uint32_t nameLength);

  void DiscardContents();
  uint32_t FinishRead();
  // `asStored` maps every run as it stands (a hole reads as zeros), without
  // the compression-unit walk: what reading compressed units needs.
  const ntfs::CClusterMap& ClusterMapOf(const uint8_t* attribute, bool asStored = false);
  // Like MapVcn, and how many clusters on from `vcn` map the same way.
  bool MapSpan(const uint8_t* attribute, uint64_t vcn, uint64_t* lcn, bool* sparse, uint64_t* span,
               bool asStored = false);
  bool MapSpanThroughList(uint32_t type, const uint8_t* name, uint32_t nameLength, uint64_t vcn,
                          uint64_t* lcn, bool* sparse, uint64_t* span, bool asStored = false);
  bool ReadClusters(const uint8_t* attribute, uint32_t type, const uint8_t* name,
                    uint32_t nameLength, bool throughListOnly, uint8_t* destination,
                    uint64_t offset, uint32_t count, uint32_t* bytesRead);
  // One cluster, from the MFT's window or read into m_clusterBuffer; a device
  // error shows its message box. *sectorsRead tells how much of it is good.
  const uint8_t* ReadOneCluster(uint64_t lcn, uint64_t span, uint32_t* sectorsRead, bool throughList);

  // A stream whose clusters are being read: its attribute here (or none), and
  // its type and name for the extents named by the attribute list.
  struct StreamRef {
    const uint8_t* attribute;
    uint32_t type;
    const uint8_t* name;
    uint32_t nameLength;
    bool throughListOnly;
  };
  // The extent that starts at VCN 0 of the stream (`attribute` when it is
  // that one, else found through the attribute list): the only extent whose
  // sizes and compression unit count. Null when there is none.
  const uint8_t* FirstExtentOf(const uint8_t* attribute, uint32_t type, const uint8_t* name,
                               uint32_t nameLength);
  // A compressed stream (see compressed_data.cpp), read unit by unit from its
  // first extent's description.
  bool ReadCompressed(const StreamRef& stream, const uint8_t* firstExtent, uint8_t* destination,
                      uint64_t offset, uint32_t count, uint32_t* bytesRead);
  const uint8_t* ExpandUnit(const StreamRef& stream, const uint8_t* firstExtent, uint64_t unit,
                            uint32_t unitBytes);
  bool ReadStoredClusters(uint64_t lcn, uint64_t clusters, uint8_t* to, bool throughList);

  CNtfsVolume* m_volume;
  uint32_t m_allocatedSize;
  std::vector<uint8_t> m_buffer;
  const uint8_t* m_header;
  const uint8_t* m_firstAttribute;
  uint32_t m_readSize;
  uint64_t m_mftOffset;
  AttrListState m_attrListState;
  std::vector<uint8_t> m_attrList;
  uint64_t m_attrListSize;
  std::map<int64_t, std::unique_ptr<CFileRecord>> m_extensions;
  // Read as an extension record of another record's attribute list: its own
  // list, if it claims one, is not loaded.
  bool m_isExtensionOfList;
  std::vector<std::pair<const uint8_t*, std::unique_ptr<ntfs::CClusterMap>>> m_clusterMaps;
  std::vector<std::pair<const uint8_t*, std::unique_ptr<ntfs::CClusterMap>>> m_storedClusterMaps;
  // The last compression unit expanded, so that reads smaller than a unit do
  // not expand it again: its stream (first extent) and unit number.
  const uint8_t* m_unitStream = nullptr;
  uint64_t m_unitNumber = 0;
  std::vector<uint8_t> m_unitBytes;
  std::vector<uint8_t> m_unitInput;
  std::unique_ptr<CClusterWindow> m_window;
  std::vector<uint8_t> m_clusterBuffer;
};

namespace ntfs {

// A real stream name never holds a path separator, a colon or a control
// character; a damaged or hostile one could use them to send the stream out of
// the output folder. Nor can a stream be created under a name with one of
// ? * < > " |, and "?" is also what the conversion puts for a character the
// code page lacks: the failed stream would take its whole file with it. In the
// converted name `name` of `bytes` bytes all of these become "_", so the stream
// is still written beside its file.
void MakeStreamNameSafe(char* name, int bytes);

}  // namespace ntfs

class CMftRecord : public CFileRecord {
 public:
  explicit CMftRecord(CNtfsVolume* volume = nullptr);
  ~CMftRecord() override;

  uint32_t ReadRecordAt(uint64_t offset, CFileRecord* target, uint64_t* next);
  // Keeps a window of the MFT's clusters so that records sharing a cluster,
  // and the records of the next clusters, cost no further device reads.
  void EnableReadAhead(uint32_t bytes);
};

}  // namespace restavo
