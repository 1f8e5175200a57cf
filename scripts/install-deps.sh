#!/usr/bin/env bash
# Installs the Debian packages that the tree needs, by what is to be done:
#
#   bash scripts/install-deps.sh play      # building and running the programs
#   bash scripts/install-deps.sh           # that and testing: the suite, the
#                                          # quality checks (the default)
#   bash scripts/install-deps.sh package   # that and building and checking the
#                                          # Debian packages (their own build
#                                          # dependencies are in debian/control)
#
# Safe to run again; uses sudo when not run as root.
set -euo pipefail

# Building and running: the libraries the programs link, the emulated board
# that the software board runs on, the font, the man pages' tool.
packages=(
  build-essential cmake pkg-config git
  libusb-1.0-0-dev
  libevdev-dev  # boardpointer: the uinput device, through libevdev
  libcli11-dev libglib2.0-dev
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev liballegro-dialog5-dev
  libpulse-dev  # the game's sounds
  fonts-wine
  libumockdev-dev libumockdev0 umockdev  # boardsim, the software board
  libx11-dev libxi-dev libxtst-dev libxrandr-dev libpng-dev
  libgl1-mesa-dri  # Mesa's GL drivers, the software one included
  nlohmann-json3-dev  # boardcheck's JSON summary, the arcade's scores
  libsqlite3-dev  # the arcade's high scores and kept matches
  scdoc
)
kind=${1:-test}
case $kind in
  play) ;;
  test | package)
    packages+=(
      udev libinput-tools  # udev and libinput read boardpointer's emulated device
      libgtest-dev libbenchmark-dev
      xvfb x11-apps xdotool imagemagick x11-utils procps
      clang libclang-rt-14-dev clang-tidy clang-format
      pulseaudio pulseaudio-utils  # the sound tests: a private server with a null sink, parec
      libxml2-utils  # boardcheck's tests: xmllint for the plot
      libxfixes-dev  # the game's tests: which cursor the X server shows
      man-db usbutils  # the man pages' test renders them and finds lsusb(8)
    )
    ;;
  *)
    echo "install-deps: unknown kind $kind (play, test or package)" >&2
    exit 2
    ;;
esac
if [ "$kind" = package ]; then
  packages+=(dpkg-dev debhelper lintian desktop-file-utils appstream)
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
