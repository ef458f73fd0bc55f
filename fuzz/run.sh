#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz, replays the seed
# corpus and the saved findings of each target, then fuzzes every target at once for a while.
#
#   fuzz/run.sh                 # replay, then 25 s per target (what CI runs)
#   fuzz/run.sh 900 4           # 15 minutes per target, 4 processes each
#
# New inputs collect in build-fuzz/corpus/<target>/; a crash, hang or sanitizer report is saved in
# build-fuzz/artifacts/<target>/ and makes the script fail. Copy it to fuzz/regressions/<target>/
# once it is fixed, with a test in the normal suite.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
processes=${2:-1}
build=build-fuzz
targets=(base langfile inifile money csv)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_FUZZ=ON -DTB_GUI=OFF \
  -DTB_TESTS=OFF -DTB_WERROR=ON > /dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

bin=$build/bin
seeds=$build/fuzz/seeds
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1

for target in "${targets[@]}"; do
  inputs=("$seeds/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  echo "Replaying the corpus of $target"
  "$bin/${target}_fuzzer" -runs=0 "${inputs[@]}" > "$build/replay-$target.log" 2>&1 ||
    { tail -n 40 "$build/replay-$target.log"; echo "Replay of $target failed"; exit 1; }
done

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  for ((i = 0; i < processes; i++)); do
    "$bin/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target/" "$build/corpus/$target" "$seeds/$target" \
      > "$build/fuzz-$target-$i.log" 2>&1 &
    pids+=($!)
  done
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done

for target in "${targets[@]}"; do
  runs=$(awk '/stat::number_of_executed_units/ {sum += $2} END {print sum + 0}' "$build"/fuzz-"$target"-*.log)
  echo "$target: $runs executions in ${seconds} s x $processes"
done
if [ "$failed" -ne 0 ]; then
  for log in "$build"/fuzz-*.log; do
    grep -q -E "ERROR|SUMMARY|fuzz property" "$log" && { echo "== $log"; grep -A 30 -E "ERROR|fuzz property" "$log" | head -n 40; }
  done
  echo "Fuzzing found a fault: see $build/artifacts/"
  exit 1
fi
