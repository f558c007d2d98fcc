# The product-catalog tests read the shipped msg/en/zededoze.msg.
if(TARGET dodiroz_tests)
  target_compile_definitions(dodiroz_tests PRIVATE ZDZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
