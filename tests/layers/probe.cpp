// probe.cpp - one include, compiled as a unit of the layer under test (see
// CMakeLists.txt beside it).
#include ZDZ_PROBE_HEADER

int zdz_layer_probe;
