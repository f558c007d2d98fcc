// zvhome.h - the product's home directory and product type.
#ifndef ZEDEDOZE_DED18A_ZVHOME_H
#define ZEDEDOZE_DED18A_ZVHOME_H

// Which program's home is asked for; the library has one.
enum eZVProgramType { ZV_PROGRAM_DEFAULT = 0 };

// The longest home directory with its terminator.
enum { ZV_HOME_DIR_SIZE = 1024 };

// Writes the product home into buffer (at least ZV_HOME_DIR_SIZE bytes),
// zero-terminated, never more than ZV_HOME_DIR_SIZE bytes: ZEDEDOZE_HOME when
// it is set and fits, else the install prefix (the parent of the folder
// that holds the library), else the empty text. reserved is unused.
void getZVHomeDir(char* buffer, eZVProgramType type, void* reserved);

// The number in ZEDEDOZE_PRODUCT_TYPE, read at each call: 1 when unset, 0
// when it is not a number.
int getProdType();

#endif
