# The library's layers as build targets.
#
#   zdz_layer(NAME zdz_ded18a
#     SOURCES engines/ded18a/*.cpp     # folder globs, relative to the source tree
#     INCLUDES platform                 # folders whose headers are spelled bare ("mutex.h")
#     ROOTS ded18a=engines/ded18a       # folders whose headers are spelled with a prefix
#     DEPS zdz_base zdz_platform        # the layers this one may include and call
#     LIBS PkgConfig::ICU)              # outside libraries its sources use
#
# Each layer compiles into an OBJECT library with hidden visibility. Its
# headers are visible only to itself and to the layers that name it in DEPS
# (transitively): a prefixed spelling such as "ded18a/zvlocale.h" resolves
# through a folder of the build tree made for the layer, which holds nothing
# but a link ded18a -> engines/ded18a, so no layer can reach a folder of the
# source tree it does not depend on. A layer without SOURCES is an INTERFACE
# library (header-only). Every layer's objects and LIBS go into the shared
# library and into zededoze_core (see zdz_layer_objects and zdz_layer_libs).

# Makes (or keeps) the link folder/name -> original.
function(zdz_layer_link original link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL original)
      return()
    endif()
    file(REMOVE ${link}) # removes the link, never what it points to
  elseif(EXISTS ${link})
    message(FATAL_ERROR "zdz_layer: ${link} exists and is not a link")
  endif()
  file(CREATE_LINK ${original} ${link} SYMBOLIC)
endfunction()

function(zdz_layer)
  cmake_parse_arguments(L "" "NAME" "SOURCES;INCLUDES;ROOTS;DEPS;LIBS" ${ARGN})
  if(NOT L_NAME)
    message(FATAL_ERROR "zdz_layer: NAME is required")
  endif()

  set(dirs "")
  if(L_ROOTS)
    set(root ${PROJECT_BINARY_DIR}/layers/${L_NAME})
    file(MAKE_DIRECTORY ${root})
    foreach(entry IN LISTS L_ROOTS)
      string(REPLACE "=" ";" parts "${entry}")
      list(GET parts 0 prefix)
      list(GET parts 1 folder)
      zdz_layer_link(${PROJECT_SOURCE_DIR}/${folder} ${root}/${prefix})
    endforeach()
    list(APPEND dirs ${root})
  endif()
  foreach(folder IN LISTS L_INCLUDES)
    list(APPEND dirs ${PROJECT_SOURCE_DIR}/${folder})
  endforeach()

  set(globs "")
  foreach(pattern IN LISTS L_SOURCES)
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${pattern})
  endforeach()
  set(sources "")
  if(globs)
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
  endif()

  if(NOT L_SOURCES)
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${dirs})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS} ${L_LIBS})
  else()
    if(NOT sources)
      message(FATAL_ERROR "zdz_layer: ${L_NAME} has no sources in ${L_SOURCES}")
    endif()
    add_library(${L_NAME} OBJECT ${sources})
    target_include_directories(${L_NAME} PUBLIC ${dirs})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_LIBS} zdz_warnings)
    target_compile_definitions(${L_NAME} PRIVATE ZEDEDOZE_INSTALL_LIBDIR="${CMAKE_INSTALL_LIBDIR}")
    # The library's exported functions are not meant to be replaced from
    # outside, so calls between them inside the library may be direct and
    # inlined.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${L_NAME} PRIVATE -fno-semantic-interposition)
    endif()
    set_target_properties(${L_NAME} PROPERTIES
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
    set_property(GLOBAL APPEND PROPERTY ZDZ_LAYER_OBJECTS "$<TARGET_OBJECTS:${L_NAME}>")
    set_property(GLOBAL APPEND PROPERTY ZDZ_LAYER_SOURCES ${sources})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZDZ_LAYER_LIBS ${L_LIBS})
  set_property(GLOBAL APPEND PROPERTY ZDZ_LAYERS ${L_NAME})
  set_property(GLOBAL PROPERTY ZDZ_LAYER_DEPS_${L_NAME} ${L_DEPS})
endfunction()

# Writes file: one line per layer, "NAME|DEP,DEP|OBJECT,OBJECT", for the
# tests that hold the layers at link level (tests/layers).
function(zdz_layer_write_map file)
  get_property(layers GLOBAL PROPERTY ZDZ_LAYERS)
  set(content "")
  foreach(layer IN LISTS layers)
    get_property(deps GLOBAL PROPERTY ZDZ_LAYER_DEPS_${layer})
    list(JOIN deps "," deps)
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      string(APPEND content "${layer}|${deps}|$<JOIN:$<TARGET_OBJECTS:${layer}>,,>\n")
    else()
      string(APPEND content "${layer}|${deps}|\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()

# The objects of every layer made so far, into variable out.
function(zdz_layer_objects out)
  get_property(objects GLOBAL PROPERTY ZDZ_LAYER_OBJECTS)
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# The outside libraries of every layer made so far, into variable out.
function(zdz_layer_libs out)
  get_property(libs GLOBAL PROPERTY ZDZ_LAYER_LIBS)
  list(REMOVE_DUPLICATES libs)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Fails the configure when a source under one of the folder globs given is in
# no layer, or in more than one: a unit in a new folder must be given its
# place in the layers, not be left out of the library. The folders after
# BUILD_TOOLS hold programs the build runs (generators), never in the library.
function(zdz_layer_check_sources)
  cmake_parse_arguments(C "" "" "BUILD_TOOLS" ${ARGN})
  get_property(claimed GLOBAL PROPERTY ZDZ_LAYER_SOURCES)
  set(globs "")
  foreach(pattern IN LISTS C_UNPARSED_ARGUMENTS)
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${pattern})
  endforeach()
  file(GLOB_RECURSE present CONFIGURE_DEPENDS ${globs})
  foreach(folder IN LISTS C_BUILD_TOOLS)
    list(FILTER present EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${folder}/")
  endforeach()
  set(unclaimed "")
  foreach(source IN LISTS present)
    list(FIND claimed ${source} index)
    if(index EQUAL -1)
      list(APPEND unclaimed ${source})
    endif()
  endforeach()
  set(twice ${claimed})
  list(REMOVE_DUPLICATES twice)
  list(LENGTH claimed n_claimed)
  list(LENGTH twice n_unique)
  if(unclaimed)
    list(JOIN unclaimed "\n  " text)
    message(FATAL_ERROR "These sources are in no layer (give their folder a zdz_layer):\n  ${text}")
  endif()
  if(NOT n_claimed EQUAL n_unique)
    message(FATAL_ERROR "A source is in more than one layer: ${claimed}")
  endif()
endfunction()
