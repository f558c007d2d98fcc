// thread.cpp - thread handles; the system's implementation follows.
#include "thread.h"

#include "handlekind.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(thread.inc)
