# Destroying a thread manager while its threads spawn and suspend, waiting
# for threads that end as the wait begins, joining a thread whose creation
# fails: a fault hangs or leaves threads running, so each suite runs in a
# process of its own under the program's watchdog (and ctest's time-out
# behind it).
add_executable(ithreadmgr_process_tests ${CMAKE_CURRENT_LIST_DIR}/process/ithreadmgr_process.cpp)
zdz_test_target(ithreadmgr_process_tests)
target_link_libraries(ithreadmgr_process_tests PRIVATE GTest::gtest_main)

set(suites DestroyWhileSpawning SuspendDuringDestruction WaitAllWakeUps)
if(NOT WIN32)
  list(APPEND suites JoinDuringAFailedCreation) # replaces pthread_create
endif()
foreach(suite IN LISTS suites)
  add_test(NAME sdk.ithreadmgr_process.${suite}
    COMMAND ithreadmgr_process_tests --gtest_filter=${suite}.*)
  set_tests_properties(sdk.ithreadmgr_process.${suite} PROPERTIES
    LABELS sdk
    TIMEOUT 120
    FAIL_REGULAR_EXPRESSION "Running 0 tests")
endforeach()
