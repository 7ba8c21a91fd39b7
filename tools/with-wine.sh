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
# Wine's own errors are shown (its notes on what it leaves unimplemented are
# not), so that a program Wine fails to load or start does not end without a
# word; ctest shows a failed test's output only.
export WINEDEBUG="${WINEDEBUG:-fixme-all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Adds an entry to this prefix's ".restarts" file, which the test command
# lists: a line saying what happened, then the output in the given file. One
# write, so that programs ending side by side do not mix their lines.
noteRestart()
{
    local entry
    entry="$(date '+%F %T') $1
$(cat "$2")"
    printf '%s\n' "$entry" >> "$WINEPREFIX.restarts"
}

# Debian's Wine 8 now and then breaks off a process as it exits, after the
# program has done its work, with "Inconsistency detected by ld.so: dl-fini.c"
# and exit code 127: the C library's loader finds its list of libraries
# changing under it. A program that ends at once is the likeliest to meet it,
# and now and then a program also ends at once with nothing said. Neither is
# the program's own result, so such a start is tried again (see below).
restartable()
{
    local status="$1" seconds="$2" errors="$3"
    [ "$status" -eq 127 ] && grep -q "Inconsistency detected by ld.so" "$errors" && return 0
    [ "$seconds" -lt 2 ]
}

# One start at a time, when tests start in parallel. The first program in a
# new prefix creates it, and the first after the server starts starts Wine's
# background services: a program of no interest does both here, tried up to
# three times; each failed try is listed with the restarts, and the last one's
# output is shown if all three fail. (What starts here must not hold the
# lock's file open: the server outlives this.)
(
    flock 9
    # Refused when this prefix's server is up already.
    wineserver -p300 < /dev/null > /dev/null 2>&1 9>&- || true

    output="$(mktemp)"
    trap 'rm -f "$output"' EXIT

    for attempt in 1 2 3; do
        status=0
        "$wine" cmd /c exit < /dev/null > "$output" 2>&1 9>&- || status=$?
        [ "$status" -eq 0 ] && exit 0
        noteRestart "Wine's start-up step ended with exit code $status (try $attempt of 3). Its output:" "$output"
    done

    echo "Wine did not start in the prefix $WINEPREFIX (exit code $status):" >&2
    cat "$output" >&2
    exit 1
) 9> "$WINEPREFIX.lock"

# The program itself: a start that failed as above, or that failed within its
# first two seconds, is tried once more and listed with the restarts, with
# the exit code and the error output. The error output is passed on once the
# program has ended. (On Unix only the low byte of the exit code survives: 5
# for an access violation, 53 for a DLL not found, 3 for the C library's
# abort.)
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

for attempt in 1 2; do
    started=$SECONDS
    status=0
    "$wine" "$@" 2> "$errors" || status=$?
    cat "$errors" >&2

    if [ "$status" -eq 0 ]; then
        break
    fi

    seconds=$((SECONDS - started))
    echo "$(basename "$1") ended under Wine with exit code $status after $seconds s" >&2

    if [ "$attempt" -eq 2 ] || ! restartable "$status" "$seconds" "$errors"; then
        break
    fi

    noteRestart "$* ended with exit code $status after $seconds s and was started once more. Its error output:" "$errors"
done

exit "$status"
