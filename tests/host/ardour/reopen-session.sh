#!/usr/bin/env bash
# A project saved in Ardour must open again with the echo as it was saved.
# For the VST3 and then the LV2, one headless Ardour process (ardour7-lua, on
# the dummy audio engine) makes a session with the plug-in on a track, sets it
# up, checks the values still stand half a second after inserting, and saves;
# a second process opens the session, lets it play and reads the values back,
# both as Ardour shows them and as the plug-in itself stores them.
#   reopen-session.sh VST3_BUNDLE LV2_BUNDLE SETTINGS_FILE
# SETTINGS_FILE is the plug-in's settings file the tests use (news download
# off). Everything Ardour and the plug-in write stays in a temporary HOME.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VST3_BUNDLE LV2_BUNDLE SETTINGS_FILE" >&2
    exit 2
fi

vst3_bundle=$1
lv2_bundle=$2
settings=$3
here=$(cd "$(dirname "$0")" && pwd)
lv2_uri=https://www.ostrel.com/plugins/kavrel-tmx40
scanner=/usr/lib/ardour7/ardour-vst3-scanner

if ! command -v ardour7-lua > /dev/null || [ ! -x "$scanner" ]; then
    echo "Ardour 7 is missing: run tools/install-dependencies.sh --tests" >&2
    exit 1
fi

for bundle in "$vst3_bundle" "$lv2_bundle"; do
    if [ ! -d "$bundle" ]; then
        echo "no plug-in bundle at $bundle: build the plug-in first" >&2
        exit 1
    fi
done

# Ardour would take an installed LV2 with the same URI for ours.
for folder in /usr/lib/lv2 /usr/local/lib/lv2; do
    if grep -qsF "$lv2_uri" "$folder"/*/manifest.ttl; then
        echo "another copy of the LV2 is installed in $folder: remove it" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kavrel-ardour.XXXXXX")
trap 'rm -rf "$work"' EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$HOME/.lv2:/usr/lib/lv2"
unset VST3_PATH

mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/Documents/Ostrel/Settings"
cp -R "$vst3_bundle" "$HOME/.vst3/"
cp -R "$lv2_bundle" "$HOME/.lv2/"
cp "$settings" "$HOME/Documents/Ostrel/Settings/"

# Ardour's Lua sessions never scan for plug-ins: they list a VST3 only when
# Ardour's scanner has described its bundle in Ardour's cache (so only this
# copy, never one installed elsewhere on the machine). The scanner
# stamps that description with the module's own time, while the sessions
# take only a description newer than the module, so the copied module is
# dated back a minute.
installed_vst3="$HOME/.vst3/$(basename "$vst3_bundle")"
if ! LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$installed_vst3" > "$work/scan.log" 2>&1; then
    echo "FAIL: Ardour's VST3 scanner rejected the bundle:" >&2
    cat "$work/scan.log" >&2
    exit 1
fi
find "$installed_vst3" -name '*.so' -exec touch -d '-1 minute' {} +

# One Ardour process; passes when the script ran to its last line.
failed=0
runArdour()
{
    local script=$1 format=$2 done_line=$3 session="$work/$2-project"
    local log="$work/$format-$script.log" status=0

    timeout 40 ardour7-lua "$here/$script" "$here" "$session" "$format" < /dev/null > "$log" 2>&1 || status=$?

    if [ $status -eq 0 ] && grep -qx "$done_line" "$log"; then
        grep -E "^$format " "$log" || true
        return 0
    fi

    echo "FAIL: $format, $script (exit status $status):" >&2
    cat "$log" >&2
    failed=1
    return 1
}

for format in VST3 LV2; do
    runArdour save-project.lua "$format" "SAVED $format" \
        && runArdour reopen-project.lua "$format" "REOPENED $format" \
        || true
done

if [ $failed -ne 0 ]; then
    echo "The project did not reopen as saved." >&2
    exit 1
fi

echo "Both formats reopened with every value as saved."
