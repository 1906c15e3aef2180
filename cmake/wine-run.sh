#!/bin/sh
# Runs a Windows program under wine: the cross lane's CMAKE_CROSSCOMPILING_EMULATOR.
#
# Usage: wine-run.sh [--dll-dir=DIR...] program.exe [arguments...]; the exit status is
# the program's. Each --dll-dir names a directory (of the host) where wine also looks for
# the DLLs the program imports, after those of WINEPATH: the toolchain file passes the
# directories of the compiler's runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), which programs linked without -static need.
#
# Every program runs against one persistent wine server whose prefix services are
# already up, started here, for two reasons:
#  - A cold wine start costs seconds, which a suite of many short programs pays again
#    and again.
#  - A wine program that finds no server starts one, and wineboot with the prefix's
#    services, and all of them inherit its standard error. CTest, and the
#    execute_process of the test discovery, wait until the program's pipes close,
#    that is until the last of those processes has gone: a few seconds after the
#    server's last program, or never while other programs keep the server busy (or it
#    was started persistent) and the discovery runs out of time although the program
#    has long ended. So the server and the services are started here with their
#    standard streams on /dev/null, under a lock so that concurrent first runs start
#    one server between them, and the program itself never starts one.
#
# Programs run with address-space randomisation off (setarch -R). This wine runs
# without its preloader, so nothing keeps the heap of its loader (linked at
# 0x7d000000), which the kernel places anywhere in the gigabyte after it, off
# 0x7ffe0000, where every Windows process needs its shared user data; one start in
# some thousands then ends at once with status 1 ("failed to map the shared user
# data", hidden by WINEDEBUG=-all). Without randomisation the heap starts right after
# the loader, far below that page.
#
# The prefix is the lane's own (ZANT_WINEPREFIX, by default under ~/.cache; about
# 700 MB, created by the first run in some tens of seconds), so that neither the
# settings of ~/.wine nor other users of its server (a `wineserver -k`, a server
# started without its services) reach the tests. The server leaves by itself
# $idle seconds after the last program has ended.
set -u

dll_path=
while [ $# -gt 0 ]; do
  case $1 in
    --dll-dir=*) dll_path="$dll_path${dll_path:+;}${1#--dll-dir=}" ;;
    *) break ;;
  esac
  shift
done
if [ -n "$dll_path" ]; then
  WINEPATH="${WINEPATH:+$WINEPATH;}$dll_path"
  export WINEPATH
fi

wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
idle=60

if [ ! -x "$wine" ] || [ ! -x "$server" ]; then
  echo "wine-run.sh: $wine or $server is missing (install wine64)" >&2
  exit 127
fi
command -v flock >/dev/null || { echo "wine-run.sh: flock (util-linux) is missing" >&2; exit 127; }
# Where randomisation cannot be turned off (no setarch, or a container that forbids the
# personality change), programs run with it, as wine does by default.
norandom="setarch $(uname -m) -R"
$norandom true 2>/dev/null || norandom=

export WINEDEBUG="${WINEDEBUG:--all}"
WINEPREFIX="${ZANT_WINEPREFIX:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/zant/wine}"
export WINEPREFIX
# The server needs the prefix directory to exist; wine fills an empty one.
mkdir -p "$WINEPREFIX" || exit 1

# fd 8 is held while the server is checked and started. fd 9 is held shared while a
# program runs, exclusive while none may start; the modification time of its file is
# when the last program ended. Neither goes to wine's processes: a server that
# inherited one would hold its lock for as long as it lives.
exec 8>>"$WINEPREFIX.lock" 9>>"$WINEPREFIX.last" || exit 1
flock -x 8

if flock -n -x 9; then
  # No program of ours runs, so a server, if any, has been idle since that time. When
  # its time is up it shuts down for some seconds during which it still takes new
  # programs, only to end them, while `wineserver -p` still finds it running. Near
  # that time, wait until it has gone and start a fresh one.
  ended=$(stat -c %Y "$WINEPREFIX.last")
  if [ $(($(date +%s) - ended)) -ge $((idle - 10)) ]; then
    timeout $((idle + 60)) "$server" -w 8>&- 9>&-
  fi
fi

# Exit status 0: this call started the server (it returns once the server listens);
# 2: one runs already.
"$server" -p$idle </dev/null >/dev/null 2>&1 8>&- 9>&-
started=$?
if [ $started -eq 0 ]; then
  # The first program of a new server has wine run `wineboot --init`, which starts the
  # prefix's services (and creates the prefix on first use), and waits for it. Let a
  # program that does nothing be that one. (`wineboot --init` itself would run the
  # initialisation twice, and the second service manager restarts services seconds
  # later.) No Mono or Gecko installers (they would ask, on a display) and no menu
  # entries: the tests need none.
  WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" \
    $norandom "$wine" cmd /c exit </dev/null >/dev/null 2>&1 8>&- 9>&-
  status=$?
  [ $status -eq 0 ] || echo "wine-run.sh: the first wine program failed with status $status" >&2
  touch "$WINEPREFIX.last"
elif [ $started -ne 2 ]; then
  echo "wine-run.sh: $server -p$idle failed with status $started" >&2
fi

flock -s 9
flock -u 8
$norandom "$wine" "$@" 8>&- 9>&-
status=$?
touch "$WINEPREFIX.last"
exit $status
