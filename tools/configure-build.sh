#!/usr/bin/env bash
# Configures a build folder with Ninja for the README commands:
#   tools/configure-build.sh BUILD_FOLDER [CMAKE_ARGUMENTS...]
# A folder of this project made with another generator, for a checkout in
# another place, or by an older layout of the build cannot be reused: it is
# started afresh, with a one-line message. A folder that belongs to another
# project is left alone.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
shift

# Raised whenever a change to the build makes existing build folders unusable.
layout=2
layout_stamp="$build/kavrel-build-layout"
cache="$build/CMakeCache.txt"

cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$cache"
}

if [ -f "$cache" ]; then
    if [ "$(cache_value CMAKE_PROJECT_NAME)" != KavrelTMX40 ]; then
        echo "$build holds the build of another project; choose another folder with KAVREL_BUILD_DIR." >&2
        exit 1
    fi

    generator="$(cache_value CMAKE_GENERATOR)"
    reason=""

    if [ "$generator" != Ninja ]; then
        reason="was made with the \"$generator\" generator"
    elif [ "$(cache_value CMAKE_HOME_DIRECTORY)" != "$root" ]; then
        reason="was made for the sources in $(cache_value CMAKE_HOME_DIRECTORY)"
    elif [ "$(cat "$layout_stamp" 2>/dev/null)" != "$layout" ]; then
        reason="was made by an older layout of the build"
    fi

    if [ -n "$reason" ]; then
        echo "Build folder $build $reason: starting it afresh."
        rm -rf "$build"
    fi
fi

cmake -S "$root" -B "$build" -G Ninja "$@"
echo "$layout" > "$layout_stamp"
