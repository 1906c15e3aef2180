# Install rules: headers, the library, zantConfig.cmake and zant.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(DIRECTORY include/zant DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zant EXPORT zantTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zantTargets NAMESPACE zant:: FILE zantTargets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zantConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zantConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zantConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zantConfig.cmake
  ${PROJECT_BINARY_DIR}/zantConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant)

set(ZANT_PC_CFLAGS "")
if(BUILD_SHARED_LIBS)
  set(ZANT_PC_CFLAGS "-DZANT_SHARED")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zant.pc.in ${PROJECT_BINARY_DIR}/zant.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zant.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
