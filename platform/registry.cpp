// registry.cpp - the registry calls of the platform layer.
#include "registry.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(registry.inc)
