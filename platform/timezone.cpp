// timezone.cpp - the process's time zone; the system's implementation follows.
#include "timezone.h"

#include "posix/timezone.inc"
