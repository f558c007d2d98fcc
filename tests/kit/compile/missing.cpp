// A literal format with more directives than arguments: C++20 rejects it.
#include <zededoze.h>

void missing(IUString& text) { text.sprint("%d of %d", 1); }
