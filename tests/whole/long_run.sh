#!/usr/bin/env bash
# Long run: the demonstration cartridge plays unthrottled for a number of frames (an hour of game time by
# default) while the resident memory of the process is sampled. It passes when the run ends by itself with
# status 0, no sanitizer wrote a report, and the memory after warm-up stays flat.
#
#   tests/whole/long_run.sh [frames] [build folder]     (defaults: 216000 and build-san)
#
# The sanitizer build is made with: cmake -S . -B build-san -G Ninja -DVORN_SANITIZE=ON
# and `cmake --build build-san --target vorn demo_roms`; a release build folder works as well.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
frames=${1:-216000}
build=$(cd "${2:-$top/build-san}" && pwd)
. "$top/demo/xdisplay.sh"

vorn="$build/vorn"
roms="$build/demo/roms"
# Samples are taken about every 10,000 frames, from a first guess at the speed; the table at the end gives
# each sample's frame from the speed the run reported.
sample_seconds=${VORN_SAMPLE_SECONDS:-30}
# Growth allowed from the first sample after warm-up to the last, in kB: the allocator's pools settling.
allowed_growth_kb=${VORN_ALLOWED_GROWTH_KB:-4096}
warmup_samples=2

work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    vorn_xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
vorn_xvfb_start

# The desktop's message-bus library keeps a buffer to the end of the process; nothing of ours is excused.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:log_path=$work/sanitizer"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$work/sanitizer"

# run <frames>: one unthrottled run in the background, past the start-up screens and the BIOS screen.
run() {
    SDL_AUDIODRIVER=dummy "$vorn" diggerma -rompath "$roms" -window -nothrottle -frameskip 0 \
        -frames_to_run "$1" </dev/null >"$work/vorn.log" 2>&1 &
    pid=$!
    vorn_window >/dev/null || { echo "no window appeared"; exit 1; }
    vorn_pass_startup || true
    vorn_keys 1 || true
}

# A first short run passes the first-run notice, so that the long run meets only the information page.
run 100
wait "$pid" || true
pid=""

echo "== $frames frames, unthrottled, $(basename "$build")"
start=$(date +%s)
run "$frames"
samples=()
steer=(Left Right Up Down)
n=0
while kill -0 "$pid" 2>/dev/null; do
    sleep "$sample_seconds"
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] || break
    now=$(($(date +%s) - start))
    samples+=("$now $rss")
    echo "  ${now}s VmRSS ${rss} kB"
    # The ship moves now and then, so that the game does more than wait.
    xdotool keydown "${steer[$((n % 4))]}" 2>/dev/null && sleep 0.5 && xdotool keyup "${steer[$((n % 4))]}" 2>/dev/null || true
    n=$((n + 1))
done
status=0
wait "$pid" || status=$?
pid=""
wall=$(($(date +%s) - start))

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
tr '\r' '\n' <"$work/vorn.log" | grep -v '^loading\|^ *$' | sed 's/^/  | /' | tail -n 20 || true
[ "$status" -eq 0 ] || fail "exit status $status"
fps=$(sed -n 's/.*Average FPS: \([0-9.]*\) (\([0-9]*\) frames).*/\1/p' "$work/vorn.log" | tail -n 1)
shown=$(sed -n 's/.*Average FPS: \([0-9.]*\) (\([0-9]*\) frames).*/\2/p' "$work/vorn.log" | tail -n 1)
[ -n "$shown" ] && [ "$shown" -ge "$frames" ] || fail "the run showed ${shown:-no} frames, not $frames"
if cat "$work"/sanitizer* 2>/dev/null | grep -q 'ERROR: \|runtime error'; then
    fail "sanitizer report"
    cat "$work"/sanitizer* | head -n 60
fi

echo "frames $shown, average $fps fps, wall time ${wall}s"
echo "  seconds  frame (about)  VmRSS kB"
for s in "${samples[@]}"; do
    read -r t kb <<<"$s"
    awk -v t="$t" -v f="${fps:-0}" -v kb="$kb" 'BEGIN { printf "  %7d  %13.0f  %8d\n", t, t * f, kb }'
done
if [ "${#samples[@]}" -gt $((warmup_samples + 1)) ]; then
    read -r _ first <<<"${samples[$warmup_samples]}"
    read -r _ last <<<"${samples[$((${#samples[@]} - 1))]}"
    growth=$((last - first))
    echo "growth after warm-up: $growth kB"
    [ "$growth" -le "$allowed_growth_kb" ] || fail "resident memory grew by $growth kB after warm-up"
else
    fail "too few memory samples"
fi

if [ "$failures" -ne 0 ]; then
    echo "long run: $failures failures"
    exit 1
fi
echo "long run: all checks passed"
