#!/usr/bin/env bash
# Builds the Debian package from a build folder (default build/), unpacks it into a throw-away
# root and starts the installed program headless on a fresh home folder: it must find its
# language file and demonstration bases in share/tallybrook, keep its settings and log in
# ~/.config/tallybrook, copy the bases into ~/Documents/Tallybrook Data and open one.
#   tools/package.sh [BUILD]      leaves the .deb in BUILD/
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source tools/deps.sh
tb_ensure_packages "${TB_BUILD_PACKAGES[@]}"
tb_runtime_dir

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "$(nproc)" --target tallybrook english_language demo_bases program_icons
(cd "$build" && rm -f tallybrook_*.deb && cpack -G DEB > /dev/null)
deb=$(ls "$build"/tallybrook_*.deb)
echo "Package: $deb"
dpkg-deb -f "$deb" Depends

scratch=$(mktemp -d /tmp/tallybrook-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
mkdir -p "$scratch/home"
fail() { echo "PACKAGE CHECK FAILED: $*"; [ -f "$log" ] && sed 's/<[^>]*>/\n/g' "$log" | grep -v '^$' | tail -20; exit 1; }

desktop-file-validate "$scratch/root/usr/share/applications/tallybrook.desktop" || fail "the launcher entry is not valid"
for icon in scalable/apps/tallybrook.svg 48x48/apps/tallybrook.png 256x256/apps/tallybrook.png; do
  [ -s "$scratch/root/usr/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done

log="$scratch/home/.config/tallybrook/log.html"
work="$scratch/home/Documents/Tallybrook Data"
env -u U3_APP_DATA_PATH -u U3_DEVICE_DOCUMENT_PATH -u XDG_CONFIG_HOME HOME="$scratch/home" \
    QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/tallybrook" > "$scratch/out.txt" 2>&1 &
program=$!
for _ in $(seq 1 100); do
  grep -q '| Transactions:' "$log" 2>/dev/null && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$program" 2>/dev/null || { cat "$scratch/out.txt"; fail "the program ended by itself"; }
kill "$program"; wait "$program" 2>/dev/null || true

grep -q "Reading file: $work/demo2.qbk" "$log" || fail "the demonstration base was not opened from $work"
grep -q '| Transactions:' "$log" || fail "the base was not read"
grep -q "Can't open file" "$log" && fail "a file the program ships with was not found"
[ -f "$scratch/home/.config/tallybrook/tallybrook.ini" ] || fail "no settings in ~/.config/tallybrook"
for base in demo2.qbk demo_portuguese_pt.qbk demo_spanish_ar.qbk demo_turkish.qbk; do
  [ -f "$work/$base" ] || fail "$base was not copied into the work folder"
done
[ -z "$(find "$scratch/root" -newer "$deb" -type f)" ] || fail "the program wrote into its installed folders"
echo "The installed program started, found its files and opened $work/demo2.qbk"
