#!/usr/bin/env bash
# Builds the Windows binaries on Linux with Debian's MinGW-w64 cross compiler:
#   tools/build-windows.sh [BUILD_FOLDER [CMAKE_ARGUMENTS...]]   (default build/windows)
# Installs what it needs from Debian's archive, cross-builds the image
# libraries Debian ships for Linux only, builds the VST3 bundle, the
# standalone app and the renderer, and gathers them, with the fonts'
# licences, in BUILD_FOLDER/KavrelTMX40-Windows, ready to copy to a Windows
# machine (README, "Windows"). The test command passes the arguments that add
# the tests.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/windows}"
shift || true

# Beside the build folder, which a change of the build's layout starts afresh.
libraries="$(dirname "$build")/windows-libraries"

"$root/tools/install-dependencies.sh" --windows
"$root/tools/build-windows-libraries.sh" "$libraries"

# Debian's framework package: its modules are platform-neutral sources, and
# its juceaide, which the build runs, is a Linux program.
juce_package="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"

"$root/tools/configure-build.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/x86_64-w64-mingw32.cmake" -DJUCE_DIR="$juce_package" \
    -DKAVREL_WINDOWS_LIBRARIES="$(cd "$libraries" && pwd)" "$@"
cmake --build "$build" --parallel "$(nproc)"

artefacts="$build/processor/KavrelTMX40_artefacts/Release"
package="$build/KavrelTMX40-Windows"
rm -rf "$package"
mkdir -p "$package/Licences"
cp -r "$artefacts/VST3/KavrelTMX40.vst3" "$package/"
mkdir -p "$package/KavrelTMX40.vst3/Contents/Resources/Licences"
cp "$build/resources/licences"/* "$package/KavrelTMX40.vst3/Contents/Resources/Licences/"
cp "$build/resources/licences"/* "$package/Licences/"
cp "$artefacts/Standalone/KavrelTMX40.exe" "$build/tools/kavrel-render.exe" "$package/"
echo "Windows binaries: $package"
