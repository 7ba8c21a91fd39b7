#!/usr/bin/env bash
# The test command: installs the dependencies, builds everything (Release, with
# tests and benchmarks) and runs every test. Exits non-zero on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVREL_BUILD_DIR:-$root/build}"

"$root/tools/install-dependencies.sh" --tests

"$root/tools/configure-build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DKAVREL_BUILD_TESTS=ON -DKAVREL_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"

# The tests point HOME at a folder inside the build tree, never the user's own.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900
