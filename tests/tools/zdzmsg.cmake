# The zdzmsg tests run the tool itself.
if(TARGET tools_tests AND TARGET zdzmsg)
  add_dependencies(tools_tests zdzmsg)
  target_compile_definitions(tools_tests PRIVATE ZDZMSG_PATH="$<TARGET_FILE:zdzmsg>"
    ZEDEDOZE_VERSION="${PROJECT_VERSION}")
endif()
