#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything with warnings as errors
# and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON
source scripts/build-jobs.sh
cmake --build build -j"$build_jobs"
ctest --test-dir build --output-on-failure -j"$build_jobs" --timeout 600
