// sleep.cpp - Sleep; the system's implementation follows.
#include "sleep.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(sleep.inc)
