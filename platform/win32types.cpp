// win32types.cpp - the per-thread last-error slot of the platform layer.
#include "win32types.h"

constinit thread_local DWORD zdz::platform::t_nLastError ZDZ_PLATFORM_FAST_TLS = 0;
