/* Resource and command identifiers of restavo.exe. Plain preprocessor input:
   read by windres as well as by the C++ compiler. */
#ifndef RESTAVO_RES_RESOURCE_H
#define RESTAVO_RES_RESOURCE_H

/* Menu, accelerators, icon, title string, main toolbar and its bitmap. */
#define IDR_MAINFRAME 128

/* Dialogs. */
#define IDD_ABOUTBOX 100
#define IDD_RECOVER 135
#define IDD_BAD_NAME 141
#define IDD_PARTITION_PICK 160
#define IDD_FIND 161

/* Bitmaps. The toolbars' bitmaps carry the toolbars' numbers. */
#define IDB_ITEM_IMAGES 130       /* 5 x 16x16: file, folder, deleted file, deleted folder, folder with deleted entries; magenta transparent */
#define IDB_TOOLBAR_NORMAL 137    /* 8 x 32x32, 32-bit with alpha */
#define IDB_TOOLBAR_HOT 138       /* 8 x 32x32, 32-bit with alpha */
#define IDB_DRIVES 143            /* 3 x 16x16: fixed or RAM disk, removable disk, disk image; magenta transparent */
#define IDB_SORT_DESCENDING 144   /* header arrow for sort order 1; grey 192,192,192 transparent */
#define IDB_SORT_ASCENDING 145    /* header arrow for sort order -1 */
#define IDB_RECOVER_PICTURE 154   /* 100 x 180, the recover dialog's picture */

/* Item image indexes of IDB_ITEM_IMAGES. */
#define IMAGE_FILE 0
#define IMAGE_FOLDER 1
#define IMAGE_DELETED_FILE 2
#define IMAGE_DELETED_FOLDER 3
#define IMAGE_FOLDER_WITH_DELETED 4

/* Toolbars (RT_TOOLBAR) with bitmaps of the same number. */
#define IDR_COMBO_BAR 139         /* one placeholder button that the drive combo replaces */
#define IDR_MENU_IMAGES 152       /* 16x16 images of the commands for the owner-drawn menus */
#define RT_TOOLBAR_RESOURCE 241

/* Context menus: one pop-up holding "恢复(&R)". */
#define IDR_LIST_MENU 132
#define IDR_TREE_MENU 134

/* Commands. */
#define ID_OPEN_PARTITION 32771
#define ID_STOP_OPERATION 32772
#define ID_SHOW_DELETED_ONLY 32777
#define ID_RECOVER 32778
#define ID_STOP_RECOVERY 32782
#define ID_OPEN_WEB_SITE 32785
#define ID_DEEP_SCAN 32786
#define ID_OPEN_IMAGE 32787
#define ID_FIND 32790
#define ID_FIND_NEXT 32791

/* Controls of the frame. */
#define ID_COMBO_PLACEHOLDER 32773
#define IDC_DRIVE_COMBO 32774
#define IDC_PROGRESS 32775
#define ID_INDICATOR_RECOVER_PROGRESS 32776
#define ID_INDICATOR_SCAN_PROGRESS 32780
#define ID_INDICATOR_TAIL 32783
#define ID_SEPARATOR 0

/* Controls of the dialogs. */
#define IDC_OUTPUT_FOLDER 1000
#define IDC_BROWSE 1001
#define IDC_RECOVER_STREAMS 1002
#define IDC_SAVE_STRUCTURE 1003
#define IDC_SKIP_ALL 1005
#define IDC_DAMAGED_NAME 1006
#define IDC_NEW_NAME 1007
#define IDC_RECOVER_PICTURE 1020
#define IDC_PRODUCT_NAME 1030
#define IDC_FIND_TEXT 1050
#define IDC_FIND_WHOLE_NAME 1051
#define IDC_FIND_MATCH_CASE 1052
#define IDC_PARTITION_LIST 1340

/* The platform's own command numbers. */
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP_FINDER 57667
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

/* The platform's window ids of the bars (the same numbers as their view commands). */
#define IDW_TOOLBAR 59392
#define IDW_STATUS_BAR 59393
#define IDW_PANE_FIRST 59648
#define IDW_PANE_SECOND 59649

/* Strings of the platform's kind. */
#define IDS_APP_TITLE 57344
#define IDS_IDLE_MESSAGE 57345

#endif
