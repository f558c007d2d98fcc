target_sources(hardening_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/failing_allocator.cpp)
# The host library that allocates nothing, found before the recording host.
if(WIN32)
  zdz_put_host_beside(hardening_tests zdz_counting_host)
else()
  set_property(TARGET hardening_tests PROPERTY BUILD_RPATH ${PROJECT_BINARY_DIR}/tests/fixtures/counting_host/host)
endif()
add_dependencies(hardening_tests zdz_counting_host)
target_sources(hardening_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/layout_checks.cpp)
