#!/usr/bin/env bash
# Runs clang-tidy (checks and reasons in .clang-tidy) on the project's own
# sources: board/, aim/, colour/, command_line/, keyfile/, scores/, game/, probe/, check/, pointer/, emulator/, process/, signals/, assets/generator/ and fuzz/.
# Tests and third-party code are left out. Any finding fails the script.
# Before that, scripts/format.sh --check holds every C++ file of the tree
# to the committed .clang-format.
# Uses the clang build in build-quality (shared with scripts/fuzz.sh) for
# its compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-quality

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_WERROR=ON \
  -DGALLERY_FUZZ=ON -DGALLERY_SANITIZE=address,undefined >/dev/null

mapfile -t sources < <(git ls-files -- 'board/*.cpp' 'aim/*.cpp' 'colour/*.cpp' 'command_line/*.cpp' 'keyfile/*.cpp' 'scores/*.cpp' 'game/*.cpp' 'probe/*.cpp' 'check/*.cpp' \
  'pointer/*.cpp' 'emulator/*.cpp' 'process/*.cpp' 'signals/*.cpp' 'assets/generator/*.cpp' 'fuzz/*.cpp')
if [ ${#sources[@]} -eq 0 ]; then
  echo "tidy: no sources found"
  exit 1
fi

# The layout first: every C++ file as the committed .clang-format lays it out.
if ! bash scripts/format.sh --check; then
  echo "tidy: FAILED (run bash scripts/format.sh to lay these files out)"
  exit 1
fi

echo "tidy: ${#sources[@]} files"
# Headers count only when they belong to the same folders of this checkout.
header_filter="^$root/(board|aim|colour|command_line|keyfile|scores|game|probe|check|pointer|emulator|process|signals|owners|assets/generator|fuzz)/"
# clang-tidy counts the warnings it hid in system headers on stderr; that
# count is noise here.
set +o pipefail
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --header-filter="$header_filter" 2>&1 |
  { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
status=${PIPESTATUS[1]}
set -o pipefail
if [ "$status" -ne 0 ]; then
  echo "tidy: FAILED (findings above)"
  exit 1
fi
echo "tidy: clean"
