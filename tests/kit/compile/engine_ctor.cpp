// The engine-string constructor is not kit code's: passing a ZvUString
// does not find it, the error names the constructors kit code has.
#include <zededoze.h>

void engine(const ZvUString& z) { IUString s(z); (void)s; }
