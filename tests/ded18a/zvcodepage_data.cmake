# The code-page data test rebuilds each page's tables from ICU with the
# generator's builder and compares them with the compiled-in ones.
if(WIN32)
  return() # the data test compares with ICU (zvcodepage_data_test.cpp)
endif()
target_sources(ded18a_tests PRIVATE ${PROJECT_SOURCE_DIR}/engines/ded18a/gen/zvcodepage_icu.cpp)
target_include_directories(ded18a_tests PRIVATE ${PROJECT_SOURCE_DIR}/engines/ded18a/gen)
