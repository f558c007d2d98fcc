// Nothing here may be reported: comments, strings, members and other
// scopes that share a name with a time call, and allowed headers.
#include <zededoze/iframe.h>
#include <zededoze/zvdate.h>
#include "eng/zvthing.h"
#include "mutex.h"
#include <string>

/* a block comment that says mktime(&tm) and #include <pthread.h>
   #include "../elsewhere.h" */
struct Clock {
    long time() const; // a member of that name: each time (the second one)
};

long Clock::time() const { return 0; }

long use(const Clock& clock, const Clock* other)
{
    const char* text = "localtime(&t) and #include <unistd.h>";
    const char quote = '"';
    return clock.time() + other->time() + ZvDate::time(0) + static_cast<long>(text[0] + quote);
}
