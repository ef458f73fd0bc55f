#!/usr/bin/env bash
# Builds Tallybrook and runs every test. On a fresh Debian 12 machine it first installs what is
# missing. Under CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tb_ensure_packages "${TB_BUILD_PACKAGES[@]}"
tb_runtime_dir

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_WERROR=$werror > /dev/null
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600)
