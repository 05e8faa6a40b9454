#!/usr/bin/env bash
# Whole-program test: the real build/vorn plays the demonstration cartridge under Xvfb. Keys pass the
# start-up screens and steer the ship, F12 writes snapshots whose pixels are checked, the captured sound
# holds the tune's pitch, Escape ends each run with status 0, the backup RAM file carries the run counter
# into the next run, a recording plays back to the same picture and stays as it was when a later run quits
# before the game is played, and a state saved in one process and loaded in the next puts the ship back
# where it was with the music going on. The raster set shows its split.
# On a full disk the backup RAM and state files stay as they were, and the run says which it could not save.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/packages.sh"
vorn_install_packages python3
. "$top/demo/xdisplay.sh"

vorn="$top/build/vorn"
roms="$top/build/demo/roms"
check() { python3 "$top/tests/whole/demo_check.py" "$@"; }
rate=44100
work=$(mktemp -d)
pid=""
full=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    vorn_xvfb_stop
    if [ -n "$full" ]; then umount "$full" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
vorn_xvfb_start
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Keys go to vorn's window; a run that has no window has failed already, and the checks below will say so.
keys() { vorn_keys "$@" || true; }

# start <capture name> <arguments...>: vorn in the background, its sound captured to <name>.raw.
start() {
    local name=$1
    shift
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" \
        "$vorn" "$@" -rompath "$roms" -window -samplerate "$rate" </dev/null >"$work/$name.log" 2>&1 &
    pid=$!
    vorn_pid=$pid
    vorn_window >/dev/null || fail "$name: no window appeared"
}

# finish <name> [signal]: Escape (or the signal), then the run must end by itself with status 0.
finish() {
    if [ -n "${2:-}" ]; then kill -s "$2" "$pid"; else vorn_keys Escape || true; fi
    local status=0
    vorn_wait_end "$pid" || fail "$1: ${2:-Escape} did not end the run"
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1: exit status $status"
    sed 's/^/  | /' "$work/$1.log" | tail -n 20
}

# Pixels are named in the board's screen coordinates (the visible area is x 8-311, y 16-239).
sky_top=0x0247
sky_low=0x036a
title_pen=0x0ff4

echo "== first run: steer the ship, record the inputs"
start first diggerma -record demo
vorn_pass_startup || true
keys 1          # start skips the BIOS screen
sleep 1
vorn_hold Right 1 || true
sleep 2
keys F12
sleep 0.5
keys shift+F7 1  # the state at this point goes to position 1
sleep 1
finish first
first_snap=snap/diggerma.png
if [ -f "$first_snap" ]; then
    check pixel "$first_snap" 300 90 $sky_top || fail "sky colour"
    check pixel "$first_snap" 91 33 $title_pen || fail "title letter"
    box=$(check ship "$first_snap") || fail "no ship in the snapshot"
    read -r x0 _ <<<"$box"
    [ "${x0:-0}" -gt 100 ] || fail "the ship did not move right from x 80 (left edge $x0)"
else
    fail "F12 wrote no snapshot"
fi
check pitch first.raw $rate || fail "the tune's pitch"
check runs nvram/diggerma.nv 1 || fail "backup RAM after the first run"

echo "== a run that cannot start keeps the earlier recording"
cp inp/demo.inp "$work/kept.inp"
if "$vorn" diggerma -record demo -rompath "$work/nosets" -window </dev/null >"$work/nostart.log" 2>&1; then
    fail "a run without its set did not fail"
fi
cmp -s inp/demo.inp "$work/kept.inp" || fail "a run that never started replaced the earlier recording"

echo "== a run asked to quit at the start-up screens keeps the earlier recording"
# Escape at the notice (an empty configuration directory brings it back), then a termination request at the
# game information page, with the recording named by its absolute path.
start notice diggerma -record demo -cfg_directory "$work/nocfg"
sleep 2
finish notice
cmp -s inp/demo.inp "$work/kept.inp" || fail "Escape at the notice replaced the earlier recording"
start info diggerma -record "$work/inp/demo"
sleep 2
finish info TERM
cmp -s inp/demo.inp "$work/kept.inp" || fail "a termination request at the information page replaced the earlier recording"
if "$vorn" -playback demo -record demo -rompath "$roms" -window </dev/null >"$work/same.log" 2>&1; then
    fail "recording into the file being played back was not refused"
fi
grep -q "is the file being played back" "$work/same.log" || fail "the refusal of one file for both did not say why"
cmp -s inp/demo.inp "$work/kept.inp" || fail "the refused run changed the recording"

echo "== second run: play the recording back"
start second -playback demo
vorn_pass_startup || true
sleep 4.5
keys F12
sleep 1
finish second
second_snap=$(ls snap/digg0*.png 2>/dev/null | head -n 1 || true)
if [ -n "$second_snap" ] && [ -f "$first_snap" ]; then
    [ "$(check ship "$first_snap")" = "$(check ship "$second_snap")" ] || fail "the playback put the ship elsewhere"
else
    fail "no snapshot of the playback"
fi
check runs nvram/diggerma.nv 2 || fail "the counter did not carry into the second run"

echo "== third run: load the state saved in the first"
start third diggerma
vorn_pass_startup || true
keys F7 1
sleep 3
keys F12
sleep 1
finish third
third_snap=$(ls snap/digg0*.png 2>/dev/null | sed -n 2p || true)
if [ -n "$third_snap" ] && [ -f "$first_snap" ]; then
    [ "$(check ship "$first_snap")" = "$(check ship "$third_snap")" ] || fail "the loaded state put the ship elsewhere"
else
    fail "no snapshot after loading the state"
fi
check sound third.raw $rate 2 || fail "no music after loading the state"

echo "== hang-up: the run ends as on a termination request and saves its backup RAM"
mkdir -p hup
start hangup diggerma -nvram_directory hup
vorn_pass_startup || true
keys 1
sleep 1
finish hangup HUP
check runs hup/diggerma.nv 1 || fail "no backup RAM after a hang-up"

echo "== raster set: the backdrop changes colour halfway down"
start raster neodrift
vorn_pass_startup || true
keys 1
sleep 2
keys F12
sleep 1
finish raster
if [ -f snap/neodrift.png ]; then
    check pixel snap/neodrift.png 300 90 $sky_top || fail "sky above the split"
    check pixel snap/neodrift.png 300 150 $sky_low || fail "sky below the split"
else
    fail "F12 wrote no snapshot of the raster set"
fi

echo "== full disk: the earlier files stay whole"
full="$work/full"
mkdir -p "$full"
if mount -t tmpfs -o size=4m tmpfs "$full" 2>/dev/null; then
    cp nvram/diggerma.nv sta/diggerma-1.sta "$full/"
    cat /dev/zero >"$full/filler" 2>/dev/null || true
    start fulldisk diggerma -nvram_directory "$full" -state_directory "$full"
    vorn_pass_startup || true
    keys 1
    sleep 1
    keys shift+F7 1
    sleep 1
    finish fulldisk
    cmp -s "$full/diggerma.nv" nvram/diggerma.nv || fail "the backup RAM file changed on a full disk"
    cmp -s "$full/diggerma-1.sta" sta/diggerma-1.sta || fail "the state file changed on a full disk"
    [ "$(ls "$full")" = "$(printf 'diggerma-1.sta\ndiggerma.nv\nfiller')" ] || fail "files left on the full disk: $(ls "$full")"
    grep -q "diggerma.nv could not be written: No space left on device" "$work/fulldisk.log" ||
        fail "the run did not say that the backup RAM file was not saved"
    grep -q "diggerma-1.sta could not be written: No space left on device" "$work/fulldisk.log" ||
        fail "the run did not say that the state file was not saved"
    umount "$full"
    full=""
else
    echo "  (skipped: no tmpfs can be mounted here)"
fi

echo "== verification: the sets are best available, and bad without a BIOS file"
verified=$("$vorn" -verifyroms diggerma -rompath "$roms" 2>/dev/null) && status=0 || status=$?
echo "$verified" | tail -n 2 | sed 's/^/  | /'
{ [ "$status" -eq 0 ] && echo "$verified" | grep -q "romset diggerma is best available"; } ||
    fail "the demonstration's set does not verify as best available"
partial=$(mktemp -d)
cp -r "$roms/." "$partial/"
rm "$partial/neogeo/neo-geo.rom"
verified=$("$vorn" -verifyroms diggerma -rompath "$partial" 2>/dev/null) && status=0 || status=$?
rm -rf "$partial"
{ [ "$status" -eq 2 ] && echo "$verified" | grep -q "romset diggerma is bad"; } ||
    fail "a set without its BIOS program is not reported bad"

if [ "$failures" -ne 0 ]; then
    echo "demonstration run: $failures failures"
    exit 1
fi
echo "demonstration run: all checks passed"
