#!/usr/bin/env bash
# Sanitizer suites:
#  - build-asan: the whole project and its tests with AddressSanitizer +
#    UndefinedBehaviorSanitizer (g++), and the whole suite run under them,
#    the end-to-end tests included;
#  - build-tsan: the whole project with ThreadSanitizer (clang, which also
#    keeps the project's warnings clean under a second compiler), and the
#    threaded tests run under it: CTest labels "reader"
#    (background reader) and "probe" (boardprobe and its event thread).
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
# Suppressions (sanitizers/*.supp) cover third-party libraries only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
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

# True when a report holds nothing but indirect leaks whose allocation stacks
# lie wholly in libraries unloaded before the leak check ("<unknown module>").
# Suppressions cannot name such a library, and the project dlopens nothing:
# these are Mesa's swrast driver, which libGLX_mesa unloads when Allegro
# closes the display at exit, leaving a few blocks that only point at each
# other (the rest of Mesa's leak is in sanitizers/lsan.supp).
only_unloaded_library_leaks() {
  awk '
    /ERROR: / && !/ERROR: LeakSanitizer: detected memory leaks/ { other = 1 }
    /runtime error:/ || /^Direct leak of/ { other = 1 }
    /^Indirect leak of/ { leaks++ }
    /^ *#[1-9][0-9]* / && !/\(<unknown module>\)/ { other = 1 }
    END { exit !(leaks > 0 && !other) }
  ' "$1"
}

# Fails when any instrumented process left a report in the build tree.
check_reports() {
  local build=$1 name=$2
  local reports=() failing=0 unloaded=0
  mapfile -t reports < <(find "$build" -name "$report_name.*" -type f)
  for report in "${reports[@]}"; do
    if only_unloaded_library_leaks "$report"; then
      unloaded=$((unloaded + 1))
      continue
    fi
    echo "===== $report"
    cat "$report"
    failing=$((failing + 1))
  done
  [ "$unloaded" -eq 0 ] ||
    echo "sanitizers: $name: $unloaded report(s) of indirect leaks inside unloaded libraries set aside"
  if [ "$failing" -gt 0 ]; then
    echo "sanitizers: $name FAILED: $failing report(s) above"
    return 1
  fi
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
  # instead, after the check above has set aside what suppressions cannot
  # name, and a test that expects a program to end with status 0 is judged
  # on the program alone.
  export ASAN_OPTIONS="verify_asan_link_order=0:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$report_name$(suppressions asan)"
  export LSAN_OPTIONS="exitcode=0:print_suppressions=0$(suppressions lsan)"
  export UBSAN_OPTIONS="abort_on_error=1:halt_on_error=1:print_stacktrace=1:log_path=$report_name$(suppressions ubsan)"
  # The build runs instrumented programs too (asset generator, test discovery).
  cmake --build "$build" -j"$jobs" || return 1
  local status=0
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 --no-tests=error || status=$?
  check_reports "$build" "AddressSanitizer + UBSan" || status=1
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
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 --no-tests=error \
    -L '^(reader|probe)$' || status=$?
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
