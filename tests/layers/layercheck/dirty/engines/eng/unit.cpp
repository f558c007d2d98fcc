// Every line marked "expect" must be reported, and no other.
#include <pthread.h> // expect
#include <unistd.h> // expect
#include <sys/syscall.h> // expect
#include <dlfcn.h> // expect
#include <linux/futex.h> // expect
#include <fcntl.h> // expect
#include <io.h> // expect
#include <Windows.h> // expect
#include   < time.h > // expect
#include <ctime> // expect
#include "../other/zvthing.h" // expect
#include <zededoze/ilocale.h> // expect
#include <zededoze/utils.h> // expect
#include <zededoze.h> // expect
#include <zededoze/iframe.h>
#include <zededoze/zvustring.h>

long calls(long value, struct tm* parts)
{
    long sum = mktime(parts); // expect
    sum += ::timegm(parts); // expect
    sum += std::time(nullptr); // expect
    gmtime_r(&value, parts); // expect
    return sum + static_cast<long>(localtime(&value) != nullptr); // expect
}

#define ZV_NOW() time(nullptr) // expect
