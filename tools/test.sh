#!/usr/bin/env bash
# Builds Tallybrook and runs every test, three times over: the normal build (and its Debian
# package, installed into a throw-away root and started); the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer; and the fuzz targets (their corpus replayed, then each fuzzed
# for TB_FUZZ_SECONDS, 25 by default). On a fresh Debian 12 machine it first
# installs what is missing. Under CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tb_ensure_packages "${TB_BUILD_PACKAGES[@]}"
tb_runtime_dir

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

# Builds in the folder with the extra options and runs its tests.
build_and_test() {
  local build=$1
  shift
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_WERROR=$werror "$@" > /dev/null
  cmake --build "$build" -j "$jobs"
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "== Every source is in a CMakeLists.txt and formatted"
tools/check-sources.sh
tools/format.sh --check

echo "== The tests"
build_and_test build

echo "== The Debian package, installed into a throw-away root and started"
tools/package.sh build

echo "== The tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  build_and_test build-asan -DTB_SANITIZE=ON
)

echo "== Fuzzing"
fuzz/run.sh "${TB_FUZZ_SECONDS:-25}"
