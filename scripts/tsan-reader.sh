#!/usr/bin/env bash
# Builds the background reader's tests with ThreadSanitizer (clang) in
# build-tsan-reader/ and runs them; any report fails the run.
#
#   bash scripts/tsan-reader.sh [extra ctest arguments, e.g. --repeat until-fail:5]
#
# The tests run in-process under the umockdev preload (ctest sets
# LD_PRELOAD), with the TSan runtime linked into the test binary.
# TSAN_OPTIONS has no log_path: with the umockdev preload, a log file makes
# TSan start the process with an empty environment (no LD_PRELOAD, no
# UMOCKDEV_DIR), so reports go to stderr, which ctest keeps in its log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-tsan-reader
log=$build/tsan-reader.log

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON -DGALLERY_SANITIZE=thread >/dev/null
cmake --build "$build" -j"$(nproc)" --target reader_tests

# Suppressions cover third-party libraries only (see the file's comments).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/reader/tsan.supp"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 --no-tests=error \
  -L reader --output-log "$log" "$@" || status=$?

if grep -q "ThreadSanitizer" "$log"; then
  grep -B2 -A40 "WARNING: ThreadSanitizer\|ERROR: ThreadSanitizer" "$log" || true
  echo "tsan-reader: FAILED: ThreadSanitizer reported (log: $log)"
  exit 1
fi
[ "$status" -eq 0 ] && echo "tsan-reader: passed, no report"
exit "$status"
