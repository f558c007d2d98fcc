target_sources(hardening_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/failing_allocator.cpp)
