#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything with warnings as errors
# and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
source scripts/build-jobs.sh
source scripts/build-options.sh
source scripts/run-suite.sh
cmake -S . -B build "${build_options[@]}" -DGALLERY_TESTS=ON
cmake --build build -j"$build_jobs"
run_suite build -j"$build_jobs" --timeout 600
