#!/usr/bin/env bash
# Whole-program test: losing the display mid-game ends the run as a termination request does. The X server
# is killed under a running game, its connection is killed, and its window is destroyed by another client;
# each time the run must end by itself with status 0 and leave its backup RAM, recording and input
# configuration written, and no memory card, since the game never touched one.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/demo/xdisplay.sh"

vorn="$top/build/vorn"
roms="$top/build/demo/roms"
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    vorn_xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# fault <name> <how> <console text>: a game on a display of its own, then the fault; the run must end with the
# files saved and the console must tell what happened.
fault() {
    local name=$1 how=$2 expected=$3 id status=0
    mkdir -p "$work/$name"
    cd "$work/$name"
    vorn_xvfb_start
    SDL_AUDIODRIVER=dummy "$vorn" diggerma -rompath "$roms" -window -record "$name" -log </dev/null \
        >"$work/$name.log" 2>&1 &
    pid=$!
    vorn_pid=$pid
    if ! id=$(vorn_window); then
        fail "$name: no window appeared"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
        vorn_xvfb_stop
        return
    fi
    vorn_pass_startup || true
    vorn_keys 1 || true
    sleep 1
    case $how in
    server) vorn_xvfb_stop ;;
    connection) xdotool windowkill "$id" ;;
    window) "$top/build/x_destroy_window" "$id" ;;
    esac
    vorn_wait_end "$pid" || fail "$name: the run did not end"
    wait "$pid" || status=$?
    pid=""
    vorn_xvfb_stop
    [ "$status" -eq 0 ] || fail "$name: exit status $status"
    local file
    for file in nvram/diggerma.nv "inp/$name.inp" cfg/diggerma.cfg; do
        [ -s "$file" ] || fail "$name: $file was not written"
    done
    [ ! -e memcard/MEMCARD.000 ] || fail "$name: a card the game never touched was written"
    sed 's/^/  | /' error.log | grep -E 'X server|X error' | head -n 3 || true
    # The console says what ended the run, as the log does.
    grep -qE "$expected" "$work/$name.log" || fail "$name: the console does not say what happened"
}

echo "== the X server ends under the game"
fault server server "the connection to the X server was lost"
echo "== the game's connection is killed"
fault connection connection "the connection to the X server was lost"
echo "== the game's window is destroyed by another client"
fault window window "X error: Bad"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "display faults: all passed"
