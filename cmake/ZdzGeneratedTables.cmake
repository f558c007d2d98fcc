# The text engine's read-only data (code-page tables, case mappings,
# character properties, language and charset names), generated at build time
# by zvgen from the build machine's ICU into ${ZDZ_GENERATED_DIR}. The
# library compiles the files and links no ICU.
#
# zvgen always runs on the build machine:
# - ZDZ_TABLE_GENERATOR names a zvgen built elsewhere (any build machine);
# - otherwise a native build compiles it as a target of this build, and a
#   cross build compiles it as a project of its own, configured for the
#   build machine's compiler (ExternalProject, without the toolchain file).
set(ZDZ_TABLE_GENERATOR "" CACHE FILEPATH "A zvgen program for the build machine (empty: build one)")
set(ZDZ_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated/ded18a)
file(MAKE_DIRECTORY ${ZDZ_GENERATED_DIR})

set(ZDZ_GENERATED_SOURCES ${ZDZ_GENERATED_DIR}/zvgen_unicode.cpp ${ZDZ_GENERATED_DIR}/zvgen_pages_index.cpp)
foreach(shard RANGE 0 7)
  list(APPEND ZDZ_GENERATED_SOURCES ${ZDZ_GENERATED_DIR}/zvgen_pages${shard}.cpp)
endforeach()

set(ZDZ_GEN_SOURCE_DIR ${PROJECT_SOURCE_DIR}/engines/ded18a/gen)
if(ZDZ_TABLE_GENERATOR)
  set(ZDZ_GEN_COMMAND ${ZDZ_TABLE_GENERATOR})
  set(ZDZ_GEN_DEPENDS ${ZDZ_TABLE_GENERATOR})
elseif(CMAKE_CROSSCOMPILING OR ZDZ_GENERATOR_SEPARATE_BUILD)
  include(ExternalProject)
  set(ZDZ_GEN_BINARY ${PROJECT_BINARY_DIR}/zvgen-native/zvgen${CMAKE_HOST_EXECUTABLE_SUFFIX})
  ExternalProject_Add(zvgen_native
    SOURCE_DIR ${ZDZ_GEN_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/zvgen-native
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ZDZ_GEN_BINARY})
  set(ZDZ_GEN_COMMAND ${ZDZ_GEN_BINARY})
  set(ZDZ_GEN_DEPENDS zvgen_native ${ZDZ_GEN_BINARY})
else()
  add_subdirectory(${ZDZ_GEN_SOURCE_DIR} ${PROJECT_BINARY_DIR}/zvgen)
  set(ZDZ_GEN_COMMAND $<TARGET_FILE:zvgen>)
  set(ZDZ_GEN_DEPENDS zvgen)
endif()

# zvgen rewrites only the files whose text changed; the stamp records the
# run, so that an unchanged file keeps its time and nothing recompiles.
add_custom_command(OUTPUT ${ZDZ_GENERATED_DIR}/zvgen.stamp
  BYPRODUCTS ${ZDZ_GENERATED_SOURCES}
  COMMAND ${ZDZ_GEN_COMMAND} ${ZDZ_GENERATED_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZDZ_GENERATED_DIR}/zvgen.stamp
  DEPENDS ${ZDZ_GEN_DEPENDS}
  COMMENT "Generating the text engine's code-page and Unicode data"
  VERBATIM)
add_custom_target(zdz_generated_tables DEPENDS ${ZDZ_GENERATED_DIR}/zvgen.stamp)

# Adds the generated data to target (the objects of the text engine).
function(zdz_add_generated_tables target)
  target_sources(${target} PRIVATE ${ZDZ_GENERATED_SOURCES})
  add_dependencies(${target} zdz_generated_tables)
endfunction()
