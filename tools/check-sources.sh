#!/usr/bin/env bash
# Fails when a C++ source is built by no CMakeLists.txt in its folder or above: the lists are
# explicit, so a test file left out of them would silently never run.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  stem=$(basename "$file" .cpp)
  found=0
  while :; do
    if [ -f "$dir/CMakeLists.txt" ] && grep -qw -- "$stem" "$dir/CMakeLists.txt"; then
      found=1
      break
    fi
    [ "$dir" = . ] && break
    dir=$(dirname "$dir")
  done
  if [ "$found" = 0 ]; then
    echo "built by no CMakeLists.txt: $file"
    missing=1
  fi
done < <(git ls-files '*.cpp')
exit "$missing"
