# Debian packages of the install, made by CPack (scripts/package builds them):
#   libzededoze1     the shared library, the reference host dererido.dll and
#                    the product catalog
#   libzededoze-dev  headers, the .so link, the CMake package, zededoze.pc and,
#                    when built (ZEDEDOZE_BUILD_DOCS), the API reference
#   zededoze-tools   zdzmsg and its manual page
# Dependencies come from the binaries (dpkg-shlibdeps); each package carries
# the copyright file and a Debian changelog.
option(ZEDEDOZE_BUILD_DOCS "Build the API reference with Doxygen and install it with the dev component" OFF)

set(ZDZ_DEB_RELEASE 1)
set(ZDZ_DEB_VERSION ${PROJECT_VERSION}-${ZDZ_DEB_RELEASE})
set(ZDZ_DEB_MAINTAINER "zededoze maintainers <maintainers@users.noreply.c-seed-92094a19.example>")
set(ZDZ_DEB_PACKAGES libzededoze1 libzededoze-dev zededoze-tools)
set(ZDZ_DEB_COMPONENTS runtime dev tools)

# Per package: copyright and changelog.Debian.gz under share/doc/PACKAGE;
# the library package also gets the project's CHANGELOG.md as changelog.gz.
set(ZDZ_DEB_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${ZDZ_DEB_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${ZDZ_DEB_DIR}/changelog OUTPUT_FILE ${ZDZ_DEB_DIR}/changelog.Debian.gz)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/CHANGELOG.md OUTPUT_FILE ${ZDZ_DEB_DIR}/changelog.gz)
foreach(package component IN ZIP_LISTS ZDZ_DEB_PACKAGES ZDZ_DEB_COMPONENTS)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${ZDZ_DEB_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${ZDZ_DEB_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libzededoze1 COMPONENT runtime)

if(ZEDEDOZE_BUILD_DOCS)
  find_program(ZDZ_DOXYGEN doxygen REQUIRED)
  # Warnings do not stop the package; scripts/docs alone fails on them.
  add_custom_target(docs ALL
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/docs --keep-going ${PROJECT_BINARY_DIR}/docs
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "API reference (Doxygen)" VERBATIM)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zededoze COMPONENT dev)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zededoze)
set(CPACK_PACKAGE_VENDOR "zededoze maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZDZ_DEB_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${ZDZ_DEB_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZDZ_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZDZ_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://c-seed-92094a19.example/zededoze")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzededoze1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# ldconfig runs by dpkg's trigger; the maintainer scripts given here replace
# the ones CPack would write to call it directly.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "common run-time library of the kit
The run-time library that programs and plug-ins written with the kit load:
UTF-16 strings, code-page conversion, message catalogs, versions, dates,
18- and 28-digit decimals and their record formats, threads and
synchronisation, output streams, dynamic loading and sorting, behind a fixed
binary interface. This package holds the shared library, the reference host
library and the product's message catalog.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libzededoze-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libzededoze1 (= ${ZDZ_DEB_VERSION})")
set(CPACK_COMPONENT_DEV_DESCRIPTION "common run-time library of the kit - development files
The headers of the kit's run-time library (one umbrella header,
zededoze.h, compiling as C++11 and later), the CMake package
(find_package(zededoze)), the pkg-config file zededoze.pc and the API
reference in HTML.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zededoze-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "tools for developers of the kit
zdzmsg checks the message catalog files of a product before they ship:
syntax, UTF-8, duplicate numbers and, against a base catalog, that every
translated message reads the same arguments.")

include(CPack)
