#!/bin/sh
# The standalone app under Wine, in the private X display this runs in
# (tools/with-display.sh): its window appears with the panel drawn in it, a
# screenshot of it is kept, and the app quits cleanly, exit code 0, when
# Windows asks its window to close:
#   standalone.sh WINE_PREFIX KavrelTMX40.exe SCREENSHOT.png
set -eu

prefix="$1"
app="$2"
screenshot="$3"
root="$(cd "$(dirname "$0")/../../.." && pwd)"
log="$(mktemp)"
title="Kavrel TMX40"

# Wine's own background programs start again in this display: ones left from
# an earlier test know no display, or one that has gone.
WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
trap 'WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true; rm -f "$log"' EXIT

"$root/tools/with-wine.sh" "$prefix" "$app" > "$log" 2>&1 &
pid=$!

# The app's window: the one of its name big enough to hold the panel (while
# the app starts, Wine shows a window of the same name a pixel wide, which it
# then takes away).
app_window() {
    xwininfo -root -tree 2> /dev/null | grep "\"$title\":" | awk '{
        for (i = 1; i <= NF; ++i)
            if ($i ~ /^[0-9]+x[0-9]+[+-]/) {
                split ($i, size, /[x+-]/)
                if (size[1] >= 400 && size[2] >= 200) { print $1; exit }
            }
    }'
}

window=""
for _ in $(seq 1 120); do
    window="$(app_window)"
    [ -n "$window" ] && break

    if ! kill -0 "$pid" 2> /dev/null; then
        echo "the app ended before its window appeared:"
        cat "$log"
        exit 1
    fi

    sleep 0.5
done

if [ -z "$window" ]; then
    echo "no window named \"$title\" the panel's size within a minute:"
    cat "$log"
    kill "$pid"
    exit 1
fi

# The panel is drawn once its art is decoded, a moment after the window maps.
sleep 3
window="$(app_window)"
xwininfo -id "$window" | grep -E "Width|Height"
xwd -silent -id "$window" | convert xwd:- "png:$screenshot"
colours="$(convert "$screenshot" -format %k info:)"
echo "screenshot: $screenshot, $colours colours"

if [ "$colours" -lt 200 ]; then
    echo "the window shows no panel"
    kill "$pid"
    exit 1
fi

"$root/tools/with-wine.sh" "$prefix" taskkill /im KavrelTMX40.exe

for _ in $(seq 1 60); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.5
done

if kill -0 "$pid" 2> /dev/null; then
    echo "the app did not quit within half a minute of being asked to"
    kill "$pid"
    exit 1
fi

status=0
wait "$pid" || status=$?
echo "the app quit with exit code $status"
cat "$log"
[ "$status" -eq 0 ]
