#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine (run as root). Only missing
# packages are installed, so a second run is quick and needs no network.
set -euo pipefail

packages=(
  # build
  cmake ninja-build make python3 g++ clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  # libraries for the tools and tests
  nlohmann-json3-dev googletest libgtest-dev libbenchmark-dev
  # Windows runtime for the tests (the harness checks its processes with ps)
  wine64 fonts-wine xvfb xauth x11-utils xdotool procps
  # a private sound server for the mixer tests
  pulseaudio
  # pictures: icons, screenshots, contact sheets
  imagemagick icoutils librsvg2-bin fonts-dejavu-core fontconfig
  # the help file (chmcmd), its listing in the tests (enum_chmLib, extract_chmLib), the
  # installer (makensis) and the portable zip
  fp-utils libchm-bin nsis zip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run this as root (or: sudo apt-get install ${missing[*]})" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
