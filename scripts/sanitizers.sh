#!/usr/bin/env bash
# Sanitizer suites:
#  - build-asan: the whole project and its tests with AddressSanitizer +
#    UndefinedBehaviorSanitizer (g++), and the whole suite run under them,
#    the end-to-end tests included;
#  - build-tsan: the whole project with ThreadSanitizer (clang, which also
#    keeps the project's warnings clean under a second compiler), and the
#    threaded tests run under it: CTest labels "reader"
#    (background reader), "probe" (boardprobe and its event thread) and
#    "scores" (the arcade's score keeper and writers).
#
#   bash scripts/sanitizers.sh          # both suites
#   bash scripts/sanitizers.sh asan     # one of them: asan | tsan
#
# Every instrumented process - test programs and the programs they start
# (gallery, boardprobe, boardsim) - writes its reports to a file
# sanitizer-report.<pid> in its working directory; any such file in the
# build tree fails the suite even when the test that started the process
# passed, and the reports are printed. The name holds no '/' on purpose:
# for a path with directories the runtimes call stat and mkdir while they
# start, ahead of the umockdev preload's own start, which then crashes (ASan)
# or stops emulating (TSan).
# Suppressions (sanitizers/*.supp) cover third-party libraries only. After
# the AddressSanitizer suite, a program with a leak planted on purpose shows
# that the leak check still reports a leak of the project's own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/build-jobs.sh
source scripts/run-suite.sh
jobs=$build_jobs
[ $# -gt 0 ] || set -- asan tsan
suites=("$@")

bash scripts/install-deps.sh

# suppressions=<file> for a sanitizer when the project has a file for it.
suppressions() {
  local file=$root/sanitizers/$1.supp
  [ -f "$file" ] && printf ':suppressions=%s' "$file"
  return 0
}

report_name=sanitizer-report

# Fails when any instrumented process left a report under the folder, and
# prints the reports. Nothing is set aside here: what third-party libraries
# leave is for the suppressions to name, and leak-checked programs keep
# Mesa's driver loaded so that they can (sanitizers/keep_gl_driver_loaded.cpp).
check_reports() {
  local dir=$1 name=$2
  local reports=()
  mapfile -t reports < <(find "$dir" -name "$report_name.*" -type f)
  [ ${#reports[@]} -gt 0 ] || return 0
  for report in "${reports[@]}"; do
    echo "===== $report"
    cat "$report"
  done
  if grep -q -F '(<unknown module>)' "${reports[@]}"; then
    echo "sanitizers: $name: '<unknown module>' frames are in a library unloaded before the" \
      "check, which suppressions cannot name (see sanitizers/keep_gl_driver_loaded.cpp)"
  fi
  echo "sanitizers: $name FAILED: ${#reports[@]} report(s) above"
  return 1
}

# Shows that the leak check still bites, with the options the suite ran
# with: tests/leak_check's program opens and closes a display as gallery does
# (Mesa's driver in the process) and must pass the check; with --leak it also
# loses a block of its own, and must fail it with that block the only one
# reported.
prove_leak_check() {
  local build=$1 proof=$1/leak-check-proof
  local program=$build/tests/leak_check/planted_leak
  cmake --build "$build" --target planted_leak >/dev/null || return 1
  rm -rf "$proof"
  mkdir -p "$proof/display-only" "$proof/planted"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$proof/display" 2>"$proof/xvfb.log" &
  local xvfb=$! status=0
  for _ in $(seq 300); do
    [ -s "$proof/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$proof/display" ]; then
    echo "sanitizers: leak check proof: Xvfb did not start"
    cat "$proof/xvfb.log"
    status=1
  else
    local display=":$(cat "$proof/display")"
    (cd "$proof/display-only" && DISPLAY=$display timeout 60 "$program") &&
      (cd "$proof/planted" && DISPLAY=$display timeout 60 "$program" --leak) || {
        echo "sanitizers: leak check proof: $program failed"
        status=1
      }
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  [ "$status" -eq 0 ] || return 1

  if ! check_reports "$proof/display-only" "display alone" >"$proof/display-only.txt"; then
    cat "$proof/display-only.txt"
    echo "sanitizers: leak check proof FAILED: a display alone was reported"
    return 1
  fi
  if check_reports "$proof/planted" "planted leak" >"$proof/planted.txt"; then
    echo "sanitizers: leak check proof FAILED: the planted leak passed the check"
    return 1
  fi
  if ! grep -q ' in plantLeak ' "$proof/planted.txt" ||
     [ "$(grep -c -E '^(Direct|Indirect) leak of' "$proof/planted.txt")" -ne 1 ]; then
    cat "$proof/planted.txt"
    echo "sanitizers: leak check proof FAILED: not the planted leak alone reported"
    return 1
  fi
  rm -rf "$proof"
  echo "sanitizers: leak check proof: a planted leak fails the check, Mesa's blocks do not"
}

run_asan() {
  local build=$root/build-asan
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON \
    -DGALLERY_SANITIZE=address,undefined >/dev/null || return 1
  find "$build" -name "$report_name.*" -type f -delete
  # verify_asan_link_order=0: the umockdev preload comes ahead of the ASan
  # runtime in the emulated board's children, which ASan would refuse.
  # Errors abort the process (a test sees it crash). A leak report does not
  # change the exit status (LSan exitcode=0): the report file fails the suite
  # instead, and a test that expects a program to end with status 0 is judged
  # on the program alone.
  export ASAN_OPTIONS="verify_asan_link_order=0:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$report_name$(suppressions asan)"
  export LSAN_OPTIONS="exitcode=0:print_suppressions=0$(suppressions lsan)"
  export UBSAN_OPTIONS="abort_on_error=1:halt_on_error=1:print_stacktrace=1:log_path=$report_name$(suppressions ubsan)"
  # The build runs instrumented programs too (asset generator, test discovery).
  cmake --build "$build" -j"$jobs" || return 1
  local status=0
  run_suite "$build" -j"$jobs" --timeout 900 --no-tests=error || status=$?
  check_reports "$build" "AddressSanitizer + UBSan" || status=1
  prove_leak_check "$build" || status=1
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
  return "$status"
}

run_tsan() {
  local build=$root/build-tsan
  cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON -DGALLERY_SANITIZE=thread >/dev/null || return 1
  find "$build" -name "$report_name.*" -type f -delete
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$report_name$(suppressions tsan)"
  cmake --build "$build" -j"$jobs" || return 1
  local status=0
  run_suite "$build" -j"$jobs" --timeout 900 --no-tests=error \
    -L '^(reader|probe|scores)$' || status=$?
  check_reports "$build" "ThreadSanitizer" || status=1
  unset TSAN_OPTIONS
  return "$status"
}

# The suites run inside `||`, where set -e does not act: each step of a
# suite returns on failure by itself.
failed=()
for suite in "${suites[@]}"; do
  case $suite in
    asan) run_asan || failed+=(asan) ;;
    tsan) run_tsan || failed+=(tsan) ;;
    *) echo "sanitizers: unknown suite '$suite' (asan | tsan)"; exit 2 ;;
  esac
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitizers: FAILED: ${failed[*]}"
  exit 1
fi
echo "sanitizers: passed (${suites[*]})"
