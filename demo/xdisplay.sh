# Helpers for running vorn on an X display: a private Xvfb when there is none, and keys sent to the window.
# Sourced by ./run and the whole-program test.

vorn_have_display() {
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

vorn_xvfb_pid=""

# Starts Xvfb on the first free display from :90 and exports DISPLAY. Two runs that start together can pick
# the same number; the one whose server does not hold the display goes on to the next number rather than
# share the other's, where its keys would reach the other's window.
vorn_xvfb_start() {
    local n=90 tries i
    for tries in $(seq 20); do
        while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        vorn_xvfb_pid=$!
        export DISPLAY=":$n"
        for i in $(seq 50); do
            kill -0 "$vorn_xvfb_pid" 2>/dev/null || break
            # The server that answers must be ours: its lock file holds its process id.
            if [ "$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -d ' \n')" = "$vorn_xvfb_pid" ] && xdpyinfo >/dev/null 2>&1; then
                return 0
            fi
            sleep 0.1
        done
        kill "$vorn_xvfb_pid" 2>/dev/null || true
        wait "$vorn_xvfb_pid" 2>/dev/null || true
        n=$((n + 1))
    done
    vorn_xvfb_pid=""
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

# The id of vorn's window, waiting up to 20 seconds for it.
vorn_window() {
    local i id
    for i in $(seq 100); do
        id=$(xdotool search --name '^VORN' 2>/dev/null | head -n 1 || true)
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
