// lightlock.cpp - light locks; the system's implementation follows.
#include "lightlock.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(lightlock.inc)
