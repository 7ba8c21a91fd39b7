#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix:
#   tools/with-wine.sh PREFIX_FOLDER PROGRAM.exe [ARGUMENTS...]
# The Windows build's tests run through it (CMAKE_CROSSCOMPILING_EMULATOR), as
# the ARM build's run through qemu. The first run creates the prefix, without
# the offers to download Wine's .NET and browser engines. Wine's server and
# its background services are started with no terminal and no output of their
# own: started by a test, they would keep the test's output open after it
# ends, and ctest would wait for them. They stay up for a few minutes after
# the last program, so each test does not pay for a fresh start; the test
# command stops them when the tests end (wineserver -k). Wine delivers a
# program's messages and timers only where it can reach an X display, so the
# test command runs the Windows tests inside one (tools/with-display.sh).
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 PREFIX_FOLDER PROGRAM [ARGUMENTS...]" >&2
    exit 2
fi

# Debian's 64-bit loader itself: its 'wine' front end asks for the 32-bit
# Wine on every start, which these programs do not need.
wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ]; then
    echo "Wine is missing: run tools/install-dependencies.sh --windows" >&2
    exit 1
fi

mkdir -p "$1"
export WINEPREFIX="$(cd "$1" && pwd)"
shift
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# One start at a time, when tests start in parallel. The first program in a
# new prefix creates it, and the first after the server starts starts Wine's
# background services: a program of no interest does both here, with its
# output set aside. Wine's start now and then fails for reasons of its own,
# never the program's: the start is tried once more, and if that fails too,
# Wine's report is shown, so that a test ending early never ends with nothing
# to say. (What starts here must not hold the lock's file open: the server
# outlives this.)
(
    flock 9
    # Refused when this prefix's server is up already.
    wineserver -p300 < /dev/null > /dev/null 2>&1 9>&- || true

    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT

    for attempt in 1 2; do
        status=0
        "$wine" cmd /c exit < /dev/null >> "$log" 2>&1 9>&- || status=$?
        [ "$status" -eq 0 ] && exit 0
        echo "(attempt $attempt: exit code $status)" >> "$log"
        sleep 1
    done

    echo "Wine did not start in the prefix $WINEPREFIX:" >&2
    cat "$log" >&2
    exit 1
) 9> "$WINEPREFIX.lock"

exec "$wine" "$@"
