#!/usr/bin/env bash
# Runs a test program on its virtual X server: DISPLAY comes from the state folder that
# xvfb-server.sh start wrote. Without a running server (test discovery happens before the
# fixture starts it) the program runs without a display.
# Keyboard focus, the pointer and the stacking of windows are one per X server, so the cases of
# suites named "...FocusTest" (they read the focus) and "...Screen" (they look at the screen and
# move the pointer) get a server of their own: cases running beside them cannot interfere.
#   xvfb-exec.sh <state folder> <program> [arguments...]
set -euo pipefail
state="$1"
shift
if [ -s "$state/display" ]; then
    own=""
    for arg in "$@"; do
        if [[ "$arg" =~ ^--gtest_filter=[A-Za-z0-9_/]*(FocusTest|Screen)\. ]]; then
            own="$(mktemp -d "${TMPDIR:-/tmp}/kv-xvfb-own.XXXXXX")"
            break
        fi
    done
    if [ -n "$own" ]; then
        here="$(dirname "$0")"
        trap '"$here/xvfb-server.sh" stop "$own/state" > /dev/null 2>&1 || true; rm -rf "$own"' EXIT
        "$here/xvfb-server.sh" start "$own/state" > /dev/null
        export DISPLAY=":$(cat "$own/state/display")"
        "$@"
        exit $?
    fi
    export DISPLAY=":$(cat "$state/display")"
else
    unset DISPLAY
fi
exec "$@"
