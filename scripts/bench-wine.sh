#!/usr/bin/env bash
# The scale benchmark under Wine (not part of the tests): builds the win32
# tree's hetian_scale_bench, runs it on its own Xvfb (a free display) in its
# own Wine prefix, and prints the table of medians.
#
#   scripts/bench-wine.sh [--build DIR] [-- BENCH ARGS...]
#
#   --build DIR   the win32 build tree (default build/win32, configured with
#                 the win32 preset when it does not exist yet)
#   BENCH ARGS    passed on: --sizes 1000,10000,100000 --runs 5
#                 --naive-runs 3 --budget-s 20
#
# The table is also written to DIR/bench-wine/table.md, every single run's
# figures to DIR/bench/wine/scale-work/raw.txt. It runs under zh_CN.UTF-8
# (code page 936), the setting of the program's users: the naive
# implementation names 数据.ini through the ANSI functions.
#
# Everything it starts it stops: its Xvfb by PID, its prefix's Wine
# processes with wineserver -k for that prefix (DIR/bench-wine/wineprefix,
# apart from the test prefix, so a test run in the same tree is untouched).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/win32
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: scripts/bench-wine.sh [--build DIR] [-- BENCH ARGS...]" >&2; exit 64 ;;
  esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" = "$root/build/win32" ]; then
    cmake --preset win32 -S "$root"
  else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake"
  fi
fi
cmake --build "$build" --target hetian_scale_bench
exe=$build/bench/wine/hetian_scale_bench.exe

# shellcheck source=../tests/wine/lib.sh
. "$root/tests/wine/lib.sh"
hetian_wine_env "$build/bench-wine" zh_CN.UTF-8
hetian_wine_check_locale
hetian_wine_ensure_prefix

xvfb_pid=
stop() {
  wineserver -k >>"$HETIAN_WINE_LOG/wineserver.log" 2>&1 </dev/null || true
  wineserver -w >>"$HETIAN_WINE_LOG/wineserver.log" 2>&1 </dev/null || true
  if [ -n "$xvfb_pid" ]; then hetian_xvfb_stop "$xvfb_pid"; fi
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

hetian_xvfb_start display xvfb_pid
export DISPLAY=$display
# The server first, with its output in a file: no pipe of ours stays open.
wineserver -p >>"$HETIAN_WINE_LOG/wineserver.log" 2>&1 </dev/null || true

table=$HETIAN_WINE_ROOT/table.md
log=$HETIAN_WINE_LOG/bench.log
echo "bench-wine: display $display, prefix $WINEPREFIX; progress in $log" >&2
rc=0
wine "$exe" --out "$(winepath -w "$table" 2>/dev/null)" "$@" </dev/null >"$HETIAN_WINE_LOG/bench.out" \
  2>"$log" || rc=$?
if [ "$rc" != 0 ]; then
  tail -n 20 "$log" >&2
  echo "bench-wine: the benchmark failed ($rc)" >&2
  exit "$rc"
fi
cat "$table"
