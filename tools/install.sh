#!/usr/bin/env bash
# The main set-up command: installs the dependencies, builds the release,
# installs the VST3 and LV2 bundles and the standalone app for the current
# user, then renders the built-in demo through the installed VST3 with two
# factory presets and a contact sheet of the panel art.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVREL_BUILD_DIR:-$root/build}"
artefacts="$build/processor/KavrelTMX40_artefacts/Release"

"$root/tools/install-dependencies.sh"

"$root/tools/configure-build.sh" "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target KavrelTMX40_VST3 KavrelTMX40_LV2 KavrelTMX40_Standalone kavrel-render kavrel-art

# The licences of the embedded fonts travel inside every installed bundle.
licences="$build/resources/licences"

# Replace earlier installs as a whole, so no stale file of an older build stays.
install_bundle() {
    local source="$1" destination="$2" licence_folder="$3"
    mkdir -p "$(dirname "$destination")"
    rm -rf "$destination.new"
    cp -r "$source" "$destination.new"
    mkdir -p "$destination.new/$licence_folder"
    cp "$licences"/* "$destination.new/$licence_folder/"
    rm -rf "$destination"
    mv "$destination.new" "$destination"
}

install_bundle "$artefacts/VST3/KavrelTMX40.vst3" "$HOME/.vst3/KavrelTMX40.vst3" "Contents/Resources/Licences"
install_bundle "$artefacts/LV2/KavrelTMX40.lv2" "$HOME/.lv2/KavrelTMX40.lv2" "Licences"
mkdir -p "$HOME/.local/bin" "$HOME/.local/share/doc/KavrelTMX40"
install -m 755 "$artefacts/Standalone/KavrelTMX40" "$HOME/.local/bin/KavrelTMX40"
cp "$licences"/* "$HOME/.local/share/doc/KavrelTMX40/"

echo "Installed:"
echo "  VST3        $HOME/.vst3/KavrelTMX40.vst3"
echo "  LV2         $HOME/.lv2/KavrelTMX40.lv2"
echo "  Standalone  $HOME/.local/bin/KavrelTMX40"
echo "  Font licences inside each bundle and in $HOME/.local/share/doc/KavrelTMX40"

demo_folder="$build/demo"
mkdir -p "$demo_folder"

# The demo through two factory presets, one for each mode.
render_with_preset() {
    local preset="$1" output="$2"
    "$build/tools/kavrel-render" --plugin "$HOME/.vst3/KavrelTMX40.vst3" \
        --preset "$root/resources/presets/Factory/$preset.qvp" -t 6 -o "$demo_folder/$output"
}

render_with_preset "Echo/Classic 200" demo-Echo.wav
render_with_preset "Reverb/Large Hall" demo-Reverb.wav

echo "Demo renders: $demo_folder/demo-Echo.wav (Echo/Classic 200) and $demo_folder/demo-Reverb.wav (Reverb/Large Hall)"

"$build/tools/kavrel-art" sheet "$root/resources/art" "$build/pictures/contact-sheet.png"
echo "Picture of the art: $build/pictures/contact-sheet.png"
