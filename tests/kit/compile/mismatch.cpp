// A literal format whose %d is given a string: C++20 rejects it.
#include <zededoze.h>

void mismatch(IUString& text, const IUString& row) { text.sprint("row %d", row); }
