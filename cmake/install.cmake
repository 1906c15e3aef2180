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

# The headers users include and the internal ones their templates need, named one by
# one (the library's own headers are in src/ and are not installed).
set(ZANT_PUBLIC_HEADERS args.h chrono.h color.h core.h file_handles.h format.h
  memory_buffer.h ostream.h prepared.h ranges.h std_types.h system.h)
list(TRANSFORM ZANT_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/zant/)
set(ZANT_INTERNAL_HEADERS arguments.h checks.h config.h faults.h parser.h)
list(TRANSFORM ZANT_INTERNAL_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/zant/internal/)
install(FILES ${ZANT_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zant
  ${zant_install_scope})
install(FILES ${ZANT_INTERNAL_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zant/internal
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
# the static and the shared library, installed side by side, take the same flags, and
# ZANT_LOCALE=0 for a library built without locales.
set(ZANT_PC_CFLAGS "")
if(BUILD_SHARED_LIBS AND WIN32)
  set(ZANT_PC_CFLAGS " -DZANT_SHARED")
endif()
foreach(definition IN LISTS ZANT_INTERFACE_DEFINITIONS)
  string(APPEND ZANT_PC_CFLAGS " -D${definition}")
endforeach()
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

# ---- The C++ runtime of a Windows DLL -------------------------------------------------
# zantConfig.cmake checks with this file that a project using a zant DLL shares its C++
# runtime (see the file).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/zantSharedRuntime.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zant ${zant_install_scope})
# A DLL built by mingw-w64 with the runtime's DLLs imports libstdc++-6.dll and what that
# imports (libgcc_s_seh-1.dll, libwinpthread-1.dll). They are installed next to it, in
# bin/, so that a program that finds zant's DLL finds them too (from the directories of
# the compiler that built it, and only the ones the DLL imports: none when it was linked
# with -static). A distribution that ships the compiler's runtime on its own turns this
# off.
if(WIN32 AND BUILD_SHARED_LIBS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  option(ZANT_INSTALL_RUNTIME_DLLS
    "Install the compiler's runtime DLLs that zant's DLL imports next to it" ON)
  if(ZANT_INSTALL_RUNTIME_DLLS)
    set(zant_runtime_dirs "")
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
        get_filename_component(dir "${path}" DIRECTORY)
        get_filename_component(dir "${dir}" REALPATH)
        list(APPEND zant_runtime_dirs "${dir}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES zant_runtime_dirs)
    # The compiler's DLLs are the only ones wanted: every other name (the system's
    # KERNEL32.dll, msvcrt.dll, ...) is left out before it would have to be found.
    install(CODE "
      set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
      set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
      set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND [[${CMAKE_OBJDUMP}]])
      file(GET_RUNTIME_DEPENDENCIES
        LIBRARIES [[$<TARGET_FILE:zant>]]
        RESOLVED_DEPENDENCIES_VAR zant_runtime_dlls
        PRE_INCLUDE_REGEXES [[^lib(stdc\\+\\+|gcc_s_|winpthread|atomic|ssp|quadmath)[^/]*\\.dll$]]
        PRE_EXCLUDE_REGEXES [[.*]]
        DIRECTORIES ${zant_runtime_dirs})
      file(INSTALL \${zant_runtime_dlls}
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
        FOLLOW_SYMLINK_CHAIN)
    ")
  endif()
endif()
