# firstuse_bench runs firstuse_probe, a kit program on the shared library,
# afresh for each measurement.
add_executable(firstuse_probe ${CMAKE_CURRENT_LIST_DIR}/firstuse_probe.cpp)
target_link_libraries(firstuse_probe PRIVATE zededoze)
if(TARGET firstuse_bench)
  target_compile_definitions(firstuse_bench PRIVATE ZDZ_FIRSTUSE_PROBE="$<TARGET_FILE:firstuse_probe>")
  add_dependencies(firstuse_bench firstuse_probe)
endif()
