#include <zededoze/isdkerr.h> // expect
#include <time.h> // expect
