#!/usr/bin/env bash
# The load of a cartridge with 64 MB of sprites from a ZIP: the time from the program's start to its first
# screen against the time zlib alone takes to inflate the archive's members, and the peak resident memory
# against the ROM size. Runs each measure a number of times (default 3) and prints the best and the median.
# Needs the build: cmake --build build --target vorn demo_roms cart_zip first_screen_probe
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build}
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

written=$("$build/cart_zip" write "$work" "$build/demo/roms")
echo "$written"
rom_bytes=$(echo "$written" | sed 's/.* members, \([0-9]*\) bytes of ROM.*/\1/')

best_median() { sort -n | awk '{v[NR] = $1} END {printf "best %.1f median %.1f", v[1], v[int((NR + 1) / 2)]}'; }

inflate=() screen=() rss=()
for _ in $(seq "$runs"); do
    inflate+=("$("$build/cart_zip" inflate "$work/garoup.zip" | sed 's/.*: \([0-9.]*\) ms/\1/')")
    # The probe ends the program at its first picture; no display or sound device is needed.
    line=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_PRELOAD="$build/first_screen_probe.so" \
        "$build/vorn" garoup -rompath "$work" -window 2>&1 >/dev/null | grep 'first screen')
    screen+=("$(echo "$line" | sed 's/first screen: \([0-9.]*\) ms.*/\1/')")
    rss+=("$(echo "$line" | sed 's/.*peak RSS \([0-9]*\) KB/\1/')")
done

echo "ROM size: $rom_bytes bytes ($((rom_bytes / 1048576)) MB)"
echo "inflate alone (ms): $(printf '%s\n' "${inflate[@]}" | best_median)"
echo "to first screen (ms): $(printf '%s\n' "${screen[@]}" | best_median)"
echo "peak RSS (KB): $(printf '%s\n' "${rss[@]}" | best_median)"
best_inflate=$(printf '%s\n' "${inflate[@]}" | sort -n | head -1)
best_screen=$(printf '%s\n' "${screen[@]}" | sort -n | head -1)
best_rss=$(printf '%s\n' "${rss[@]}" | sort -n | head -1)
awk -v s="$best_screen" -v i="$best_inflate" -v r="$best_rss" -v b="$rom_bytes" 'BEGIN {
    printf "first screen / inflate: %.2f (limit 1.5)\n", s / i
    printf "peak RSS / ROM size: %.2f (limit 2)\n", r * 1024 / b }'
