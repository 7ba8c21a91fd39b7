#!/bin/sh
# The Linux renderer's reference renders for the Windows ones to agree with
# (RenderAgreementTest.cpp renders the same cases on Windows):
#   linux-renders.sh LINUX_BUILD_FOLDER OUTPUT_FOLDER FACTORY_PRESET_FOLDER
set -eu

render="$1/tools/kavrel-render"
bundle="$1/processor/KavrelTMX40_artefacts/Release/VST3/KavrelTMX40.vst3"
cases="$(dirname "$0")/render-cases.txt"
tab="$(printf '\t')"
mkdir -p "$2"

grep -v '^#' "$cases" | while IFS="$tab" read -r name preset tempo seed; do
    if [ "$preset" = - ]; then
        "$render" -p "$bundle" --seed "$seed" --tempo "$tempo" -o "$2/$name.wav"
    else
        "$render" -p "$bundle" --seed "$seed" --tempo "$tempo" --preset "$3/$preset" -o "$2/$name.wav"
    fi
done
