# Sourced by the scripts that run the test suite: run_suite BUILD [ctest options...]
# The end-to-end tests run the real programs against real X, sound and USB
# emulation side by side, and on a loaded machine one of their waits can run
# out. A test that fails is run once more, alone: if it passes then, it is
# named (a timing worth a look) and the suite passes; if it fails again, or
# many failed at once (something is broken, not slow), the suite fails.
run_suite() {
  local build=$1
  shift
  ctest --test-dir "$build" --output-on-failure "$@" && return 0
  local failed_list=$build/Testing/Temporary/LastTestsFailed.log
  [ -s "$failed_list" ] || return 1
  local failed
  failed=$(cut -d: -f2- "$failed_list" | paste -sd " ")
  local count
  count=$(wc -l <"$failed_list")
  if [ "$count" -gt 5 ]; then
    echo "suite: $count tests failed; not running them again"
    return 1
  fi
  # The second run starts each test's artifacts afresh: the first failure's
  # screenshots and output are kept beside them.
  local artifacts
  while IFS= read -r artifacts; do
    rm -rf "$artifacts-first-run"
    cp -r "$artifacts" "$artifacts-first-run"
  done < <(find "$build" -type d -name artifacts)
  echo "suite: running again, one at a time: $failed"
  ctest --test-dir "$build" --output-on-failure "$@" --rerun-failed -j1 || return 1
  echo "suite: passed; these failed beside the others and passed alone: $failed"
}
