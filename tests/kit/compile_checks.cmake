# Compile checks of kit code: programs written the natural way compile as
# C++11 and C++20 without warnings; the mistakes fail to compile with a
# message naming what is wrong.
set(zdz_kit_cxx_flags -fsyntax-only -Wall -Wextra -Werror -pedantic
  -I${PROJECT_SOURCE_DIR}/include -I${PROJECT_SOURCE_DIR}/common/cmnmisc)
foreach(std 11 20)
  add_test(NAME kit.compile.natural.cxx${std}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++${std} ${zdz_kit_cxx_flags}
            ${CMAKE_CURRENT_LIST_DIR}/compile/natural.cpp)
  set_tests_properties(kit.compile.natural.cxx${std} PROPERTIES LABELS kit)
endforeach()
set(zdz_kit_rejects
  "mismatch|20|format_directive_does_not_match_its_argument"
  "missing|20|format_has_a_directive_without_an_argument"
  "unused|20|format_has_an_argument_no_directive_uses"
  "badtype|11|an argument of this type cannot be formatted"
  "badtype|20|an argument of this type cannot be formatted"
  "engine_ctor|11|no matching function for call to .*IUString::IUString.const ZvUString&")
foreach(reject IN LISTS zdz_kit_rejects)
  string(REPLACE "|" ";" parts "${reject}")
  list(GET parts 0 name)
  list(GET parts 1 std)
  list(GET parts 2 expect)
  add_test(NAME kit.compile.rejects.${name}.cxx${std}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++${std} ${zdz_kit_cxx_flags}
            ${CMAKE_CURRENT_LIST_DIR}/compile/${name}.cpp)
  set_tests_properties(kit.compile.rejects.${name}.cxx${std} PROPERTIES
    LABELS kit PASS_REGULAR_EXPRESSION "${expect}")
endforeach()

# Every example in every public header compiles as kit code (C++11 and C++20).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME kit.compile.header_examples
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/header_examples.py ${CMAKE_CXX_COMPILER}
          ${CMAKE_CURRENT_BINARY_DIR}/header_examples ${PROJECT_SOURCE_DIR})
set_tests_properties(kit.compile.header_examples PROPERTIES LABELS kit)
