#!/usr/bin/env bash
# The README commands configure through tools/configure-build.sh: a build
# folder of this project made with another generator, for a checkout in
# another place or by an older layout is started afresh with a one-line
# message; a current folder is kept; another project's folder is refused and
# left alone.
#   ConfigureBuildTest.sh SCRATCH_FOLDER
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$1"
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Only the engine, without tests: the quickest configuration of the project.
configure() {
    "$root/tools/configure-build.sh" "$1" -DKAVREL_ENGINE_ONLY=ON -DKAVREL_BUILD_TESTS=OFF
}

# Expects the folder to be started afresh with exactly one message line that
# names the reason, and to end up a current Ninja build folder.
expect_fresh_start() {
    local case="$1" folder="$2" reason="$3" output
    touch "$folder/stale-marker"
    output="$(configure "$folder" 2>&1)" || { fail "$case: configuring failed: $output"; return; }

    local messages
    messages="$(grep -c "starting it afresh" <<< "$output" || true)"
    [ "$messages" = 1 ] || fail "$case: $messages messages instead of one"
    grep -q "^Build folder $folder $reason: starting it afresh.$" <<< "$output" || fail "$case: no message naming \"$reason\""
    [ ! -e "$folder/stale-marker" ] || fail "$case: the old content is still there"
    grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$folder/CMakeCache.txt" || fail "$case: not a Ninja folder afterwards"
    [ -f "$folder/build.ninja" ] || fail "$case: no build.ninja afterwards"
}

# Another generator.
folder="$scratch/makefiles"
cmake -S "$root" -B "$folder" -G "Unix Makefiles" -DKAVREL_ENGINE_ONLY=ON > /dev/null
expect_fresh_start "another generator" "$folder" 'was made with the "Unix Makefiles" generator'

# A folder of an older layout: configured before layouts were recorded.
folder="$scratch/older"
configure "$folder" > /dev/null
rm "$folder/kavrel-build-layout"
expect_fresh_start "an older layout" "$folder" "was made by an older layout of the build"

# A checkout that has moved since the folder was made.
folder="$scratch/moved"
configure "$folder" > /dev/null
sed -i "s|^CMAKE_HOME_DIRECTORY:INTERNAL=.*|CMAKE_HOME_DIRECTORY:INTERNAL=/old/place/of/the/checkout|" "$folder/CMakeCache.txt"
expect_fresh_start "a moved checkout" "$folder" "was made for the sources in /old/place/of/the/checkout"

# A current folder is reconfigured in place, silently.
folder="$scratch/current"
configure "$folder" > /dev/null
touch "$folder/kept-marker"
output="$(configure "$folder" 2>&1)" || fail "current folder: configuring failed"
! grep -q "afresh" <<< "$output" || fail "current folder: started afresh"
[ -e "$folder/kept-marker" ] || fail "current folder: its content is gone"

# Another project's folder is never deleted.
folder="$scratch/foreign"
mkdir -p "$folder"
printf 'CMAKE_PROJECT_NAME:STATIC=SomethingElse\nCMAKE_GENERATOR:INTERNAL=Unix Makefiles\n' > "$folder/CMakeCache.txt"
touch "$folder/foreign-marker"
if configure "$folder" > /dev/null 2>&1; then
    fail "another project's folder: configured anyway"
fi
[ -e "$folder/foreign-marker" ] || fail "another project's folder: its content is gone"

rm -rf "$scratch"
[ "$failures" = 0 ] && echo "all cases passed"
exit "$failures"
