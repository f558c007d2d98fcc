// waitaddr.cpp - waiting on an address; the system's implementation follows.
#include "waitaddr.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(waitaddr.inc)
