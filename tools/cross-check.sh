#!/usr/bin/env bash
# Compiles the host's Windows-only files with the mingw-w64 cross compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
files=(host/platform/*_win.cpp host/bridge/*_win.cpp host/media/*_win.cpp)
[ ${#files[@]} -eq 0 ] && { echo "cross-check: no Windows files"; exit 0; }
out=$(mktemp -d)
for f in "${files[@]}"; do
  x86_64-w64-mingw32-g++ -std=c++20 -Wall -Wextra -Werror -I. -c "$f" -o "$out/$(basename "$f").o"
done
echo "cross-check: ${#files[@]} Windows files compiled"
rm -rf "$out"
