# A separate program loads and unloads libzededoze.so and watches its static
# objects come and go. It must not link the library's core itself. It
# replaces the allocation functions for the library, which only an ELF
# process can do (a DLL keeps its own): POSIX only.
if(WIN32)
  return()
endif()
add_executable(statics_order_probe ${CMAKE_CURRENT_LIST_DIR}/statics_order_probe.cpp)
target_link_libraries(statics_order_probe PRIVATE ${CMAKE_DL_LIBS} zdz_warnings)
set_target_properties(statics_order_probe PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(statics_order_probe PRIVATE ZDZ_LIBRARY="$<TARGET_FILE:zededoze>")
add_dependencies(statics_order_probe zededoze)
add_test(NAME frame.StaticObjectsBuildInOrderAndTearDownInReverse COMMAND statics_order_probe)
set_tests_properties(frame.StaticObjectsBuildInOrderAndTearDownInReverse PROPERTIES LABELS frame)
# The singleton outlives the unload on purpose: it is no leak.
set_tests_properties(frame.StaticObjectsBuildInOrderAndTearDownInReverse PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
