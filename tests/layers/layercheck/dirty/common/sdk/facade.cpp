#include <zededoze/ilocale.h>
#include "../../engines/eng/zvthing.h" // expect
#include <sys/stat.h> // expect
