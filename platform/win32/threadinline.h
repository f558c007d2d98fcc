// win32/threadinline.h - the inline part of thread.h on Windows.
#ifndef ZEDEDOZE_PLATFORM_WIN32_THREADINLINE_H
#define ZEDEDOZE_PLATFORM_WIN32_THREADINLINE_H

// Windows tells no process it is single-threaded (the loader itself may
// start threads), so the answer is always the safe one.
inline bool IsProcessSingleThreaded()
{
    return false;
}

#endif
