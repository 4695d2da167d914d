#!/usr/bin/env bash
# Runs a test program that needs no window where no X server can be reached. DISPLAY is unset:
# the toolkit opens ":0" when it is given no display, whoever's server that is, and Xlib ends the
# process when that server goes away. Where the runner may make namespaces (root), the program
# also runs in a private network and mount namespace whose /tmp/.X11-unix is empty, so neither a
# server's socket file nor its abstract socket can be found; the loopback interface is brought up
# there for the tests' local servers. Elsewhere only DISPLAY is unset.
#   no-display-exec.sh <program> [arguments...]
set -euo pipefail
unset DISPLAY
if [ "$(id -u)" -eq 0 ] && unshare --net --mount true 2>/dev/null; then
    exec unshare --net --mount -- /bin/sh -c '
        mkdir -p /tmp/.X11-unix &&
        mount -t tmpfs -o mode=1777 kv-no-display /tmp/.X11-unix &&
        ip link set lo up &&
        exec "$@"' no-display-exec.sh "$@"
fi
exec "$@"
