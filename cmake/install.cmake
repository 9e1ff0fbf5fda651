# Installation and the package other CMake projects find with find_package(zarn5).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zarn5_host zarn5_testkit ${ZARN_LIBRARY_TARGETS}
  EXPORT zarn5Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/include/ DESTINATION include/zarn5/host)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/ DESTINATION include/zarn5/host
        FILES_MATCHING PATTERN "*.def" PATTERN include EXCLUDE PATTERN testkit EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/testkit/include/ DESTINATION include/zarn5/testkit OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Include/ DESTINATION include/zarn5)
install(EXPORT zarn5Targets NAMESPACE zarn5:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zarn5)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zarn5Config.cmake.in
  ${PROJECT_BINARY_DIR}/zarn5Config.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zarn5)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zarn5ConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zarn5Config.cmake ${PROJECT_BINARY_DIR}/zarn5ConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zarn5)

# What the platform's users expect beside the headers: the function description file, the
# catalog description, the compiled catalogs (LOCALE:Catalogs/<language>/), the fonts (FONTS:)
# and the autodocs.
set(_zarn_share ${CMAKE_INSTALL_DATADIR}/zarn5)
install(FILES ${PROJECT_SOURCE_DIR}/docs/zarn5_lib.sfd DESTINATION ${_zarn_share}/sfd)
install(FILES ${PROJECT_SOURCE_DIR}/catalogs/zarnlib.cd DESTINATION ${_zarn_share}/catalogs)
install(DIRECTORY ${ZARN_CATALOG_DIR}/ DESTINATION ${_zarn_share}/Catalogs)
install(DIRECTORY ${ZARN_FONTS_DIR}/ DESTINATION ${_zarn_share}/Fonts)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/zarn5_lib.doc)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/zarn5_lib.doc DESTINATION ${_zarn_share}/autodocs)
endif()
