#!/usr/bin/env bash
# Formats the project's C++ with its .clang-format (clang-format 14, as Debian 12 has it); with
# --check it changes nothing and fails on a file that is not formatted (tools/test.sh runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find platform services database ui tests tools bench fuzz -name '*.cpp' -o -name '*.h')
fi
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
