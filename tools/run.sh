#!/usr/bin/env bash
# Builds Tallybrook and starts it. On a fresh Debian 12 machine it first installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tb_ensure_packages "${TB_BUILD_PACKAGES[@]}"
tb_runtime_dir

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target tallybrook
exec build/bin/tallybrook "$@"
