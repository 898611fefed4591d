#!/usr/bin/env bash
# Checks that includes between the source folders point down only:
#   shared  <  dsp, look, display  <  reading  <  plugin  <  editor, reaper
# (display may use look). The engine (dsp) is built without the framework, so
# it can include only shared/'s plain headers (shared/LoudnessNoValue.h). The processor's own VelmoraAudioProcessor.cpp may
# include the editor and the REAPER extension, to create them.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

declare -A allowed=(
    [dsp]="shared"
    [shared]=""
    [look]="shared"
    [display]="shared look"
    [reading]="dsp shared look display"
    [plugin]="dsp shared look display reading"
    [editor]="dsp shared look display reading plugin"
    [reaper]="dsp shared look display reading plugin"
)

status=0
cd "$root/source"
for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || continue
    while IFS=: read -r file line include; do
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$include")
        [ "$target" = "$folder" ] && continue
        [[ " ${allowed[$folder]} " == *" $target "* ]] && continue
        [ "$file" = plugin/VelmoraAudioProcessor.cpp ] && [[ "$target" == editor || "$target" == reaper ]] && continue
        echo "check-layers: $file:$line includes from $target/, a folder above $folder/" >&2
        status=1
    done < <(grep -Hn '#include "[a-z]*/' "$folder"/* || true)
done

for folder in *; do
    [ -d "$folder" ] && [ -z "${allowed[$folder]+set}" ] && { echo "check-layers: source/$folder has no place in the layers" >&2; status=1; }
done

exit $status
