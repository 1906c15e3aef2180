# Install rules: headers, the library, zantConfig.cmake, zant.pc, the licence and the
# change log.
#
# With ZANT_INSTALL (on when zant is the top-level project) they are part of the
# default installation. Without it (zant a guest of a parent project) they are still
# declared, in the component zant outside the default installation: the parent's
# `cmake --install` installs nothing of zant's, yet zant::zant is in an installed export
# set, which a parent's install(EXPORT) of a target that links it needs. Such a parent
# installs zant too by `cmake --install <build> --component zant`, or with ZANT_INSTALL
# on; its package then finds zant with find_dependency(zant).
include(CMakePackageConfigHelpers)

set(zant_install_scope COMPONENT zant)
if(NOT ZANT_INSTALL)
  list(APPEND zant_install_scope EXCLUDE_FROM_ALL)
endif()

# The headers users include: every header of include/zant but format-inl.h, which
# holds the library's out-of-line code and includes its private headers.
file(GLOB ZANT_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/zant/*.h)
list(REMOVE_ITEM ZANT_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/zant/format-inl.h)
install(FILES ${ZANT_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zant
  ${zant_install_scope})

# A static and a shared zant may be installed into one prefix (as distributions ship
# them): each kind has a targets file of its own, and zantConfig.cmake picks one.
if(BUILD_SHARED_LIBS)
  set(zant_kind shared)
else()
  set(zant_kind static)
endif()
install(TARGETS zant EXPORT zantTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} ${zant_install_scope}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ${zant_install_scope}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${zant_install_scope}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zantTargets NAMESPACE zant:: FILE zantTargets-${zant_kind}.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant ${zant_install_scope})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zantConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zantConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zantConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zantConfig.cmake
  ${PROJECT_BINARY_DIR}/zantConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant ${zant_install_scope})

# The licence goes with every copy of the library; the change log says what changed.
# The directory is named here, not taken from CMAKE_INSTALL_DOCDIR, which names the
# project that first included GNUInstallDirs (a parent's, when zant is a guest).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zant ${zant_install_scope})

# zant.pc names its prefix relative to its own directory (pkg-config's ${pcfiledir}),
# so that it stays right wherever the tree is installed: `cmake --install --prefix P`
# picks the prefix after configuring, and an installed tree may be moved. With the
# usual layout the file is in lib/pkgconfig and the prefix is ${pcfiledir}/../..; a
# multiarch libdir (lib/x86_64-linux-gnu) adds one more level. An absolute libdir or
# includedir does not follow the prefix, so it is written as it is. Its flags are
# those of the CMake target: ZANT_SHARED only for a DLL, so that on other platforms
# the static and the shared library, installed side by side, take the same flags.
set(ZANT_PC_CFLAGS "")
if(BUILD_SHARED_LIBS AND WIN32)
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
install(FILES ${PROJECT_BINARY_DIR}/zant.pc DESTINATION ${ZANT_PC_DIR}
  ${zant_install_scope})
