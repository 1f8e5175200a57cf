#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format 14 and the committed
# .clang-format.
#
#   bash scripts/format.sh                 # formats every tracked .cpp and .h in place
#   bash scripts/format.sh --check         # changes nothing; lists the files that
#                                          # would change and fails if there are any
#   bash scripts/format.sh [--check] FILE...   # only these files
#
# Another clang-format than 14 lays the same config out differently, so it
# is refused (CLANG_FORMAT names the binary to use).
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
case "${1:-}" in
  -*) echo "usage: format.sh [--check] [FILE...]" >&2; exit 2 ;;
esac

clang_format=${CLANG_FORMAT:-clang-format}
if ! version=$("$clang_format" --version 2>/dev/null); then
  echo "format: $clang_format not found (Debian package clang-format, scripts/install-deps.sh)" >&2
  exit 2
fi
if ! grep -qE 'version 14\.' <<<"$version"; then
  echo "format: clang-format 14 is needed, found: $version" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no files"
  exit 2
fi

if ! $check; then
  printf '%s\n' "${files[@]}" | xargs -n 50 "$clang_format" -i --style=file
  echo "format: ${#files[@]} files formatted"
  exit 0
fi

unformatted=()
for file in "${files[@]}"; do
  if ! "$clang_format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}"
  echo "format: ${#unformatted[@]} of ${#files[@]} files are not formatted (bash scripts/format.sh)"
  exit 1
fi
echo "format: ${#files[@]} files checked, none would change"
