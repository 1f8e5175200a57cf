#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the game and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target gallery
cd build/game
exec ./gallery
