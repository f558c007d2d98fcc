// A type the formatter does not know: rejected in every language version.
#include <zededoze.h>

struct Amount { int cents; };
void badtype(IUString& text) { Amount a = {5}; const char* f = "%d"; text.sprint(f, a); }
