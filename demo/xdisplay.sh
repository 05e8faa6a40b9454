# Shell functions for running vorn on an X display: a private Xvfb when there is none, and keys sent to the window.
# Sourced by ./run and the whole-program test.

vorn_have_display() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

vorn_xvfb_pid=""

# Starts Xvfb on a display the server picks itself and exports DISPLAY. The server takes the display and then
# reports its number, so that runs started at the same moment never share a display.
vorn_xvfb_start() {
    local report n="" i
    report=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$report" >/dev/null 2>&1 &
    vorn_xvfb_pid=$!
    for i in $(seq 50); do
        n=$(head -n 1 "$report")
        [ -n "$n" ] && break
        sleep 0.1
    done
    rm -f "$report"
    if [ -z "$n" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$n"
    for i in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

vorn_xvfb_stop() {
    if [ -n "$vorn_xvfb_pid" ]; then
        kill "$vorn_xvfb_pid" 2>/dev/null || true
        wait "$vorn_xvfb_pid" 2>/dev/null || true
        vorn_xvfb_pid=""
    fi
}

vorn_wm_pid=""

# Starts a window manager on the display, so that the window gets a frame, a maximize and a restore as on a
# player's desktop, and waits until it manages the screen.
vorn_wm_start() {
    local i
    openbox --sm-disable >/dev/null 2>&1 &
    vorn_wm_pid=$!
    for i in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "the window manager did not start" >&2
    return 1
}

vorn_wm_stop() {
    if [ -n "$vorn_wm_pid" ]; then
        kill "$vorn_wm_pid" 2>/dev/null || true
        wait "$vorn_wm_pid" 2>/dev/null || true
        vorn_wm_pid=""
    fi
}

# The id of vorn's window, waiting up to 20 seconds for it: the window of the process $vorn_pid when the caller
# set it, so that keys never reach another run's window on a shared display.
vorn_window() {
    local i id by_pid=()
    [ -n "${vorn_pid:-}" ] && by_pid=(--pid "$vorn_pid")
    for i in $(seq 100); do
        id=$(xdotool search "${by_pid[@]}" --name '^VORN' 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Gives the window the keyboard (there is no window manager under Xvfb), then presses the keys in turn.
vorn_keys() {
    local id
    id=$(vorn_window) || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    xdotool mousemove --window "$id" 20 20 2>/dev/null || true
    local key
    for key in "$@"; do
        xdotool key --delay 80 "$key"
        sleep 0.3
    done
}

# Holds a key down for the given seconds.
vorn_hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# Confirms the start-up screens: O and K for the first-run notice, then any key for the game information.
vorn_pass_startup() {
    sleep 2
    vorn_keys o k
    sleep 1
    vorn_keys Return
    sleep 1
}

# Gives a run ten seconds to end by itself; stops it and answers 1 when it does not.
vorn_wait_end() {
    local i
    for i in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill "$1" 2>/dev/null
    return 1
}
