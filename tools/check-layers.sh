#!/usr/bin/env bash
# Checks that includes between the source folders point down only. Every
# folder of source/ has its place in the layers, from the top:
#
#   plugin (the processor)
#   editor    reaper, lv2
#             miniature              analyse    the products: the plug-in
#        reading                                and velmora-analyse
#   published         report
#     dsp    look < display
#            shared
#
# A folder includes from the layers below it: shared from nothing of the
# project, dsp from shared's plain headers only (the engine is built without
# the framework: shared/LoudnessNoValue.h), published (what the processor
# publishes for its readers) from dsp and shared, look and display from
# shared (display also from look), report (a loudness report's figures,
# picture and files, for both products) from dsp, shared, look and display,
# reading (the readers' model and the live meter's report) from those and
# published, editor and the miniature meter that hosts draw in their panels
# (miniature) from every layer below them, and the hosts' own ends of it,
# REAPER's (reaper) and the LV2 inline display's (lv2), from miniature too.
# No reader includes plugin, the processor: readers receive the published
# readings and the parameters. The processor includes from reading and the
# layers below it; only its own VelmoraAudioProcessor.cpp includes the
# editor and the REAPER extension, to create them, and only the LV2 glue
# (lv2/Lv2ClientExtensions.cpp), which casts the framework's processor,
# includes the processor, to hand the inline display its readings. analyse includes no folder of the
# plug-in's (published, editor, miniature, reaper, lv2, plugin). The two
# products never include each other.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

declare -A allowed=(
    [dsp]="shared"
    [shared]=""
    [look]="shared"
    [display]="shared look"
    [published]="dsp shared"
    [reading]="dsp shared look display report published"
    [report]="dsp shared look display"
    [plugin]="dsp shared look display reading report published"
    [editor]="dsp shared look display reading report published"
    [miniature]="dsp shared look display reading report published"
    [reaper]="dsp shared look display reading report published miniature"
    [lv2]="dsp shared look display reading report published miniature"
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
        [ "$file" = lv2/Lv2ClientExtensions.cpp ] && [ "$target" = plugin ] && continue
        echo "check-layers: $file:$line includes from $target/, which $folder/ may not include" >&2
        status=1
    done < <(grep -rHn '#include "[a-z]*/' "$folder" || true)
done

for folder in *; do
    [ -d "$folder" ] && [ -z "${allowed[$folder]+set}" ] && { echo "check-layers: source/$folder has no place in the layers" >&2; status=1; }
done

exit $status
