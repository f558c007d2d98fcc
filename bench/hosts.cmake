# The benchmarks load their own host library, dererido.dll, which takes each
# message and does nothing with it.
add_library(zdz_bench_host MODULE ${CMAKE_CURRENT_LIST_DIR}/hosts/bench_host.cpp)
set_target_properties(zdz_bench_host PROPERTIES
  PREFIX "" OUTPUT_NAME "dererido" SUFFIX ".dll"
  CXX_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/host)
foreach(program loading_bench reporting_bench)
  if(TARGET ${program})
    set_property(TARGET ${program} APPEND PROPERTY BUILD_RPATH ${CMAKE_CURRENT_BINARY_DIR}/host)
    target_compile_definitions(${program} PRIVATE ZDZ_BENCH_HOST="${CMAKE_CURRENT_BINARY_DIR}/host/dererido.dll")
    target_link_libraries(${program} PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(${program} zdz_bench_host)
  endif()
endforeach()
