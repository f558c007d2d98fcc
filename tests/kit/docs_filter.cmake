# The API reference's input filter: which declarations a comment documents,
# and every public header's line numbers kept (Doxygen's warnings cite them).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME kit.docs.filter
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/docs_filter_test.py ${PROJECT_SOURCE_DIR})
set_tests_properties(kit.docs.filter PROPERTIES LABELS kit)
