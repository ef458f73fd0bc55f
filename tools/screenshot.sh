#!/usr/bin/env bash
# Saves a picture of Tallybrook under a virtual X screen (Xvfb, 1280 x 900).
#   tools/screenshot.sh OUT.png              the program's screen, a few seconds after its start
#   tools/screenshot.sh OUT.png FORM         one form (or the skin picture ImgLines) by name
#   tools/screenshot.sh --list               the names FORM may take
# Builds what it needs in build/ first (TB_BUILD_DIR chooses another folder).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
tb_ensure_packages "${TB_BUILD_PACKAGES[@]}" imagemagick
tb_runtime_dir

build=${TB_BUILD_DIR:-build}
screen="-screen 0 1280x900x24"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

if [ "${1:-}" = "--list" ]; then
  cmake --build "$build" -j "$(nproc)" --target formshot > /dev/null
  exec "$build/bin/formshot" --list
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/screenshot.sh OUT.png [FORM] | tools/screenshot.sh --list" >&2
  exit 2
fi
out=$(realpath -m "$1")

if [ $# -eq 2 ]; then
  cmake --build "$build" -j "$(nproc)" --target formshot > /dev/null
  exec xvfb-run -a -s "$screen" "$build/bin/formshot" "$2" "$out"
fi

cmake --build "$build" -j "$(nproc)" --target tallybrook > /dev/null
# The program runs until the picture is taken; the screen is grabbed as X shows it.
xvfb-run -a -s "$screen" bash -c '
  "$1" & program=$!
  sleep "${TB_SCREENSHOT_DELAY:-3}"
  /usr/bin/import -window root "$2"
  kill "$program"
' _ "$build/bin/tallybrook" "$out"
