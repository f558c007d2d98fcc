// mutex.cpp - Win32 mutex handles; the system's implementation follows.
#include "mutex.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(mutex.inc)
