#!/usr/bin/env bash
# The ctest fixture of the Wine tests of one build tree:
#   fixture.sh setup    the prefixes (one per test locale, created once), the
#                       run's own Xvfb on a free display, a persistent
#                       wineserver per prefix; the display and the Xvfb PID
#                       go to the state file that wine-run.sh reads
#   fixture.sh cleanup  stops exactly those: wineserver -k for each of this
#                       tree's prefixes, Xvfb by its recorded PID
# Environment: HETIAN_WINE_ROOT, the build folder holding the prefixes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

: "${HETIAN_WINE_ROOT:?set HETIAN_WINE_ROOT to the build folder holding the prefixes}"
root=$HETIAN_WINE_ROOT

# Ends what a run of this tree left running: the Wine processes of its
# prefixes and the Xvfb named in the state file (only if that PID is still
# an Xvfb).
stop_run() {
  local prefix
  # Every prefix of this tree, those of the high-DPI tests included.
  for prefix in "$root"/wineprefix-*; do
    [ -d "$prefix" ] || continue
    WINEPREFIX=$prefix wineserver -k >>"$HETIAN_WINE_LOG/wineserver.log" 2>&1 </dev/null || true
    WINEPREFIX=$prefix wineserver -w >>"$HETIAN_WINE_LOG/wineserver.log" 2>&1 </dev/null || true
  done
  hetian_xvfb_stop "$(hetian_wine_state_get XVFB_PID)"
  rm -f "$HETIAN_WINE_STATE"
}

case ${1:-} in
  setup)
    # A run that was interrupted (Ctrl-C, a killed ctest) never cleaned up;
    # a server left by the build-time test discovery has no display.
    hetian_wine_env "$root"
    stop_run
    for locale in "${HETIAN_WINE_LOCALES[@]}"; do
      hetian_wine_env "$root" "$locale"
      hetian_wine_check_locale
      hetian_wine_ensure_prefix
    done
    hetian_xvfb_start display xvfb_pid
    printf 'DISPLAY=%s\nXVFB_PID=%s\n' "$display" "$xvfb_pid" >"$HETIAN_WINE_STATE"
    # Persistent until cleanup: tests do not each pay for a server start,
    # and the servers' output goes to a file, not to a pipe of ctest.
    for locale in "${HETIAN_WINE_LOCALES[@]}"; do
      hetian_wine_env "$root" "$locale"
      DISPLAY=$display wineserver -p >>"$HETIAN_WINE_LOG/wineserver.log" 2>&1 </dev/null
    done
    echo "wine fixture: display $display (Xvfb $xvfb_pid), prefixes $root/wineprefix-*"
    ;;
  cleanup)
    hetian_wine_env "$root"
    stop_run
    echo "wine fixture: stopped"
    ;;
  *)
    echo "usage: fixture.sh setup|cleanup" >&2
    exit 64
    ;;
esac
