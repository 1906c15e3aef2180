# Cross toolchain: 64-bit Windows with mingw-w64 (posix threads); tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# Searches stay inside the target's roots (the ONLY modes below), so that nothing of
# the Linux host is found. The prefixes named in CMAKE_PREFIX_PATH (on the command
# line or before project()) are Windows installs, such as a zant installed with this
# file: they become roots too, so that -DCMAKE_PREFIX_PATH=<prefix> finds their
# packages, libraries and headers as it does in a native build.
foreach(zant_prefix IN LISTS CMAKE_PREFIX_PATH)
  if(IS_ABSOLUTE "${zant_prefix}")
    list(APPEND CMAKE_FIND_ROOT_PATH "${zant_prefix}")
  endif()
endforeach()
unset(zant_prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's C++ runtime (libstdc++, libgcc, winpthreads): linked into each program
# and DLL (-static), or used from its DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), which then go next to the programs. Static programs run
# anywhere without those DLLs, but each program and each DLL linked that way holds a
# copy of the runtime of its own: a DLL and the program using it would then have
# separate heaps for C++ objects, separate locales and separate operator new. So a
# build of DLLs (BUILD_SHARED_LIBS) uses the runtime's DLLs, and so must every program
# that uses a DLL of C++ code: configure it with -DZANT_MINGW_STATIC_RUNTIME=OFF.
if(NOT DEFINED ZANT_MINGW_STATIC_RUNTIME)
  if(BUILD_SHARED_LIBS)
    set(zant_static_runtime OFF)
  else()
    set(zant_static_runtime ON)
  endif()
  set(ZANT_MINGW_STATIC_RUNTIME ${zant_static_runtime} CACHE BOOL
    "Link the C++ runtime into every program and DLL (-static); OFF: use its DLLs")
  unset(zant_static_runtime)
endif()
# The test projects of try_compile and try_run see the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZANT_MINGW_STATIC_RUNTIME)
if(ZANT_MINGW_STATIC_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
endif()

# The emulator that runs the cross-built programs (CTest, test discovery, try_run):
# wine through wine-run.sh, when that script is next to this file, which keeps one wine
# server for all programs (see the script) and lets wine find the runtime's DLLs in the
# compiler's directories. A CMAKE_CROSSCOMPILING_EMULATOR given on the command line is
# used instead; without either, nothing runs the programs (they build all the same).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
  foreach(zant_runtime_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${zant_runtime_dll}
      OUTPUT_VARIABLE zant_runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE zant_result ERROR_QUIET)
    if(zant_result EQUAL 0 AND IS_ABSOLUTE "${zant_runtime_path}"
       AND EXISTS "${zant_runtime_path}")
      get_filename_component(zant_runtime_dir "${zant_runtime_path}" DIRECTORY)
      get_filename_component(zant_runtime_dir "${zant_runtime_dir}" REALPATH)
      list(APPEND CMAKE_CROSSCOMPILING_EMULATOR "--dll-dir=${zant_runtime_dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES CMAKE_CROSSCOMPILING_EMULATOR)
  unset(zant_runtime_dll)
  unset(zant_runtime_path)
  unset(zant_runtime_dir)
  unset(zant_result)
endif()
