# An object that asks for an executable stack: once it is loaded, new
# threads must get stacks the C library makes executable.
if(NOT WIN32)
  add_library(zdz_execstack_object MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/execstack_object.cpp)
  target_link_options(zdz_execstack_object PRIVATE -Wl,-z,execstack)
  add_dependencies(platform_tests zdz_execstack_object)
  target_compile_definitions(platform_tests PRIVATE ZDZ_EXECSTACK_OBJECT="$<TARGET_FILE:zdz_execstack_object>")
endif()
