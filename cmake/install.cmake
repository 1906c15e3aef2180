# Install rules: headers, the library, zantConfig.cmake and zant.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The headers users include: every header of include/zant but format-inl.h, which
# holds the library's out-of-line code and includes its private headers.
file(GLOB ZANT_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/zant/*.h)
list(REMOVE_ITEM ZANT_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/zant/format-inl.h)
install(FILES ${ZANT_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zant)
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

# zant.pc names its prefix relative to its own directory (pkg-config's ${pcfiledir}),
# so that it stays right wherever the tree is installed: `cmake --install --prefix P`
# picks the prefix after configuring, and an installed tree may be moved. With the
# usual layout the file is in lib/pkgconfig and the prefix is ${pcfiledir}/../..; a
# multiarch libdir (lib/x86_64-linux-gnu) adds one more level. An absolute libdir or
# includedir does not follow the prefix, so it is written as it is.
set(ZANT_PC_CFLAGS "")
if(BUILD_SHARED_LIBS)
  set(ZANT_PC_CFLAGS " -DZANT_SHARED")
endif()
set(ZANT_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${ZANT_PC_DIR}")
  set(ZANT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  # The way up from the file's directory to the prefix, one ".." per component.
  file(RELATIVE_PATH ZANT_PC_UP "/prefix/${ZANT_PC_DIR}" "/prefix")
  string(REGEX REPLACE "/$" "" ZANT_PC_UP "${ZANT_PC_UP}")
  set(ZANT_PC_PREFIX "\${pcfiledir}/${ZANT_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(ZANT_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(ZANT_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zant.pc.in ${PROJECT_BINARY_DIR}/zant.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zant.pc DESTINATION ${ZANT_PC_DIR})
