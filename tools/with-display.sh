#!/usr/bin/env bash
# Runs a command with an X display of its own: starts a private Xvfb server on
# a free display number from 100 up, points DISPLAY at it, runs the command and
# stops the server. Tests that open real windows or menus run through it, so
# they need no desktop and never share one when run in parallel. Display :0 is
# never taken: the framework falls back to it when DISPLAY is unset, and the
# tests without windows must not find another test's server there.
set -euo pipefail

if ! command -v Xvfb > /dev/null; then
    echo "Xvfb is missing: run tools/install-dependencies.sh" >&2
    exit 1
fi

server=""
claim=""
stopServer()
{
    if [ -n "$server" ]; then
        kill "$server" 2> /dev/null || true
        wait "$server" 2> /dev/null || true
    fi

    if [ -n "$claim" ]; then
        rmdir "$claim" 2> /dev/null || true
    fi

    server=""
    claim=""
}
trap stopServer EXIT

for number in $(seq 100 199); do
    [ -e "/tmp/.X$number-lock" ] && continue

    # Claim the number first (mkdir is atomic), so that two of these scripts
    # starting at once never both take the same display.
    mkdir "/tmp/.kavrel-display-$number" 2> /dev/null || continue
    claim="/tmp/.kavrel-display-$number"

    Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
    server=$!

    # Wait for the server's socket; a server that finds the number taken by
    # a display of someone else's exits, and the next number is tried.
    for _ in $(seq 1 100); do
        [ -S "/tmp/.X11-unix/X$number" ] && break
        kill -0 "$server" 2> /dev/null || break
        sleep 0.05
    done

    if kill -0 "$server" 2> /dev/null && [ -S "/tmp/.X11-unix/X$number" ]; then
        export DISPLAY=":$number"
        "$@"
        exit $?
    fi

    stopServer
done

echo "no free display for Xvfb" >&2
exit 1
