// The partition choice for a whole-disk image: its partitions as restavo-cli
// lists them (number, start and size in bytes, type, what the boot sector
// shows), one picked by OK or a double-click.
#pragma once

#include <cstdint>

#include "volume/whole_disk.h"
#include "winlib/dialog.h"

namespace restavo {

class CPartitionPickDialog : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CPartitionPickDialog(const WholeDiskPartitions& disk, CWnd* parent = nullptr);

  // The partition picked (its number, from 1); 0 until OK.
  uint32_t m_chosen = 0;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnListDoubleClick(NMHDR* header, LRESULT* result);

  const WholeDiskPartitions& m_disk;
};

}  // namespace restavo
