#include <zededoze/ruradovo.h>
#include <cstdint>
