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
# Link the runtime statically so that the executables run under wine without
# copying the compiler's DLLs next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
# Programs run under wine through a wrapper that keeps one wine server for all of them
# (see the script for why the programs must not start it themselves).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
