/* Resource identifiers of restavo.exe. Plain preprocessor input: read by windres too. */
#ifndef RESTAVO_RES_RESOURCE_H
#define RESTAVO_RES_RESOURCE_H

#define IDR_MAINFRAME 128

#endif
