# Helpers for the test folders.
if(CMAKE_CROSSCOMPILING)
  # GoogleTest for the target, built from the sources the build machine has
  # (Debian's googletest package).
  set(ZDZ_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZDZ_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
  # Tests are listed when ctest runs, under the test preset's Wine prefix,
  # not at build time.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# The recording host (tests/fixtures/recording_host) is built here as
# dererido.dll; every test binary finds it first through its RUNPATH.
set(ZDZ_RECORDING_HOST_DIR ${PROJECT_BINARY_DIR}/tests/fixtures/recording_host/host)
# A host library without NotifyMessage (tests/fixtures/silent_host).
set(ZDZ_SILENT_HOST_DIR ${PROJECT_BINARY_DIR}/tests/fixtures/silent_host/host)

# zdz_add_test_dir(NAME [LIBS ...] [EXCLUDE FILE...]): one GoogleTest binary
# NAME_tests from every *_test.cpp of the calling folder but those excluded, linked to the library's static core
# (so internals are reachable) and the test support. Every *.cmake file of
# the folder is included afterwards for the extra programs and modules an
# area needs (child-process tests, helper shared objects).
function(zdz_add_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_executable(${name}_tests ${sources})
    zdz_test_target(${name}_tests)
    target_link_libraries(${name}_tests PRIVATE GTest::gtest_main GTest::gmock ${ARG_LIBS})
    zdz_use_recording_host(${name}_tests)
    gtest_discover_tests(${name}_tests
      PROPERTIES LABELS ${name}
      DISCOVERY_TIMEOUT 60)
  endif()
  file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(extra IN LISTS extras)
    include(${extra})
  endforeach()
endfunction()

# Makes target load the recording host as the host run-time library. The
# path is written as DT_RPATH, not RUNPATH: the sanitizers' dlopen
# interceptors make their runtime the caller of dlopen, and only a program's
# DT_RPATH (never its RUNPATH) serves loads made by another object.
#
# On Windows a DLL is found by the DLL search order: the host is copied
# beside the program (zdz_put_host_beside).
function(zdz_use_recording_host target)
  if(WIN32)
    zdz_put_host_beside(${target} zdz_recording_host)
  else()
    set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH ${ZDZ_RECORDING_HOST_DIR})
    target_link_options(${target} PRIVATE "LINKER:--disable-new-dtags")
  endif()
  add_dependencies(${target} zdz_recording_host zdz_silent_host)
endfunction()

# Windows: copies the host module host (a target) beside the program target
# after each link, where the DLL search order finds it first. A later call
# for the same program wins.
function(zdz_put_host_beside target host)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${host}> $<TARGET_FILE_DIR:${target}>/dererido.dll
    VERBATIM)
  add_dependencies(${target} ${host})
endfunction()

# Links a test program to the static core and the test support.
function(zdz_test_target target)
  target_link_libraries(${target} PRIVATE zededoze_core zdz_test_support zdz_warnings)
  target_include_directories(${target} PRIVATE
    ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/common/sdk ${PROJECT_SOURCE_DIR}/base ${PROJECT_SOURCE_DIR}/engines
    ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${target} PRIVATE
    ZDZ_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    ZDZ_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()
