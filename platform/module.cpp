// module.cpp - module handles and file names of the platform layer; the
// system's implementation follows.
#include "module.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(module.inc)
