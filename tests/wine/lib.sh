# Shared by wine-run.sh, fixture.sh, scripts/run.sh and tests/e2e/harness.py
# (sourced, not run).
#
# A "Wine root" is a folder of a build tree (build/win32 for the tests) that
# holds everything one test run owns:
#   <root>/wineprefix-<L>/    one Wine prefix per locale L (C, zh_CN), each
#                             created once under its own locale and reused
#   <root>/wine/state         display number and PID of the run's Xvfb
#   <root>/wine/*.lock        serialise prefix creation (flock)
#   <root>/wine/log/          Xvfb and wineserver output, prefix creation logs
# One prefix per locale, because Wine rewrites a prefix's font substitutes
# and font links whenever a process starts under another ANSI code page than
# the last one: a shared prefix would lose the Chinese font mapping.
# Nothing here touches a process it did not start: Xvfb is stopped by the PID
# recorded in the state file, Wine by `wineserver -k` of our prefixes only.

HETIAN_WINE_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The locales the tests run under: ANSI code pages 1252 and 936.
HETIAN_WINE_LOCALES=(C.UTF-8 zh_CN.UTF-8)

# hetian_wine_env ROOT [LOCALE]: exports the Wine environment of ROOT for
# programs run under LOCALE (default C.UTF-8), its prefix included.
hetian_wine_env() {
  local root=$1 locale=${2:-${HETIAN_WINE_LOCALE:-C.UTF-8}}
  mkdir -p "$root/wine/log"
  HETIAN_WINE_ROOT=$(cd "$root" && pwd)
  HETIAN_WINE_STATE=$HETIAN_WINE_ROOT/wine/state
  HETIAN_WINE_LOG=$HETIAN_WINE_ROOT/wine/log
  export HETIAN_WINE_ROOT HETIAN_WINE_STATE HETIAN_WINE_LOG
  # HETIAN_WINE_DPI (96 when unset): a prefix of its own whose screen has
  # that many pixels per inch (LogPixels), for the high-DPI window tests.
  local dpi=${HETIAN_WINE_DPI:-96}
  if [ "$dpi" = 96 ]; then
    export WINEPREFIX=$HETIAN_WINE_ROOT/wineprefix-${locale%%.*}
  else
    export WINEPREFIX=$HETIAN_WINE_ROOT/wineprefix-${locale%%.*}-dpi$dpi
  fi
  HETIAN_WINE_PREFIX_DPI=$dpi
  export WINEARCH=win32
  export WINEDEBUG=${HETIAN_WINEDEBUG:--all}
  # Text without smoothing (tests/wine/fonts.conf).
  export FONTCONFIG_FILE=$HETIAN_WINE_LIB_DIR/fonts.conf
  # Skip the Mono and Gecko install prompts.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The ANSI code page follows LC_CTYPE: C.UTF-8 gives 1252, zh_CN.UTF-8 936.
  # Both map Windows file names to UTF-8 names on the Linux side.
  export LC_ALL=$locale
  unset LANGUAGE
}

# The .reg file as regedit wants it: UTF-16LE with a byte order mark.
hetian_wine_reg_utf16() {
  local src=$1 dst=$2
  { printf '\xff\xfe'; sed 's/$/\r/' "$src" | iconv -f UTF-8 -t UTF-16LE; } >"$dst"
}

# Wine draws the caption buttons (minimise, maximise, close) with glyphs of
# its symbol font Marlett. Debian's wine keeps it in /usr/share/wine/fonts
# (package fonts-wine) but does not load fonts from there, and a caption then
# shows the letters "0 1 r" in some other face. Copied into the prefix's
# Fonts folder, it is found.
HETIAN_WINE_SYMBOL_FONTS=(/usr/share/wine/fonts /usr/lib/wine/fonts /opt/wine-stable/share/wine/fonts)

# hetian_wine_install_symbol_font: puts marlett.ttf into the current prefix.
hetian_wine_install_symbol_font() {
  local dir fonts=$WINEPREFIX/drive_c/windows/Fonts
  for dir in "${HETIAN_WINE_SYMBOL_FONTS[@]}"; do
    if [ -f "$dir/marlett.ttf" ]; then
      mkdir -p "$fonts"
      cp "$dir/marlett.ttf" "$fonts/marlett.ttf"
      return 0
    fi
  done
  echo "wine: Wine's marlett.ttf not found (package fonts-wine): caption buttons show letters" >&2
  return 1
}

# hetian_wine_dpi_reg DPI: the registry lines that give the screen DPI
# pixels per inch (Wine reads the user's value, older Wine the machine's).
hetian_wine_dpi_reg() {
  local hex
  hex=$(printf '%08x' "$1")
  printf '\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%s\n' "$hex"
  printf '\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\n"LogPixels"=dword:%s\n' "$hex"
}

# hetian_wine_ensure_prefix: creates the current prefix once (about 10 s,
# under the current locale) and re-applies prefix.reg when it changed. Safe
# to call from parallel processes; returns non-zero (and leaves no "ready"
# mark) when Wine fails.
hetian_wine_ensure_prefix() {
  local reg=$HETIAN_WINE_LIB_DIR/prefix.reg
  local want marker=$WINEPREFIX/.hetian-ready
  # The mark names prefix.reg, the font step ("fonts 1") and the DPI: a
  # change of any makes the prefix apply them again.
  want=$({ cat "$reg"; echo "fonts 1 dpi $HETIAN_WINE_PREFIX_DPI"; } | sha256sum | cut -d' ' -f1)
  # Fast path, no lock: ready and up to date.
  if [ -f "$marker" ] && [ "$(cat "$marker")" = "$want" ]; then return 0; fi
  (
    flock 9
    if [ -f "$marker" ] && [ "$(cat "$marker")" = "$want" ]; then exit 0; fi
    name=$(basename "$WINEPREFIX")
    log=$HETIAN_WINE_LOG/$name.log
    utf16=$HETIAN_WINE_ROOT/wine/$name.reg
    fail() {
      echo "wine: $1 failed for $WINEPREFIX (see $log)" >&2
      wineserver -k >>"$log" 2>&1 </dev/null || true
      exit 1
    }
    fresh=0
    if [ ! -f "$marker" ]; then
      # A half-made prefix (interrupted creation) is thrown away.
      if [ -d "$WINEPREFIX" ]; then
        wineserver -k >>"$log" 2>&1 </dev/null || true
        rm -rf "$WINEPREFIX"
      fi
      mkdir -p "$WINEPREFIX"
      fresh=1
    fi
    echo "wine: preparing prefix $WINEPREFIX" >&2
    # The first wine process of a prefix starts wineserver and background
    # services that inherit its stdout/stderr. Start the server ourselves
    # first, with output to a file, so no caller's pipe is ever held open.
    # (Exit status 2: a server already runs for this prefix; fine.)
    wineserver -p >>"$log" 2>&1 </dev/null || true
    if [ "$fresh" = 1 ]; then
      env -u DISPLAY timeout 300 wineboot -i >>"$log" 2>&1 </dev/null || fail "wineboot -i"
    fi
    hetian_wine_install_symbol_font || fail "installing Wine's symbol font"
    { cat "$reg"; hetian_wine_dpi_reg "$HETIAN_WINE_PREFIX_DPI"; } >"$utf16.src"
    hetian_wine_reg_utf16 "$utf16.src" "$utf16"
    env -u DISPLAY timeout 120 wine regedit /S "$utf16" \
      >>"$log" 2>&1 </dev/null || fail "regedit prefix.reg"
    # Stop the server: it writes the registry to disk, and a later fixture
    # setup starts a persistent one of its own.
    wineserver -k >>"$log" 2>&1 </dev/null || true
    wineserver -w >>"$log" 2>&1 </dev/null || true
    grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" || fail "applying prefix.reg"
    echo "$want" >"$marker"
  ) 9>"$HETIAN_WINE_ROOT/wine/$(basename "$WINEPREFIX").lock"
}

# hetian_wine_check_locale: fails unless $LC_ALL is an installed UTF-8
# locale; a missing one would silently run the program under code page 1252.
hetian_wine_check_locale() {
  if [ "$(locale charmap 2>/dev/null)" != UTF-8 ] || locale 2>&1 >/dev/null | grep -q .; then
    echo "wine: locale $LC_ALL is not installed (localedef -i zh_CN -f UTF-8 zh_CN.UTF-8)" >&2
    return 1
  fi
}

# hetian_wine_state_get KEY: a value from the state file, or nothing.
hetian_wine_state_get() {
  [ -f "$HETIAN_WINE_STATE" ] || return 0
  sed -n "s/^$1=//p" "$HETIAN_WINE_STATE" | tail -n1
}

# hetian_pid_is PID NAME: PID is alive and its command is NAME (guards
# against a recycled PID).
hetian_pid_is() {
  local pid=$1 name=$2
  [ -n "$pid" ] && [ -r "/proc/$pid/comm" ] && [ "$(cat "/proc/$pid/comm")" = "$name" ]
}

# hetian_xvfb_start OUTVAR_DISPLAY OUTVAR_PID: starts an Xvfb on a free
# display number and waits until it answers. Sets the two variables.
hetian_xvfb_start() {
  local -n _disp=$1 _pid=$2
  local n first=$((100 + $$ % 100)) tries=0 xpid
  # Without job control a background job is no process group leader, so
  # setsid does not fork and $! is the Xvfb itself.
  local -
  set +m
  for ((n = first; tries < 200; n = (n - 100 + 1) % 200 + 100, tries++)); do
    # Taken: a socket or a lock file of a running (or crashed) server.
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    [ -e "/tmp/.X$n-lock" ] && continue
    # Own session: Xvfb must outlive the (ctest) process that started it,
    # and must not hold that process's pipes.
    # HETIAN_XVFB_SCREEN: the screen's size (the 144-DPI screenshots need
    # a screen larger than the window's 1184 x 1025).
    setsid Xvfb ":$n" -screen 0 "${HETIAN_XVFB_SCREEN:-1280x1024}x24" -nolisten tcp -noreset \
      >"$HETIAN_WINE_LOG/xvfb-$n.log" 2>&1 </dev/null &
    xpid=$!
    local waited=0
    while [ $waited -lt 100 ]; do   # up to 10 s
      if ! kill -0 "$xpid" 2>/dev/null; then break; fi
      # Answering, and the display's lock file names our server (another
      # run may have taken this number in the same instant).
      if xdpyinfo -display ":$n" >/dev/null 2>&1 &&
         [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xpid" ]; then
        _disp=":$n"
        _pid=$xpid
        return 0
      fi
      sleep 0.1
      waited=$((waited + 1))
    done
    # Lost the race for this number, or it never answered: next one.
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  done
  echo "wine: could not start Xvfb (see $HETIAN_WINE_LOG/xvfb-*.log)" >&2
  return 1
}

# hetian_xvfb_stop PID: stops an Xvfb we started, by its PID.
hetian_xvfb_stop() {
  local pid=$1 i
  hetian_pid_is "$pid" Xvfb || return 0
  kill "$pid" 2>/dev/null || true
  for i in $(seq 50); do
    hetian_pid_is "$pid" Xvfb || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# The DISPLAY of the run's own Xvfb, or nothing when it is not running.
hetian_wine_display() {
  local pid disp
  pid=$(hetian_wine_state_get XVFB_PID)
  disp=$(hetian_wine_state_get DISPLAY)
  if [ -n "$disp" ] && hetian_pid_is "$pid" Xvfb; then echo "$disp"; fi
}
