// win32types.cpp - the per-thread last-error slot of the platform layer.
#include "win32types.h"

namespace {
thread_local DWORD t_nLastError = 0;
}

DWORD GetLastError()
{
    return t_nLastError;
}

void SetLastError(DWORD error)
{
    t_nLastError = error;
}
