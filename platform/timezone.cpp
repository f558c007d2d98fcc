// timezone.cpp - the process's time zone; the system's implementation follows.
#include "timezone.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(timezone.inc)
