#!/usr/bin/env bash
# Builds the benchmark in release mode and runs it: our base file against SQLite and against
# reading the file once, at 10,000, 100,000 and 1,000,000 transactions (a few minutes). Arguments
# go to the benchmark, for example: tools/bench.sh --sizes 10000 --runs 3
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tb_ensure_packages "${TB_BUILD_PACKAGES[@]}"

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTB_GUI=OFF -DTB_TESTS=OFF > /dev/null
cmake --build build-bench -j "$(nproc)" --target basefile_bench
exec build-bench/bin/basefile_bench "$@"
