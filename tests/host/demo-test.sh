#!/usr/bin/env bash
# The demo end to end on a private X display: the programme written as WAV and
# FLAC, played through the built VST3 bundle, pictures of every meter mode in
# both themes (LUFS also on the EBU +9 and +18 scales). Run under
# tests/support/with-xvfb.sh.
#   demo-test.sh <velmora-host> <bundle.vst3>
set -euo pipefail

host=${1:?usage: demo-test.sh <velmora-host> <bundle.vst3>}
bundle=${2:?usage: demo-test.sh <velmora-host> <bundle.vst3>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

"$host" programme "$work/programme.wav" >/dev/null
"$host" programme "$work/programme.flac" >/dev/null

# FLAC, dark theme only, one moment.
"$host" demo "$bundle" "$work/programme.flac" --theme dark --at 13 --pictures "$work/flac" | tee "$work/flac.log"
grep -q '^audio passed through unchanged (840000 samples per channel)$' "$work/flac.log" || fail "FLAC: not all of the file was played unchanged"
[ "$(ls "$work/flac" | wc -l)" -eq 5 ] || fail "FLAC: expected 5 pictures, got: $(ls "$work/flac")"

# WAV in both themes: the light pictures are the bright ones.
"$host" demo "$bundle" "$work/programme.wav" --at 13 --pictures "$work/wav" | tee "$work/wav.log"
for theme in dark light; do
    for mode in vu ppm lufs lufs-ebu9 lufs-ebu18; do
        picture=$(ls "$work/wav"/velmora-$theme-$mode-[0-9]*.png 2>/dev/null | head -n 1)
        [ -n "$picture" ] || { fail "no $theme $mode picture"; continue; }
        size=$(identify -format '%wx%h' "$picture")
        [ "$size" = 640x360 ] || fail "$picture is $size, not 640x360"
        mean=$(convert "$picture" -colorspace Gray -format '%[fx:mean]' info:)
        case $theme in
            dark)  awk -v m="$mean" 'BEGIN { exit !(m < 0.35) }' || fail "$picture is not dark (mean $mean)" ;;
            light) awk -v m="$mean" 'BEGIN { exit !(m > 0.55) }' || fail "$picture is not light (mean $mean)" ;;
        esac
    done
done

# A file that holds no audio is refused with a message, not played.
echo "not audio" > "$work/text.wav"
if "$host" demo "$bundle" "$work/text.wav" --pictures "$work/none" >"$work/bad.log" 2>&1; then
    fail "a text file was accepted as audio"
fi
grep -q 'cannot read' "$work/bad.log" || fail "no message for a file that holds no audio: $(cat "$work/bad.log")"

[ $status -eq 0 ] && echo "demo: 1 passed, 0 failed"
exit $status
