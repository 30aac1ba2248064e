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

/* The platform's own command numbers. */
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP_FINDER 57667
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393

#endif
