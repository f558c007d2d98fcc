// timezone.cpp - the C library's calendar calls; the system's implementation follows.
#include "timezone.h"

#include "posix/timezone.inc"
