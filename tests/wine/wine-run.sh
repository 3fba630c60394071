#!/usr/bin/env bash
# Runs one Windows program under Wine in a test run's own prefix and display.
# It is the CROSSCOMPILING_EMULATOR of the cross-built test programs, so
# ctest (and the GoogleTest discovery at build time) call it as
#   wine-run.sh PROGRAM.exe [ARGS...]
# The build tree holds a wrapper, build/win32/wine/wine-run, that sets the
# root for you; by hand:
#   build/win32/wine/wine-run build/win32/tests/unit_tests.exe --gtest_filter='X.*'
#
# Options (before the program):
#   --locale L   run under the locale L instead of C.UTF-8 (zh_CN.UTF-8 gives
#                the ANSI code page 936); also HETIAN_WINE_LOCALE=L
#   --raw        pass the program's stdout through byte for byte (by default
#                CR LF line ends become LF, for ctest and the discovery)
# Environment: HETIAN_WINE_ROOT (required) the folder holding the prefixes
# (wineprefix-C, wineprefix-zh_CN: one per locale, see lib.sh).
#
# DISPLAY is the run's own Xvfb when the fixture (fixture.sh setup) runs;
# otherwise it is unset, so console programs run anywhere and a window
# program fails rather than appearing on someone's desktop.
#
# The program's output goes to files first and is printed when it ends: a
# wine process can leave background processes holding whatever stdout and
# stderr it had, and a caller reading a pipe to its end would hang.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

locale=${HETIAN_WINE_LOCALE:-C.UTF-8}
raw=0
while [ $# -gt 0 ]; do
  case $1 in
    --locale) locale=$2; shift 2 ;;
    --raw) raw=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ]; then
  echo "usage: wine-run.sh [--locale L] [--raw] PROGRAM.exe [ARGS...]" >&2
  exit 64
fi
: "${HETIAN_WINE_ROOT:?set HETIAN_WINE_ROOT to the build folder holding the prefixes}"

hetian_wine_env "$HETIAN_WINE_ROOT" "$locale"
hetian_wine_check_locale
hetian_wine_ensure_prefix

display=$(hetian_wine_display)
if [ -n "$display" ]; then export DISPLAY=$display; else unset DISPLAY; fi

tmp=$(mktemp -d "$HETIAN_WINE_ROOT/wine/run.XXXXXX")
child=
cleanup() {
  # Stopped from outside (ctest timeout, Ctrl-C): stop the program too.
  if [ -n "$child" ] && kill -0 "$child" 2>/dev/null; then
    kill "$child" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap 'cleanup; exit 143' TERM
trap 'cleanup; exit 130' INT
trap cleanup EXIT

run_once() {
  wine "$@" <"${HETIAN_WINE_STDIN:-/dev/null}" >"$tmp/out" 2>"$tmp/err" &
  child=$!
  rc=0
  wait "$child" || rc=$?
  child=
}
run_once "$@"
# 139: the Unix wine process itself died of SIGSEGV. On a loaded machine
# Wine 8's loader does so now and then as a process ends, after the program
# has done its work (a fault of the Windows program is caught by Wine and
# ends it with the exception's code instead). Such a run says nothing about
# the program, so it is run once more; a second crash stands as the result.
if [ "$rc" = 139 ]; then
  echo "wine-run: the wine process died of SIGSEGV (exit 139); running it once more" >&2
  run_once "$@"
fi

if [ "$raw" = 1 ]; then cat "$tmp/out"; else sed 's/\r$//' "$tmp/out"; fi
sed 's/\r$//' "$tmp/err" >&2
exit "$rc"
