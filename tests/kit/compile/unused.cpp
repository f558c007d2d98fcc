// An argument no directive of a literal format uses: C++20 rejects it.
#include <zededoze.h>

void unused(IUString& text) { text.sprint(u"%S", u"a", 2); }
