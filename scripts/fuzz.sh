#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) in
# build-quality and runs each one for a bounded time on its seed corpus.
#
#   bash scripts/fuzz.sh          # CI smoke run: 30 s per target
#   bash scripts/fuzz.sh 3600     # a longer run: 1 h per target
#
# The corpus grows in build-quality/fuzz-corpus/<target> and is kept between
# runs; the seeds are written afresh every time. The targets run side by
# side, one per core. A crash, a read past the input or a broken property
# stops that target with the failing input saved as
# build-quality/fuzz-artifacts/<target>/crash-*, and the script fails once
# the others are done.
# Replay one:  build-quality/fuzz/<target> <that file>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-30}
build=$root/build-quality

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON \
  -DGALLERY_FUZZ=ON -DGALLERY_SANITIZE=address,undefined >/dev/null

# Each target has a function that writes its seeds, and may have a
# dictionary fuzz/<name without _fuzzer>.dict.
fuzzers=(board_record_fuzzer record_format_fuzzer control_request_fuzzer control_command_fuzzer
  capture_replay_fuzzer)
source scripts/build-jobs.sh
cmake --build "$build" -j"$build_jobs" --target "${fuzzers[@]}"

seed_board_record_fuzzer() {
  local dir=$1
  printf '+012.34 -056.78 +999.99 TT' >"$dir/seed-record"
  printf '%s' '-999.99 -999.99 -999.99 FF' >"$dir/seed-extremes"
  printf '%s' '-000.00 +000.00 +000.00 FT' >"$dir/seed-minus-zero"
  printf '+ 00.0A  002.25 x003.75 tt' >"$dir/seed-non-digits"
  printf '+012.34 -056.78 +000.0' >"$dir/seed-short"
  printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$dir/seed-nothing-yet"
  # The game's 64-byte buffer: a record followed by what an earlier answer left.
  { printf '+001.00 +002.00 +003.00 TF'; head -c 38 /dev/zero; } >"$dir/seed-game-buffer"
}

# Three little-endian doubles and a flags byte.
seed_record_format_fuzzer() {
  local dir=$1
  # 12.34, -56.78, 0.0, both flags
  printf '\xae\x47\xe1\x7a\x14\xae\x28\x40\x0a\xd7\xa3\x70\x3d\x64\x4c\xc0\0\0\0\0\0\0\0\0\x03' \
    >"$dir/seed-angles"
  # 999.995 (rounds past the top), -0.004 (rounds to +0), NaN
  printf '\x3d\x0a\xd7\xa3\xf0\x3f\x8f\x40\xfc\xa9\xf1\xd2\x4d\x62\x70\xbf\0\0\0\0\0\0\xf8\x7f\x01' \
    >"$dir/seed-edges"
}

# Setup packet, mode, short length, is-a-board, record.
seed_control_request_fuzzer() {
  local dir=$1
  printf '\xc0\x7b\0\0\0\0\x1a\0\0\0\x01+012.34 -056.78 +000.00 TT' >"$dir/seed-vendor-request"
  printf '\xc0\x7b\0\0\0\0\x08\0\x02\x05\x01+012.34 -056.78 +000.00 TT' >"$dir/seed-short-answer"
  printf '\x80\x06\0\x01\0\0\x12\0\0\0\x01' >"$dir/seed-get-descriptor"
  printf '\xc0\x7b\0\0\0\0\xff\xff\0\0\0' >"$dir/seed-not-a-board"
}

seed_control_command_fuzzer() {
  local dir=$1
  printf 'aim 10 -5\nshot on\nfire on\nfire off\n' >"$dir/seed-aim-fire"
  printf 'record +012.34 -056.78 +000.00 TT\n# comment\n\n  answer short 8  \r\n' >"$dir/seed-record"
  printf 'delay 100\nunplug\nplug\nanswer none\nanswer normal\n' >"$dir/seed-plug"
  printf 'device 2\nclaim busy\ndriver usbhid\ndriver-query fail\ndetach fail\ndevice 1\n' \
    >"$dir/seed-faults"
  printf 'aim x y\nfire maybe\ndevice 9\nrecord short\nbogus\n' >"$dir/seed-refused"
}

seed_capture_replay_fuzzer() {
  local dir=$1
  local header='time_s,outcome,bytes,latency_ms,yaw,pitch,roll,shot,fire'
  printf '%s\n0.001,answer,26,0.8,1.00,-2.00,0.50,0,1\n0.007,short,10,0.6,,,,,\n' "$header" >"$dir/seed-answers"
  printf '%s\n0.5,timeout,0,500.1,,,,,\n0.51,stall,0,0.4,,,,,\n0.52,rejected,26,0.5,,,,,\n0.6,gone,0,0.3,,,,,\n' \
    "$header" >"$dir/seed-faults"
  printf '%s\r\n0.010,answer,26,150.2,999.99,-999.99,0,1,1\r\n' "$header" >"$dir/seed-late-crlf"
  printf '%s\n0.02,answer,26,0.5,1,2\n' "$header" >"$dir/seed-malformed"
}

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The targets run side by side, as many at a time as there are cores, each
# for its own time on a core of its own (libFuzzer uses one).
declare -A running=()  # pid -> target
failed=()
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local fuzzer=${running[$pid]}
  unset "running[$pid]"
  if [ "$status" -eq 0 ]; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$build/fuzz-$fuzzer.log" || true
    echo "fuzz: $fuzzer passed"
  else
    tail -n 60 "$build/fuzz-$fuzzer.log"
    echo "fuzz: $fuzzer FAILED (input saved in $build/fuzz-artifacts/$fuzzer)"
    failed+=("$fuzzer")
  fi
}

slots=$(nproc)
for fuzzer in "${fuzzers[@]}"; do
  [ ${#running[@]} -lt "$slots" ] || finish_one
  corpus=$build/fuzz-corpus/$fuzzer
  artifacts=$build/fuzz-artifacts/$fuzzer
  mkdir -p "$corpus" "$artifacts"
  "seed_$fuzzer" "$corpus"
  echo "fuzz: $fuzzer for ${seconds} s"
  # -timeout: one input taking over 5 s counts as a hang; -rss_limit_mb bounds
  # memory; -print_final_stats gives the figures for the log.
  dict=()
  [ -f "$root/fuzz/${fuzzer%_fuzzer}.dict" ] && dict=(-dict="$root/fuzz/${fuzzer%_fuzzer}.dict")
  "$build/fuzz/$fuzzer" "$corpus" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$build/fuzz-$fuzzer.log" &
  running[$!]=$fuzzer
done
while [ ${#running[@]} -gt 0 ]; do
  finish_one
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
