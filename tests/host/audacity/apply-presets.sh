#!/usr/bin/env bash
# Applies factory presets to a file in Debian's Audacity, as a user does with
# Effect > Kavrel TMX40... > Presets & settings > Factory Presets and Apply,
# and exports each result: Audacity runs on a display of its own and is
# driven through its scripting pipe (its mod-script-pipe module), which runs
# the same commands as its menus. Everything Audacity and the plug-in write
# stays in a temporary HOME.
#   apply-presets.sh LV2_BUNDLE SETTINGS_FILE INPUT_WAV OUTPUT_FOLDER PRESET...
# Each PRESET is a preset's name as hosts list it ("Lo-Fi: Broken Radio");
# its result is OUTPUT_FOLDER/<n>.wav, n counting from 1. SETTINGS_FILE is
# the plug-in's settings file the tests use (news download off).
set -euo pipefail

if [ $# -lt 5 ]; then
    echo "usage: $0 LV2_BUNDLE SETTINGS_FILE INPUT_WAV OUTPUT_FOLDER PRESET..." >&2
    exit 2
fi

lv2_bundle=$1
settings=$2
input=$3
output=$4
shift 4
module=/usr/lib/audacity/modules/mod-script-pipe.so

if ! command -v audacity > /dev/null || [ ! -f "$module" ]; then
    echo "Audacity is missing: run tools/install-dependencies.sh --tests" >&2
    exit 1
fi

# The pipe's names are Audacity's own, one pair per user: a second Audacity
# of this user would answer instead.
to_audacity=/tmp/audacity_script_pipe.to.$(id -u)
from_audacity=/tmp/audacity_script_pipe.from.$(id -u)

if pgrep -u "$(id -u)" -x audacity > /dev/null; then
    echo "another Audacity of this user is running: close it first" >&2
    exit 1
fi

rm -f "$to_audacity" "$from_audacity"

work=$(mktemp -d "${TMPDIR:-/tmp}/kavrel-audacity.XXXXXX")
audacity_process=""
stopAudacity()
{
    if [ -n "$audacity_process" ]; then
        kill "$audacity_process" 2> /dev/null || true
        wait "$audacity_process" 2> /dev/null || true
    fi

    rm -f "$to_audacity" "$from_audacity"
    rm -rf "$work"
}
trap stopAudacity EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$HOME/.lv2"

mkdir -p "$HOME/.lv2" "$HOME/Documents/Ostrel/Settings" "$XDG_CONFIG_HOME/audacity" "$work/audacity-temp"
cp -R "$lv2_bundle" "$HOME/.lv2/"
cp "$settings" "$HOME/Documents/Ostrel/Settings/"

# Audacity loads a module only when its settings say the user enabled it,
# for this very file (path and time), as Preferences > Modules does. The
# settings name this version of Audacity as their writer, or Audacity takes
# them for an older version's, resets them and opens its welcome window.
version=$(dpkg-query -W -f '${Version}' audacity | sed 's/^[0-9]*://; s/[^0-9.].*//')
cat > "$XDG_CONFIG_HOME/audacity/audacity.cfg" << EOF
PrefsVersion=1.1.1r1
[Version]
Major=$(echo "$version" | cut -d. -f1)
Minor=$(echo "$version" | cut -d. -f2)
Micro=$(echo "$version" | cut -d. -f3)
[GUI]
ShowSplashScreen=0
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[Directories]
TempDir=$work/audacity-temp
EOF

# Starts Audacity and waits for its scripting pipe.
startAudacity()
{
    rm -f "$to_audacity" "$from_audacity"
    audacity > "$work/audacity.log" 2>&1 &
    audacity_process=$!

    for _ in $(seq 60); do
        [ -p "$from_audacity" ] && return 0
        sleep 1
    done

    echo "FAIL: Audacity opened no scripting pipe within a minute:" >&2
    cat "$work/audacity.log" >&2
    exit 1
}

# A first start registers the plug-ins Audacity finds; in that first run it
# answers no scripting command, so it is closed again once the registry
# holds this plug-in, as a user's first start would have done.
startAudacity

for _ in $(seq 60); do
    grep -qsF "kavrel-tmx40" "$XDG_CONFIG_HOME/audacity/pluginregistry.cfg" && break
    sleep 1
done

kill "$audacity_process"
wait "$audacity_process" 2> /dev/null || true

if ! grep -qsF "kavrel-tmx40" "$XDG_CONFIG_HOME/audacity/pluginregistry.cfg"; then
    echo "FAIL: Audacity did not register the plug-in:" >&2
    cat "$work/audacity.log" >&2
    exit 1
fi

startAudacity

# The pipe exists a moment before Audacity reads commands from it.
sleep 3
exec 3> "$to_audacity"
exec 4< "$from_audacity"

# Sends one command and waits for Audacity's answer, which ends with
# "BatchCommand finished: ..." and an empty line; fails unless it is OK.
send()
{
    local line answer=""
    printf '%s\n' "$1" >&3

    while IFS= read -r -t 120 line <&4; do
        answer+="$line"$'\n'

        if [[ $line == "BatchCommand finished: "* ]]; then
            IFS= read -r -t 5 _ <&4 || true
            [[ $line == "BatchCommand finished: OK" ]] && return 0
            break
        fi
    done

    echo "FAIL: Audacity did not do '$1':" >&2
    printf '%s' "$answer" >&2
    return 1
}

number=0

for preset in "$@"; do
    number=$((number + 1))
    send "Import2: Filename=$input"
    send "SelectAll:"
    send "KavrelTmx40: Use_Preset=\"Factory Preset:$preset\""
    send "Export2: Filename=$output/$number.wav NumChannels=2"
    send "SelectAll:"
    send "RemoveTracks:"

    if [ ! -s "$output/$number.wav" ]; then
        echo "FAIL: Audacity exported nothing for \"$preset\"" >&2
        exit 1
    fi

    echo "applied \"$preset\" in Audacity: $output/$number.wav"
done
