/* Resource and command identifiers of restavo.exe. Plain preprocessor input:
   read by windres as well as by the C++ compiler. */
#ifndef RESTAVO_RES_RESOURCE_H
#define RESTAVO_RES_RESOURCE_H

/* Menu, accelerators, icon and title string of the main frame. */
#define IDR_MAINFRAME 128

#define ID_OPEN_PARTITION 32771
#define ID_STOP_OPERATION 32772
#define ID_SHOW_DELETED_ONLY 32777
#define ID_RECOVER 32778
#define ID_STOP_RECOVERY 32782
#define ID_OPEN_WEB_SITE 32785

/* Dialogs. */
#define IDD_ABOUTBOX 100
#define IDD_RECOVER 135
#define IDD_BAD_NAME 141

/* Menus, toolbars and bitmaps of the views and bars. */
#define IDB_CATALOGUE_IMAGES 130
#define IDR_LIST_CONTEXT 132
#define IDR_TREE_CONTEXT 134
#define IDB_TOOLBAR_NORMAL 137
#define IDB_TOOLBAR_HOT 138
#define IDR_COMBO_BAR 139
#define IDB_DRIVES 143
#define IDB_SORT_DESCENDING 144
#define IDB_SORT_ASCENDING 145
#define IDR_MENU_IMAGES 152
#define IDB_RECOVER_PICTURE 154

/* Controls of the dialogs and the left frame. */
#define IDC_OUTPUT_FOLDER 1000
#define IDC_BROWSE 1001
#define IDC_RECOVER_STREAMS 1002
#define IDC_SAVE_STRUCTURE 1003
#define IDC_SKIP_ALL 1005
#define IDC_DAMAGED_NAME 1006
#define IDC_NEW_NAME 1007
#define IDC_RECOVER_PICTURE 1020
#define IDC_ABOUT_TITLE 1030
#define ID_COMBO_PLACEHOLDER 32773
#define ID_DRIVE_COMBO 32774
#define ID_INDICATOR_RECOVER 32776
#define ID_INDICATOR_SCAN 32780
#define ID_INDICATOR_TAIL 32783

/* The platform's own command numbers. */
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP_FINDER 57667
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

#endif
