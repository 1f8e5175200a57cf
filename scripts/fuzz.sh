#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) in
# build-quality and runs each one for a bounded time on its seed corpus.
#
#   bash scripts/fuzz.sh          # CI smoke run: 30 s per target
#   bash scripts/fuzz.sh 3600     # a longer run: 1 h per target
#
# The corpus grows in build-quality/fuzz-corpus/<target> and is kept between
# runs; the seeds are written afresh every time. A crash, a read past the
# input or a broken property stops the run with the failing input saved as
# build-quality/fuzz-artifacts/<target>/crash-*, and the script fails.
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

# Each target with the dictionary it uses and the function that writes its seeds.
fuzzers=(board_record_fuzzer)
cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]}"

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

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for fuzzer in "${fuzzers[@]}"; do
  corpus=$build/fuzz-corpus/$fuzzer
  artifacts=$build/fuzz-artifacts/$fuzzer
  mkdir -p "$corpus" "$artifacts"
  "seed_$fuzzer" "$corpus"
  echo "fuzz: $fuzzer for ${seconds} s"
  # -timeout: one input taking over 5 s counts as a hang; -rss_limit_mb bounds
  # memory; -print_final_stats gives the figures for the log.
  "$build/fuzz/$fuzzer" "$corpus" \
    -dict="$root/fuzz/${fuzzer%_fuzzer}.dict" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$build/fuzz-$fuzzer.log" || {
      tail -n 60 "$build/fuzz-$fuzzer.log"
      echo "fuzz: $fuzzer FAILED (input saved in $artifacts)"
      exit 1
    }
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$build/fuzz-$fuzzer.log" || true
  echo "fuzz: $fuzzer passed"
done
