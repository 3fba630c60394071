#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine: the mingw-w64
# cross compiler (i686, posix threads), Wine with the i386 architecture, Xvfb
# and xdotool for the window tests, CMake/Ninja, GoogleTest sources, Google
# Benchmark, ImageMagick for screenshots, the fonts of the Wine prefix (AR PL
# UMing for 宋体: half-width blanks and Latin letters, as on a Chinese Windows;
# WenQuanYi Micro Hei; Wine's own fonts, whose symbol font Marlett draws the
# caption buttons), and LibreOffice Calc without its GUI (soffice --headless)
# for the CSV round trip through a real spreadsheet.
# Safe to run again: it only installs what is missing.
set -euo pipefail

# Root rights are asked for only when something is missing, so the script
# also runs as an ordinary user on a machine that has everything.
SUDO=
need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
      echo "install-deps: run as root (or install sudo)" >&2; exit 1
    fi
  fi
}

packages=(
  cmake ninja-build g++ make pkg-config
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest libgtest-dev libbenchmark-dev
  wine wine32:i386 xvfb xdotool x11-utils imagemagick attr
  fonts-arphic-uming fonts-wqy-microhei fonts-wine locales python3
  libreoffice-calc-nogui
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_root
  $SUDO dpkg --add-architecture i386
  missing+=(wine32:i386)
fi

if [ ${#missing[@]} -gt 0 ]; then
  need_root
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A zh_CN.UTF-8 locale, so the program can also be tried under code page 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then
  need_root
  $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 || true
fi
echo "install-deps: ok"
