#!/usr/bin/env bash
# Checks that includes between the source folders point down only. Every
# folder of source/ has its place in the layers, from the top:
#
#   reaper, lv2
#       miniature
#   plugin < editor              analyse     the products: the plug-in
#        \                       /           and velmora-analyse
#           reading      report
#          dsp   look < display
#                shared
#
# A folder includes from the layers below it: shared from nothing of the
# project, dsp from shared's plain headers only (the engine is built without
# the framework: shared/LoudnessNoValue.h), look and display from shared
# (display also from look), reading and report (a loudness report's
# figures, picture and files, for both products) from those four, the
# plug-in's folders and analyse from every layer below them; editor and the
# miniature meter that hosts draw in their panels (miniature) also from
# plugin, and the hosts' own ends of it, REAPER's (reaper) and the LV2
# inline display's (lv2), from miniature too. The two products never
# include each other. The processor's own
# VelmoraAudioProcessor.cpp may include the editor and the REAPER
# extension, to create them.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

declare -A allowed=(
    [dsp]="shared"
    [shared]=""
    [look]="shared"
    [display]="shared look"
    [reading]="dsp shared look display"
    [report]="dsp shared look display"
    [plugin]="dsp shared look display reading report"
    [editor]="dsp shared look display reading report plugin"
    [miniature]="dsp shared look display reading report plugin"
    [reaper]="dsp shared look display reading report plugin miniature"
    [lv2]="dsp shared look display reading report plugin miniature"
    [analyse]="dsp shared look display reading report"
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
        echo "check-layers: $file:$line includes from $target/, which $folder/ may not include" >&2
        status=1
    done < <(grep -rHn '#include "[a-z]*/' "$folder" || true)
done

for folder in *; do
    [ -d "$folder" ] && [ -z "${allowed[$folder]+set}" ] && { echo "check-layers: source/$folder has no place in the layers" >&2; status=1; }
done

exit $status
