#!/usr/bin/env bash
# The run command: installs what is missing, builds the program (win32 tree)
# and starts it under Wine from a folder of its own, build/app/, where it
# keeps its data file 数据.ini and its skin engine file between runs.
#
# With a display ($DISPLAY answers) the window opens there. Without one the
# program runs on a virtual display (an Xvfb of its own); the script prints
# that display and how to take a screenshot, and takes one. Either way the
# script ends when the program does: close its window, or press Ctrl-C,
# which closes it as its close box does (so it saves).
#
# Wine prefix: build/app-wine/wineprefix-zh_CN, made once with tests/wine/prefix.reg
# (Chinese fonts, no window manager needed); the program runs under the
# locale zh_CN.UTF-8.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target hetian winctl -j "$(nproc)"

app=$root/build/app
mkdir -p "$app"
cp build/win32/src/win32/hetian.exe "$app/hetian.exe"

# shellcheck source=../tests/wine/lib.sh
. tests/wine/lib.sh
hetian_wine_env "$root/build/app-wine" zh_CN.UTF-8
hetian_wine_check_locale
hetian_wine_ensure_prefix

title='禾田账本  by：青柳'
winctl=$root/build/win32/tests/e2e/winctl.exe
log=$HETIAN_WINE_LOG/hetian.log
xvfb_pid=
program=

# winctl ARGS...: the window tool of the e2e tests, in the program's prefix;
# its answer (one JSON line) goes through a file, never through a pipe that
# Wine's background processes could hold.
winctl() {
  local out=$HETIAN_WINE_LOG/winctl.out
  wine "$winctl" "$@" </dev/null >"$out" 2>>"$log" || true
  cat "$out"
}

# Closes the program as its close box does (so it saves 数据.ini), then stops
# only what this script started: the prefix's Wine processes, our own Xvfb.
stop() {
  trap - INT TERM
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    echo "run: closing 禾田账本"
    local hwnd
    hwnd=$(winctl find --title "$title" | sed -n 's/.*"hwnd": \([0-9]*\).*/\1/p')
    if [ -n "$hwnd" ]; then winctl close --hwnd "$hwnd" >/dev/null; fi
    for _ in $(seq 100); do
      kill -0 "$program" 2>/dev/null || break
      sleep 0.1
    done
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb_pid" ]; then hetian_xvfb_stop "$xvfb_pid"; fi
}
trap stop EXIT
trap 'exit 130' INT TERM

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "run: starting 禾田账本 on display $DISPLAY (folder $app)"
  virtual=0
else
  hetian_xvfb_start display xvfb_pid
  export DISPLAY=$display
  virtual=1
fi

# The program's output goes to a log file, for the same reason as winctl's.
(cd "$app" && exec wine "$app/hetian.exe") </dev/null >>"$log" 2>&1 &
program=$!

if [ "$virtual" = 1 ]; then
  shot=$HETIAN_WINE_ROOT/screenshot.png
  winctl wait --title "$title" --timeout 30000 >/dev/null
  sleep 1  # let it paint
  import -window root "$shot" 2>>"$log" || echo "run: the screenshot failed (see $log)"
  cat <<EOF
run: there is no display here, so 禾田账本 runs on a virtual one: $DISPLAY (Xvfb, PID $xvfb_pid).
     Program folder: $app (its 数据.ini is kept there)
     Screenshot taken: $shot
     Take another, from a second shell:  DISPLAY=$DISPLAY import -window root shot.png
     Click into it:                      DISPLAY=$DISPLAY xdotool mousemove 60 160 click 1
     Press Ctrl-C here to close it (it saves, as its close box does).
EOF
fi

status=0
wait "$program" || status=$?
program=
echo "run: 禾田账本 ended (exit status $status); log: $log"
exit "$status"
