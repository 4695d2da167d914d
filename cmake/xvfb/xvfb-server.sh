#!/usr/bin/env bash
# Starts or stops the virtual X server of one test program. The first free display from :100 is
# taken, so test programs of several build trees never fight over a number; the
# state folder holds the display number and the server's process id for the test runner
# (xvfb-exec.sh) and for the stop step. A window manager given to start runs on the server until
# the stop (its process id in the state folder too).
#   xvfb-server.sh start <state folder> [window manager program] [screen, e.g. 1920x1200x24]
#   xvfb-server.sh stop <state folder>
set -euo pipefail
action="$1"
state="$2"
window_manager="${3:-}"
screen="${4:-}"
[ -n "$screen" ] || screen=1280x1024x24

stop_process() {
    local pid="$1"
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
}

stop_server() {
    if [ -f "$state/wm.pid" ]; then
        stop_process "$(cat "$state/wm.pid")"
    fi
    if [ -f "$state/pid" ]; then
        stop_process "$(cat "$state/pid")"
    fi
    rm -rf "$state"
}

case "$action" in
start)
    # A server left behind by an interrupted run is ended first.
    stop_server
    mkdir -p "$state"
    # Numbers from 100 up: toolkits fall back to :0 when DISPLAY is unset, so a test server on :0
    # would be found by the programs that run without one, and its stop would end them. A number
    # in use makes the server exit at once (its lock file decides), and the next one is tried.
    for number in $(seq 100 299); do
        Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
            3>"$state/display.tmp" >"$state/server.log" 2>&1 &
        echo $! >"$state/pid"
        # The server writes its display number once it accepts connections.
        for _ in $(seq 1 300); do
            if [ -s "$state/display.tmp" ] && grep -q '^[0-9]\+$' "$state/display.tmp"; then
                mv "$state/display.tmp" "$state/display"
                echo "Xvfb on :$(cat "$state/display") (pid $(cat "$state/pid"))"
                if [ -n "$window_manager" ]; then
                    # Without a session manager or a menu of its own: only the windows it manages.
                    DISPLAY=":$(cat "$state/display")" setsid "$window_manager" --sm-disable \
                        </dev/null >"$state/wm.log" 2>&1 &
                    echo $! >"$state/wm.pid"
                    echo "$(basename "$window_manager") on :$(cat "$state/display") (pid $(cat "$state/wm.pid"))"
                fi
                exit 0
            fi
            if ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
                break
            fi
            sleep 0.1
        done
        if kill -0 "$(cat "$state/pid")" 2>/dev/null; then
            break # running but never ready: not a taken number
        fi
    done
    echo "Xvfb did not start:" >&2
    cat "$state/server.log" >&2 || true
    stop_server
    exit 1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop <state folder>" >&2
    exit 2
    ;;
esac
