#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tamrek needs (Debian 12).
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  # palette PNGs at 1, 2, 4 or 8 bits a pixel
  libpng-dev
  # Japanese texts for Qt's own dialogs; lupdate and lrelease for the program's translations
  qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev locales
  # a real X server, screenshots, clicks, clipboard checks, PDF pages, Japanese glyphs
  xvfb xauth xdotool xclip x11-apps imagemagick poppler-utils fonts-ipafont-gothic
  # icons drawn from the SVG, manual pages from --help, the Debian package and its checker
  librsvg2-bin help2man dpkg-dev lintian
  # the install checks: desktop entry, metainfo, file type and which program opens it
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin
  # the thumbnail service of Xfce's file manager, on a session bus of its own
  tumbler dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]}; run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the tests run under: one with a decimal comma, so that they can show that numbers
# ignore the process locale, and a Japanese and an American user's, under which the windows must
# look as they do in C.
wanted=()
for locale in de_DE en_US ja_JP; do
  if ! locale -a 2>/dev/null | grep -qi "^${locale}\.utf-\?8$"; then
    wanted+=("$locale")
  fi
done
if [ ${#wanted[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
  for locale in "${wanted[@]}"; do
    sed -i "s/^# *${locale}.UTF-8 UTF-8/${locale}.UTF-8 UTF-8/" /etc/locale.gen
  done
  locale-gen >/dev/null
fi
