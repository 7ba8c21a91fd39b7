#!/usr/bin/env bash
# Draws the README's pictures into docs/: the editor at its default size, with
# the about box and with two menus open, the settings window and spectrograms
# of what the effect does. Builds what it needs first; runs on a private X
# display of its own, so it works without a desktop.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVREL_BUILD_DIR:-$root/build}"

cmake --build "$build" --parallel "$(nproc)" --target kavrel-pictures
"$root/tools/with-display.sh" "$build/tools/kavrel-pictures" "$root/docs"
