#!/usr/bin/env bash
# The demo end to end on a private X display: the programme written as WAV and
# FLAC, played through the built VST3 bundle, pictures of every meter mode in
# both themes (LUFS also on the EBU +9 and +18 scales, and as its history). Run under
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

# FLAC, dark theme only, one moment, and REPORT pressed at the end: the
# report's picture of the whole programme, in the window's dark theme.
"$host" demo "$bundle" "$work/programme.flac" --theme dark --at 13 --report --pictures "$work/flac" | tee "$work/flac.log"
grep -q '^audio passed through unchanged (840000 samples per channel)$' "$work/flac.log" || fail "FLAC: not all of the file was played unchanged"
[ "$(ls "$work/flac" | wc -l)" -eq 7 ] || fail "FLAC: expected 7 pictures, got: $(ls "$work/flac")"
report="$work/flac/velmora-dark-report.png"
if [ -f "$report" ]; then
    mean=$(convert "$report" -colorspace Gray -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m < 0.35) }' || fail "$report is not dark (mean $mean)"
else
    fail "REPORT wrote no picture"
fi

# WAV in both themes: the light pictures are the bright ones.
"$host" demo "$bundle" "$work/programme.wav" --at 13 --pictures "$work/wav" | tee "$work/wav.log"
for theme in dark light; do
    for mode in vu ppm lufs lufs-ebu9 lufs-ebu18 lufs-history; do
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

# The history picture shows the graph: the target's line, a row of its
# green across the plot that the dial's face never has, and the short-term
# line in the needle's colour above it (the programme is louder than -23 LUFS).
greenRows() {
    convert "$1" -crop 550x170+70+50 +repage -depth 8 txt:- | awk 'NR > 1 {
        split($1, xy, /[,:]/); gsub(/[()]/, "", $2); split($2, c, ",")
        if (c[2] - c[1] > 50 && c[2] - c[3] > 20) n[xy[2]]++ } END { for (y in n) if (n[y] > 450) print y }'
}
for theme in dark light; do
    history=$(ls "$work/wav"/velmora-$theme-lufs-history-[0-9]*.png 2>/dev/null | head -n 1)
    dial=$(ls "$work/wav"/velmora-$theme-lufs-[0-9]*.png 2>/dev/null | head -n 1)
    [ -n "$history" ] && [ -n "$dial" ] || continue
    [ -n "$(greenRows "$history")" ] || fail "$history shows no target line across a graph"
    [ -z "$(greenRows "$dial")" ] || fail "$dial shows a target line across the face"
done

# A file that holds no audio is refused with a message, not played.
echo "not audio" > "$work/text.wav"
if "$host" demo "$bundle" "$work/text.wav" --pictures "$work/none" >"$work/bad.log" 2>&1; then
    fail "a text file was accepted as audio"
fi
grep -q 'cannot read' "$work/bad.log" || fail "no message for a file that holds no audio: $(cat "$work/bad.log")"

[ $status -eq 0 ] && echo "demo: 1 passed, 0 failed"
exit $status
