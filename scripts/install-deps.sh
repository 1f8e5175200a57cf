#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing need;
# with the argument `package`, also what building and checking the Debian
# package needs (its own build dependencies are in debian/control).
# Safe to run again; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libusb-1.0-0-dev
  libevdev-dev  # boardpointer: the uinput device, through libevdev
  libcli11-dev libglib2.0-dev
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev
  libpulse-dev  # the game's sounds
  fonts-wine
  libumockdev-dev libumockdev0 umockdev
  udev libinput-tools  # the tests: udev and libinput read boardpointer's emulated device
  libgtest-dev libbenchmark-dev
  xvfb x11-apps xdotool imagemagick libx11-dev libxi-dev liballegro-dialog5-dev libxtst-dev libpng-dev
  clang libclang-rt-14-dev clang-tidy clang-format
  x11-utils procps
  pulseaudio pulseaudio-utils  # the sound tests: a private server with a null sink, parec
  libgl1-mesa-dri  # Mesa's software GL driver, which sanitizer builds keep loaded
  nlohmann-json3-dev libxml2-utils  # boardcheck: JSON summary; its tests: xmllint for the plot
  libsqlite3-dev  # the arcade's high scores and kept matches
  scdoc
)
if [ "${1:-}" = package ]; then
  packages+=(dpkg-dev debhelper lintian desktop-file-utils appstream man-db)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

# apt's own output (a few lines for every package) goes to a log, shown only
# when it fails. env: sudo does not pass DEBIAN_FRONTEND on.
echo "install-deps: installing ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Use-Pty=0)
if ! { "${apt[@]}" update && "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1 </dev/null; then
  cat "$log"
  echo "install-deps: apt-get failed (its output above)"
  exit 1
fi
echo "install-deps: installed ${#missing[@]} package(s)"
