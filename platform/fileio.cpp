// fileio.cpp - file descriptors; the system's implementation follows.
#include "fileio.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(fileio.inc)
