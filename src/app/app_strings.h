// String-table entries of the window program's own texts (src/res/strings.h).
#pragma once

namespace restavo {

// Toolbar 128's button labels, in button order (separators have none).
constexpr unsigned IDS_BUTTON_OPEN_PARTITION = 61300;
constexpr unsigned IDS_BUTTON_LAST = 61306;
constexpr unsigned IDS_RECOVERING_FILE = 61310;  // "恢复文件 "%s""
constexpr unsigned IDS_RECOVERY_DONE = 61311;    // "已完成"
constexpr unsigned IDS_CANNOT_OPEN_PARTITION = 61312;
constexpr unsigned IDS_WEB_SITE = 61212;
constexpr unsigned IDS_IDLE_MESSAGE = 57345;
// Status texts of the scan run.
constexpr unsigned IDS_RECOVER_AFTER_SCAN = 61332;
constexpr unsigned IDS_SCANNING_FREE_SPACE = 61333;
// The recover command's output path is longer than a folder path may be.
constexpr unsigned IDS_OUTPUT_PATH_TOO_LONG = 61334;
// The file list's column titles.
constexpr unsigned IDS_COLUMN_NAME = 61320;
constexpr unsigned IDS_COLUMN_SIZE = 61321;
constexpr unsigned IDS_COLUMN_MODIFIED = 61322;
constexpr unsigned IDS_COLUMN_CREATED = 61323;
constexpr unsigned IDS_COLUMN_RECOVERABLE = 61324;
// Opening a disk image.
constexpr unsigned IDS_BUTTON_OPEN_IMAGE = 61340;
constexpr unsigned IDS_OPEN_IMAGE_TITLE = 61341;
constexpr unsigned IDS_IMAGE_FILTER = 61342;  // pairs of text and pattern, each ended by '|'
constexpr unsigned IDS_IMAGE_UNRECOGNISED = 61343;
constexpr unsigned IDS_IMAGE_TRUNCATED = 61344;
constexpr unsigned IDS_IMAGE_UNREADABLE = 61345;
constexpr unsigned IDS_IMAGE_NO_LETTER = 61346;
constexpr unsigned IDS_PARTITION_COLUMNS = 61347;  // the partition list's column titles, '|' between
constexpr unsigned IDS_PARTITION_UNREADABLE = 61348;
// The name search's messages.
constexpr unsigned IDS_FIND_NOT_FOUND = 61350;    // "找不到 "%s"。"
constexpr unsigned IDS_FIND_END_REACHED = 61351;  // the end of the tree; the next F3 starts at the top

}  // namespace restavo
