#!/usr/bin/env bash
# The consumer test: installs zant into temporary prefixes (static and shared on Linux,
# shared for 64-bit Windows with mingw-w64) and builds tests/consumer against each, once
# through find_package(zant) and once through pkg-config, then runs the programs (the
# Windows ones under wine). The CMake build also makes two programs whose format strings
# are checked as they compile, one C++20 and one C++17 (ZANT_CHECKED). Further lanes:
# linux-both installs the static and the shared library into one prefix; subproject and
# fetchcontent take zant into a C++20 project without a build type (tests/consumer/guest)
# through add_subdirectory and through FetchContent from a local git repository, and
# build against the exported library that project installs; no-exceptions builds a
# program with -fno-exceptions against a zant built so (and checks that one built with
# exceptions is refused at link time); without-googletest
# configures zant as the README says where GoogleTest is missing, and builds the tour.
# Usage: run.sh [linux-static] [linux-shared] [linux-both] [subproject] [fetchcontent]
# [no-exceptions] [without-googletest] [windows-shared]; no argument runs them all. Exits non-zero on the
# first failure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zant-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The Windows programs run through the cross lane's wine wrapper (one shared wine server;
# see the script), unless ZANT_WINE names another way to run them.
wine=${ZANT_WINE:-$root/cmake/wine-run.sh}
toolchain=$root/cmake/mingw-w64.cmake
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export WINEDEBUG=${WINEDEBUG:--all}

log() { printf '\n---- consumer %s: %s\n' "$lane" "$*"; }

# Configures, builds and installs zant into $prefix; extra arguments go to cmake. The
# prefix is chosen at install time (`cmake --install --prefix`), as users do; the one
# configured is a directory that must stay absent, and no installed file may name it.
# The build directory is $zant_build if set (so that a lane can reuse another's).
install_zant() {
  log "install zant into $prefix"
  local configured=$work/$lane/configure-time-prefix
  local build=${zant_build:-$work/$lane/zant}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DZANT_BUILD_TESTS=OFF -DZANT_BUILD_EXAMPLES=OFF -DZANT_BUILD_TOOLS=OFF \
    -DZANT_INSTALL=ON \
    -DCMAKE_INSTALL_PREFIX="$configured" "$@" >"$work/$lane/zant-configure.log" ||
    { cat "$work/$lane/zant-configure.log"; return 1; }
  cmake --build "$build" -j "$jobs"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  [ ! -e "$configured" ] ||
    { echo "cmake --install wrote to the configure-time prefix" >&2; return 1; }
  if grep -rlF "$configured" "$prefix"; then
    echo "these installed files name the configure-time prefix $configured" >&2
    return 1
  fi
}

# Prints the directory that holds the installed zant.pc.
pc_dir() {
  local pc
  pc=$(find "$prefix" -name zant.pc -print -quit)
  [ -n "$pc" ] || { echo "zant.pc not installed under $prefix" >&2; return 1; }
  dirname "$pc"
}

# Builds the consumer with CMake; extra arguments go to cmake.
build_with_cmake() {
  log "find_package build"
  cmake -S "$here" -B "$work/$lane/consumer" -DCMAKE_BUILD_TYPE=Release \
    "$@" >"$work/$lane/consumer-configure.log" ||
    { cat "$work/$lane/consumer-configure.log"; return 1; }
  # The package must be the one just installed, not one found elsewhere.
  if ! grep -qF "zant_DIR:PATH=$prefix/" "$work/$lane/consumer/CMakeCache.txt"; then
    grep zant_DIR "$work/$lane/consumer/CMakeCache.txt" >&2
    echo "the consumer did not find zant in $prefix" >&2
    return 1
  fi
  cmake --build "$work/$lane/consumer" -j "$jobs"
}

# Builds the consumer with the compiler $1 and the flags pkg-config gives; the output
# goes to $2, extra arguments go to the compiler after the pkg-config flags.
build_with_pkg_config() {
  local cxx=$1 out=$2
  shift 2
  log "pkg-config build"
  local flags
  flags=$(PKG_CONFIG_LIBDIR=$(pc_dir) pkg-config --cflags --libs zant)
  echo "pkg-config --cflags --libs zant: $flags"
  # shellcheck disable=SC2086  # the flags are words
  "$cxx" -std=c++17 -Wall -Wextra -O2 "$here/main.cc" -o "$out" $flags "$@"
}

run_linux() {
  local shared=$1
  prefix=$work/$lane/prefix
  install_zant -DBUILD_SHARED_LIBS="$shared"
  build_with_cmake -DCMAKE_PREFIX_PATH="$prefix"
  log "run find_package build"
  "$work/$lane/consumer/consumer"
  "$work/$lane/consumer/checked_cxx20"
  "$work/$lane/consumer/checked_cxx17"
  local libdir
  libdir=$(PKG_CONFIG_LIBDIR=$(pc_dir) pkg-config --variable=libdir zant)
  build_with_pkg_config "${CXX:-g++}" "$work/$lane/consumer-pc" -Wl,-rpath,"$libdir"
  log "run pkg-config build"
  "$work/$lane/consumer-pc"
  if [ "$shared" = ON ]; then
    # The shared programs must really use the installed library.
    ldd "$work/$lane/consumer/consumer" | grep -q "$prefix" ||
      { echo "find_package build does not load libzant from $prefix" >&2; return 1; }
    ldd "$work/$lane/consumer-pc" | grep -q "$prefix" ||
      { echo "pkg-config build does not load libzant from $prefix" >&2; return 1; }
  fi
}

# Prints, one a line, the names of the compiler's runtime DLLs (such as libstdc++-6.dll)
# that the program or DLL $2 imports; system DLLs are left out.
runtime_dlls() {
  local cxx=$1 file=$2 name path
  x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    while read -r name; do
      path=$("$cxx" -print-file-name="$name")
      [ "$path" != "$name" ] && [ -f "$path" ] && echo "$name"
    done
  return 0
}

# Prints the CMAKE_CROSSCOMPILING_EMULATOR that the toolchain file $1 sets for the
# consumer project (configured only).
emulator_of() {
  printf 'file(WRITE "${CMAKE_BINARY_DIR}/emulator.txt" "${CMAKE_CROSSCOMPILING_EMULATOR}")\n' \
    >"$work/$lane/emulator.cmake"
  cmake -S "$here" -B "$work/$lane/emulator" --fresh --toolchain "$1" \
    -DZANT_MINGW_STATIC_RUNTIME=OFF -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_PROJECT_INCLUDE="$work/$lane/emulator.cmake" >"$work/$lane/emulator.log" ||
    { cat "$work/$lane/emulator.log" >&2; return 1; }
  cat "$work/$lane/emulator/emulator.txt"
}

run_windows() {
  local cxx=${ZANT_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
  prefix=$work/$lane/prefix
  install_zant -DBUILD_SHARED_LIBS=ON --toolchain "$toolchain"
  local dll
  dll=$(find "$prefix/bin" -name '*zant*.dll' -print -quit)
  [ -n "$dll" ] || { echo "no zant DLL installed in $prefix/bin" >&2; return 1; }
  # The DLL uses the C++ runtime's DLLs, which the install puts next to it.
  local runtime name
  runtime=$(runtime_dlls "$cxx" "$dll")
  echo "$(basename "$dll") imports the compiler's runtime DLLs:" $runtime
  echo "$runtime" | grep -qx 'libstdc++-6.dll' ||
    { echo "$(basename "$dll") has a C++ runtime of its own" >&2; return 1; }
  for name in $runtime; do
    [ -f "$prefix/bin/$name" ] ||
      { echo "$name is not installed next to $(basename "$dll")" >&2; return 1; }
  done
  # A project that links the C++ runtime statically (the toolchain file's default)
  # would have a runtime apart from the DLL's: find_package must refuse it.
  log "find_package build with a static C++ runtime is refused"
  if cmake -S "$here" -B "$work/$lane/static-runtime" --toolchain "$toolchain" \
    -DCMAKE_PREFIX_PATH="$prefix" >"$work/$lane/static-runtime.log" 2>&1; then
    echo "the consumer configured with a static C++ runtime" >&2
    return 1
  fi
  grep -q "ZANT_MINGW_STATIC_RUNTIME=OFF" "$work/$lane/static-runtime.log" ||
    { cat "$work/$lane/static-runtime.log"; return 1; }
  # A copy of the toolchain file without wine-run.sh next to it sets no emulator; the
  # one of zant's tree runs the programs through wine-run.sh.
  log "the toolchain file's emulator is optional"
  mkdir -p "$work/$lane/toolchain-copy"
  cp "$toolchain" "$work/$lane/toolchain-copy/"
  local emulator
  emulator=$(emulator_of "$work/$lane/toolchain-copy/mingw-w64.cmake")
  [ -z "$emulator" ] ||
    { echo "a copy of the toolchain file sets the emulator '$emulator'" >&2; return 1; }
  emulator=$(emulator_of "$toolchain")
  case $emulator in
    "$root/cmake/wine-run.sh;--dll-dir="*) ;;
    *) echo "zant's toolchain file sets the emulator '$emulator'" >&2; return 1 ;;
  esac
  # As a user writes it: the toolchain file with the C++ runtime's DLLs, and the
  # Windows install's prefix.
  build_with_cmake --toolchain "$toolchain" -DZANT_MINGW_STATIC_RUNTIME=OFF \
    -DCMAKE_PREFIX_PATH="$prefix"
  runtime_dlls "$cxx" "$work/$lane/consumer/consumer.exe" | grep -qx 'libstdc++-6.dll' ||
    { echo "consumer.exe has a C++ runtime of its own" >&2; return 1; }
  log "run find_package build under wine (DLLs found through WINEPATH)"
  WINEPATH="$prefix/bin" "$wine" "$work/$lane/consumer/consumer.exe"
  WINEPATH="$prefix/bin" "$wine" "$work/$lane/consumer/checked_cxx20.exe"
  WINEPATH="$prefix/bin" "$wine" "$work/$lane/consumer/checked_cxx17.exe"
  # The program uses the C++ runtime's DLLs, as zant's DLL does: the DLLs of the
  # install's bin/ (zant's and the runtime's) go next to it.
  mkdir -p "$work/$lane/pc"
  build_with_pkg_config "$cxx" "$work/$lane/pc/consumer.exe"
  cp "$prefix"/bin/*.dll "$work/$lane/pc/"
  for name in $(runtime_dlls "$cxx" "$work/$lane/pc/consumer.exe"); do
    [ -f "$prefix/bin/$name" ] ||
      { echo "consumer.exe needs $name, which the install lacks" >&2; return 1; }
  done
  log "run pkg-config build under wine (DLLs next to the program)"
  "$wine" "$work/$lane/pc/consumer.exe"
}

# ---- The static and the shared library in one prefix ----------------------------------
# As distributions install them. On Linux a program takes the same flags for both:
# pkg-config's -lzant links the .so, and a program compiled without any macro of ours
# links and runs with it. find_package takes the static library, or the shared one
# with ZANT_SHARED_LIBS (or BUILD_SHARED_LIBS) on. The builds of the linux-static and
# linux-shared lanes are reused when they ran before.
run_linux_both() {
  prefix=$work/$lane/prefix
  zant_build=$work/linux-static/zant install_zant -DBUILD_SHARED_LIBS=OFF
  zant_build=$work/linux-shared/zant install_zant -DBUILD_SHARED_LIBS=ON
  local libdir
  libdir=$(PKG_CONFIG_LIBDIR=$(pc_dir) pkg-config --variable=libdir zant)
  libdir=$(cd "$libdir" && pwd)  # as ldd shows it, without the way up from pkgconfig/
  [ -e "$libdir/libzant.a" ] && [ -e "$libdir/libzant.so" ] ||
    { echo "libzant.a and libzant.so are not both in $libdir" >&2; return 1; }
  build_with_pkg_config "${CXX:-g++}" "$work/$lane/consumer-pc" -Wl,-rpath,"$libdir"
  ldd "$work/$lane/consumer-pc" | grep -qF "$libdir/libzant.so" ||
    { echo "the pkg-config build does not load $libdir/libzant.so" >&2; return 1; }
  log "run pkg-config build (shared)"
  "$work/$lane/consumer-pc"
  build_with_cmake -DCMAKE_PREFIX_PATH="$prefix"
  if ldd "$work/$lane/consumer/consumer" | grep -q libzant; then
    echo "find_package did not take the static library by default" >&2
    return 1
  fi
  log "run find_package build (static)"
  "$work/$lane/consumer/consumer"
  rm -rf "$work/$lane/consumer"
  build_with_cmake -DCMAKE_PREFIX_PATH="$prefix" -DZANT_SHARED_LIBS=ON
  ldd "$work/$lane/consumer/consumer" | grep -qF "$libdir/libzant.so" ||
    { echo "find_package with ZANT_SHARED_LIBS=ON did not take libzant.so" >&2; return 1; }
  log "run find_package build (shared)"
  "$work/$lane/consumer/consumer"
}

# ---- zant as a guest of a C++20 project ------------------------------------------------
# Prints the URL of a git repository that holds zant's sources as they are in this
# tree (its tracked and new files, not the ignored ones), committed, as a clone would
# hold them; made once per run. Where the tree is no git checkout, all of it but build/.
local_zant_repository() {
  local repo=$work/zant-repository
  if [ ! -d "$repo/.git" ]; then
    mkdir -p "$repo"
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      (cd "$root" && git ls-files -z --cached --others --exclude-standard) |
        while IFS= read -r -d '' f; do [ -e "$root/$f" ] && printf '%s\0' "$f"; done |
        (cd "$root" && tar --null -T - -cf -) | tar -xf - -C "$repo"
    else
      tar -C "$root" --exclude=./build -cf - . | tar -xf - -C "$repo"
    fi
    git -C "$repo" init -q
    git -C "$repo" add -A
    git -C "$repo" -c user.name=zant -c user.email=zant@localhost commit -qm "zant sources"
  fi
  echo "file://$repo"
}

# Configures, builds, runs and installs tests/consumer/guest into $prefix; the
# arguments (how zant comes in, and options) go to cmake. No build type is given, and
# none may appear.
build_guest() {
  log "guest project: configure, build, run"
  local build=$work/$lane/guest
  cmake -S "$here/guest" -B "$build" "$@" >"$work/$lane/guest-configure.log" ||
    { cat "$work/$lane/guest-configure.log"; return 1; }
  if ! grep -q '^CMAKE_BUILD_TYPE:STRING=$' "$build/CMakeCache.txt"; then
    grep '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" >&2
    echo "the guest project's build type is no longer empty" >&2
    return 1
  fi
  cmake --build "$build" -j "$jobs"
  "$build/greet"
  log "guest project: install into $prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
}

# Builds tests/consumer/guest/downstream against the package in $prefix and runs it.
build_downstream() {
  log "downstream project: find_package(greeting), which finds zant"
  local build=$work/$lane/downstream
  cmake -S "$here/guest/downstream" -B "$build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/$lane/downstream-configure.log" ||
    { cat "$work/$lane/downstream-configure.log"; return 1; }
  grep -qF "zant_DIR:PATH=$prefix/" "$build/CMakeCache.txt" ||
    { echo "the downstream project did not find zant in $prefix" >&2; return 1; }
  cmake --build "$build" -j "$jobs"
  "$build/greet_again"
}

# add_subdirectory, a static zant with its defaults: the project's install holds none
# of zant's files, yet exports a target that links zant::zant; zant's component then
# installs zant beside it, and the downstream project finds both.
run_subproject() {
  prefix=$work/$lane/prefix
  build_guest -DGUEST_ZANT_SOURCE_DIR="$root"
  if (cd "$prefix" && find . -path '*zant*' | grep .); then
    echo "the guest project's default install installed the files of zant above" >&2
    return 1
  fi
  grep -q 'zant::zant' "$prefix/lib/cmake/greeting/greetingTargets.cmake" ||
    { echo "greeting's exported target does not name zant::zant" >&2; return 1; }
  log "install zant's component into $prefix"
  cmake --install "$work/$lane/guest" --prefix "$prefix" --component zant >/dev/null
  build_downstream
}

# FetchContent from a local git repository, a shared zant installed with the project
# (ZANT_INSTALL=ON), licence included.
run_fetchcontent() {
  prefix=$work/$lane/prefix
  local url
  url=$(local_zant_repository)
  build_guest -DGUEST_ZANT_GIT="$url" -DGUEST_ZANT_TAG="$(git -C "${url#file://}" rev-parse HEAD)" \
    -DBUILD_SHARED_LIBS=ON -DZANT_INSTALL=ON
  [ -f "$prefix/share/doc/zant/LICENSE" ] ||
    { echo "zant's licence is not installed in $prefix/share/doc/zant" >&2; return 1; }
  build_downstream
  ldd "$work/$lane/downstream/greet_again" | grep -qF "$prefix/lib/libzant.so" ||
    { echo "the downstream program does not load $prefix/lib/libzant.so" >&2; return 1; }
}

# ---- Without exceptions ----------------------------------------------------------------
# A static zant built with ZANT_EXCEPTIONS=OFF, and a program built with -fno-exceptions
# against it through find_package and through pkg-config, which run. The same program
# against the library of the linux-static lane (built with exceptions; installed anew
# when that lane did not run) must fail to link, naming the option.
run_no_exceptions() {
  prefix=$work/$lane/prefix
  install_zant -DBUILD_SHARED_LIBS=OFF -DZANT_EXCEPTIONS=OFF
  build_with_cmake -DCMAKE_PREFIX_PATH="$prefix" -DCONSUMER_NO_EXCEPTIONS=ON
  log "run find_package build"
  "$work/$lane/consumer/no_exceptions"
  local flags
  flags=$(PKG_CONFIG_LIBDIR=$(pc_dir) pkg-config --cflags --libs zant)
  log "pkg-config build"
  # shellcheck disable=SC2086  # the flags are words
  "${CXX:-g++}" -std=c++17 -fno-exceptions -Wall -Wextra -O2 "$here/no_exceptions.cc" \
    -o "$work/$lane/no_exceptions-pc" $flags
  "$work/$lane/no_exceptions-pc"
  log "a library built with exceptions is refused at link time"
  prefix=$work/$lane/prefix-with-exceptions
  zant_build=$work/linux-static/zant install_zant -DBUILD_SHARED_LIBS=OFF
  flags=$(PKG_CONFIG_LIBDIR=$(pc_dir) pkg-config --cflags --libs zant)
  # shellcheck disable=SC2086  # the flags are words
  if "${CXX:-g++}" -std=c++17 -fno-exceptions -O2 "$here/no_exceptions.cc" \
    -o "$work/$lane/mixed" $flags >"$work/$lane/mixed.log" 2>&1; then
    echo "a program without exceptions linked a zant built with them" >&2
    return 1
  fi
  grep -q "ZANT_EXCEPTIONS_OFF" "$work/$lane/mixed.log" ||
    { cat "$work/$lane/mixed.log"; echo "the link error does not name ZANT_EXCEPTIONS" >&2; return 1; }
}

# ---- Without GoogleTest ----------------------------------------------------------------
# The README's first command on a machine without GoogleTest (none installed, no
# sources): configure succeeds with the tests off and says how to get them, and the
# tour builds and runs.
run_without_googletest() {
  local build=$work/$lane/zant
  log "configure with the default preset, GoogleTest hidden"
  (cd "$root" && cmake --preset default -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DZANT_GTEST_SOURCE_DIR="$work/$lane/no-googletest") >"$work/$lane/configure.log" 2>&1 ||
    { cat "$work/$lane/configure.log"; return 1; }
  grep -q "libgtest-dev" "$work/$lane/configure.log" ||
    { cat "$work/$lane/configure.log"; echo "configure did not say how to get GoogleTest" >&2; return 1; }
  log "build and run the tour"
  cmake --build "$build" -j "$jobs" --target run-tour >"$work/$lane/tour.log" 2>&1 ||
    { cat "$work/$lane/tour.log"; return 1; }
  grep -q "and that is the tour" "$work/$lane/tour.log" ||
    { cat "$work/$lane/tour.log"; echo "the tour did not run to its end" >&2; return 1; }
}

lanes=("$@")
[ ${#lanes[@]} -gt 0 ] || lanes=(linux-static linux-shared linux-both subproject fetchcontent
                                 no-exceptions without-googletest windows-shared)
for lane in "${lanes[@]}"; do
  mkdir -p "$work/$lane"
  cd "$work/$lane"  # the programs write a scratch file into their working directory
  case $lane in
    linux-static) run_linux OFF ;;
    linux-shared) run_linux ON ;;
    linux-both) run_linux_both ;;
    subproject) run_subproject ;;
    fetchcontent) run_fetchcontent ;;
    without-googletest) run_without_googletest ;;
    no-exceptions) run_no_exceptions ;;
    windows-shared) run_windows ;;
    *) echo "unknown lane $lane" >&2; exit 2 ;;
  esac
done
lane=all
log "passed: ${lanes[*]}"
