#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the game and plays its arcade: with the board
# when one is plugged in, otherwise with the mouse on the software board
# (boardsim --follow-mouse, which emulates the board under the game).
set -euo pipefail
cd "$(dirname "$0")/.."

# True when the kernel lists a USB device 16c0:05dc.
board_attached() {
  local device
  for device in /sys/bus/usb/devices/*; do
    [ "$(cat "$device/idVendor" 2>/dev/null)" = 16c0 ] &&
      [ "$(cat "$device/idProduct" 2>/dev/null)" = 05dc ] && return 0
  done
  return 1
}

bash scripts/install-deps.sh play
source scripts/build-jobs.sh
source scripts/build-options.sh
# The tests' tools are test.sh's to install: without them the tests are left
# out, unless test.sh has set the build up with them already.
grep -qx 'GALLERY_TESTS:BOOL=ON' build/CMakeCache.txt 2>/dev/null || build_options+=(-DGALLERY_TESTS=OFF)
cmake -S . -B build "${build_options[@]}"
# Every program, so that the README's next steps (boardprobe, boardcheck)
# run as written; the tests are left to test.sh.
cmake --build build -j"$build_jobs" --target gallery boardprobe boardcheck boardsim boardpointer
if board_attached; then
  cd build/game
  exec ./gallery --arcade
fi
echo "No board attached: playing with the mouse (software board)."
cd build/game
exec ../emulator/boardsim --follow-mouse -- ./gallery --arcade
