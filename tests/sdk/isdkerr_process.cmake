# The reporter's one-time load, one process per case: each suite of
# isdkerr_process_tests runs alone, with the host library it should find on
# LD_LIBRARY_PATH. The program itself has no RUNPATH to any host.
add_executable(isdkerr_process_tests ${CMAKE_CURRENT_LIST_DIR}/process/isdkerr_process.cpp)
zdz_test_target(isdkerr_process_tests)
target_link_libraries(isdkerr_process_tests PRIVATE GTest::gtest_main)
add_dependencies(isdkerr_process_tests zdz_silent_host zdz_recording_host dererido)
# On Windows the program's own folder and the current folder are searched
# first: the program runs in a folder of its own with no host, and each case
# names its host's folder on the search path (Wine's WINEPATH, which it
# appends to PATH).
if(WIN32)
  set(zdz_isdkerr_folder ${CMAKE_CURRENT_BINARY_DIR}/process)
  set_target_properties(isdkerr_process_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${zdz_isdkerr_folder})
  set(zdz_isdkerr_path_variable WINEPATH)
else()
  set(zdz_isdkerr_folder ${CMAKE_CURRENT_BINARY_DIR})
  set(zdz_isdkerr_path_variable LD_LIBRARY_PATH)
endif()

set(zdz_isdkerr_cases
  "FirstReport|${ZDZ_RECORDING_HOST_DIR}"
  "ConcurrentFirstReports|${ZDZ_RECORDING_HOST_DIR}"
  "NoHostLibrary|${CMAKE_CURRENT_BINARY_DIR}/no_host"
  "HostWithoutNotifyMessage|${ZDZ_SILENT_HOST_DIR}"
  "ReferenceHost|$<TARGET_FILE_DIR:dererido>")
foreach(case IN LISTS zdz_isdkerr_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 suite)
  list(GET parts 1 folder)
  add_test(NAME sdk.isdkerr_process.${suite}
    COMMAND isdkerr_process_tests --gtest_filter=${suite}.*
    WORKING_DIRECTORY ${zdz_isdkerr_folder})
  set_tests_properties(sdk.isdkerr_process.${suite} PROPERTIES
    LABELS sdk
    ENVIRONMENT "${zdz_isdkerr_path_variable}=${folder}"
    FAIL_REGULAR_EXPRESSION "Running 0 tests")
endforeach()
