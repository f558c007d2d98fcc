// iframe.cpp - the exported assertion entry point of the library frame.
#include <zededoze/ruradovo.h>

extern "C" int IAssertHandler(const char* file, int line)
{
    return ruradovoReport(file, line);
}
