// utils.h - where the product is installed.
//
//   char dir[1024];
//   if (IGetProductInstallDir("SOFTWARE\\Maker\\Product\\InstallDir", dir, sizeof dir) == ISUCCESS)
//       use(dir);
//
// The path names a registry value below HKEY_LOCAL_MACHINE: the key path,
// a backslash, and the value name (empty: the key's default value).
#ifndef ZEDEDOZE_UTILS_H
#define ZEDEDOZE_UTILS_H

#include "iframe.h"

// Reads the REG_SZ value into buffer (length bytes). When the registry gives
// no usable string (no path, no key, no value, another type) and length is
// at least 1024, gives the product's home directory instead. IFAILURE, with
// the buffer unchanged, for a null buffer, a path without a backslash, a
// value larger than the buffer, or a smaller buffer without a registry answer;
// a string that fills the buffer without a terminator is IFAILURE too.
ZEDEDOZE_EXPORT ISTATUS IGetProductInstallDir(const char* registryPath, char* buffer, unsigned int length);

#endif
