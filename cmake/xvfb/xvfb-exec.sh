#!/usr/bin/env bash
# Runs a test program on its virtual X server: DISPLAY comes from the state folder that
# xvfb-server.sh start wrote. Without a running server (test discovery happens before the
# fixture starts it) the program runs without a display.
#   xvfb-exec.sh <state folder> <program> [arguments...]
set -euo pipefail
state="$1"
shift
if [ -s "$state/display" ]; then
    export DISPLAY=":$(cat "$state/display")"
else
    unset DISPLAY
fi
exec "$@"
