# The reference host dererido.dll: a plain shared object under the exact file
# name the reporter asks for, put and installed beside libzededoze.so so that
# the library's RUNPATH $ORIGIN finds it.
add_library(dererido MODULE ${ZDZ_HOST_SOURCES})
target_include_directories(dererido PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(dererido PRIVATE zdz_warnings)
set_target_properties(dererido PROPERTIES
  PREFIX "" OUTPUT_NAME "dererido" SUFFIX ".dll"
  CXX_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:zededoze>)
# Its own name as SONAME: a shared object in a library folder names itself.
target_link_options(dererido PRIVATE "LINKER:-soname,dererido.dll")
add_dependencies(zededoze dererido)
# On Windows beside zededoze.dll in bin/, where the DLL search order finds
# it next to the program.
if(WIN32)
  install(TARGETS dererido LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
else()
  install(TARGETS dererido LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
endif()
