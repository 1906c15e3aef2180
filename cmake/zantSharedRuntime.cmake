# The check that a zant DLL built by mingw-w64 shares one C++ runtime with its users.
#
# zant's DLL uses the C++ runtime of the compiler through its DLLs (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll). A program or DLL that links the runtime
# statically (g++ -static or -static-libstdc++) has a copy of it of its own, apart from
# the one zant's DLL uses: the two copies have their own locale facets and global
# locale (an explicit locale passed to zant throws std::bad_cast, the program's
# std::locale::global is not seen), and their own operator new (a program that replaces
# it frees strings that the other copy allocated). So whatever links zant's DLL must use
# the runtime's DLLs too.
#
# zant's build runs the check for its own DLL; the zantConfig.cmake of an installed DLL
# runs it for each project that finds the package. It looks at the flags that CMake
# puts on every link line (CMAKE_CXX_FLAGS and the linker flags of programs and DLLs,
# with those of the build type), and stops the configuration when one of them asks for a
# static C++ runtime; flags that single targets add are not seen.

# `what` opens the message: what needs the runtime's DLLs.
function(zant_check_shared_cxx_runtime what)
  if(NOT (WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"))
    return()
  endif()
  set(flags "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
  if(CMAKE_BUILD_TYPE)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    string(APPEND flags " ${CMAKE_CXX_FLAGS_${config}} ${CMAKE_EXE_LINKER_FLAGS_${config}}"
      " ${CMAKE_SHARED_LINKER_FLAGS_${config}}")
  endif()
  separate_arguments(words NATIVE_COMMAND "${flags}")
  foreach(word IN LISTS words)
    if(word STREQUAL "-static" OR word STREQUAL "-static-libstdc++")
      message(FATAL_ERROR
        "${what} the C++ runtime's DLLs (libstdc++-6.dll and those it imports), "
        "while this build links the C++ runtime statically (${word} in its compiler or "
        "linker flags). A program or DLL linked that way has a C++ runtime of its own, "
        "which it does not share with zant's DLL: locales, the global locale and "
        "operator new would differ on the two sides (explicit locales throw "
        "std::bad_cast). With cmake/mingw-w64.cmake, configure a new build directory "
        "with -DZANT_MINGW_STATIC_RUNTIME=OFF; otherwise remove ${word}; or use zant's "
        "static library.")
    endif()
  endforeach()
endfunction()
