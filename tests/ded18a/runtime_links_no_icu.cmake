# The run-time library links no ICU (the engine's data is compiled in).
find_program(ZDZ_OBJDUMP NAMES ${CMAKE_OBJDUMP} objdump)
add_test(NAME ded18a.RuntimeLinksNoIcu
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZDZ_OBJDUMP} -DLIBRARY=$<TARGET_FILE:zededoze>
    -P ${PROJECT_SOURCE_DIR}/cmake/ZdzCheckNoIcu.cmake)
set_tests_properties(ded18a.RuntimeLinksNoIcu PROPERTIES LABELS ded18a)
