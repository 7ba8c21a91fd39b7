#!/usr/bin/env bash
# The test command: installs the dependencies, builds everything (Release, with
# tests and benchmarks) and runs every test; then builds the engine and its
# tests for 64-bit ARM and runs them under emulation; then builds the Windows
# binaries and their tests and runs them under Wine; then builds the tests
# once more with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
# Exits non-zero on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVREL_BUILD_DIR:-$root/build}"
arm_build="$build/aarch64"
windows_build="$build/windows"
sanitizer_build="$build/sanitize"

# Each step says how long it took, so a slow one shows (README, "Testing").
step_started=$SECONDS
step_done() {
    echo "== $1: $((SECONDS - step_started)) s"
    step_started=$SECONDS
}

"$root/tools/install-dependencies.sh" --tests
step_done "installing the dependencies"

"$root/tools/configure-build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DKAVREL_BUILD_TESTS=ON -DKAVREL_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"
step_done "the Release build"

# The tests point HOME at a folder inside the build tree, never the user's own.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900
step_done "the Release tests"

# The cross build finds the framework's CMake package where the native one did.
juce_package="$(sed -n 's/^JUCE_DIR:PATH=//p' "$build/CMakeCache.txt")"
"$root/tools/configure-build.sh" "$arm_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/aarch64-linux-gnu.cmake" -DJUCE_DIR="$juce_package" \
    -DKAVREL_ENGINE_ONLY=ON -DKAVREL_BUILD_TESTS=ON
cmake --build "$arm_build" --parallel "$(nproc)"
step_done "the ARM build"
# Emulation runs the engine fifteen to twenty times slower: the whole engine
# suite takes some ten minutes on two cores, nearly all of it in the stability
# and timing runs, which are the ones that matter most on another processor.
ctest --test-dir "$arm_build" --output-on-failure --parallel "$(nproc)" --timeout 1800
step_done "the ARM tests under emulation"

# The Windows binaries, cross-built with MinGW-w64, and their tests under Wine
# in the build's own prefix. The Windows renders are compared with the Linux
# build's above. Wine's server, which the tests leave running for each
# other, is stopped when they end, passed or not.
"$root/tools/build-windows.sh" "$windows_build" -DKAVREL_BUILD_TESTS=ON -DKAVREL_LINUX_BUILD="$build"
step_done "the Windows build"
trap 'WINEPREFIX="$windows_build/wine" wineserver -k 2> /dev/null || true' EXIT
# They run in a private X display: Wine delivers a program's messages and
# timers only where it can reach a display, even to a program with no window.
# The server the build's test discovery left up, with background services
# that know no display, is stopped first, so that every test starts in the
# same Wine.
WINEPREFIX="$windows_build/wine" wineserver -k 2> /dev/null || true
# A program that Wine ended at once is started once more (tools/with-wine.sh);
# each such start is listed here, passed or not.
rm -f "$windows_build/wine.restarts"
windows_tests=0
"$root/tools/with-display.sh" ctest --test-dir "$windows_build" --output-on-failure --parallel "$(nproc)" --timeout 900 || windows_tests=$?
WINEPREFIX="$windows_build/wine" wineserver -k 2> /dev/null || true
trap - EXIT

if [ -s "$windows_build/wine.restarts" ]; then
    echo "Starts under Wine that failed and were tried again:"
    cat "$windows_build/wine.restarts"
fi

[ "$windows_tests" -eq 0 ]
step_done "the Windows tests under Wine"

# Every test again with the sanitizers in every library, the framework's too:
# a use of freed memory, an overflow, a leak or undefined behaviour fails the
# test. -O1 with line tables only: some 40 % less compile time than -O2 -g,
# still quick enough for the engine's long runs, and every report names its
# lines.
# The build gives ctest the sanitizers' settings, and skips (with the reason)
# the tests that cannot run beside AddressSanitizer, which the Release build
# above runs.
sanitizer_flags="-O1 -g1 -DNDEBUG"
"$root/tools/configure-build.sh" "$sanitizer_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizer_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizer_flags" \
    -DKAVREL_BUILD_TESTS=ON -DKAVREL_SANITIZERS=ON
cmake --build "$sanitizer_build" --parallel "$(nproc)"
step_done "the sanitizer build"
ctest --test-dir "$sanitizer_build" --output-on-failure --parallel "$(nproc)" --timeout 1800
step_done "the sanitizer tests"
