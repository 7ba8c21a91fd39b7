#!/usr/bin/env bash
# Runs a command with an X display of its own: starts a private Xvfb server on
# the first free display number, points DISPLAY at it, runs the command and
# stops the server. Tests that open real windows or menus run through it, so
# they need no desktop and never share one when run in parallel.
set -euo pipefail

if ! command -v Xvfb > /dev/null; then
    echo "Xvfb is missing: run tools/install-dependencies.sh" >&2
    exit 1
fi

displayFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$displayFile" 2> /dev/null &
server=$!
trap 'kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; rm -f "$displayFile"' EXIT

for _ in $(seq 1 100); do
    [ -s "$displayFile" ] && break
    sleep 0.05
done

if [ ! -s "$displayFile" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi

export DISPLAY=":$(head -n 1 "$displayFile")"
"$@"
