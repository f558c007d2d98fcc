// handle.cpp - WaitForSingleObject and CloseHandle, dispatched on the kind
// of object behind the handle.
#include "handle.h"

#include "handlekind.h"

using namespace zdz::platform;

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // handleKind gives 0 for a null handle, which equals neither magic word, so null reaches the
    // default branch without being dereferenced.
    switch (handleKind(handle)) {
    case kMutexMagic:
        return waitForMutex(handle, milliseconds);
    case kThreadMagic:
        return waitForThread(handle, milliseconds);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
}

BOOL CloseHandle(HANDLE handle)
{
    // A further kind of handle needs a case here and in WaitForSingleObject; without one it is
    // refused as invalid.
    switch (handleKind(handle)) {
    case kMutexMagic:
        return closeMutex(handle);
    case kThreadMagic:
        return closeThread(handle);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
}
