#include <zededoze/ilocale.h>
#include <zededoze/utils.h>
#include "sdkstatics.h"
