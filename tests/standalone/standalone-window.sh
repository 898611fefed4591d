#!/usr/bin/env bash
# The standalone program on a real X display with no sound card: it must start,
# show its window with the meter in it, and quit when the window is closed.
# Run under tests/support/with-xvfb.sh; the screenshot goes to
# $VELMORA_PICTURES (or the working folder).
#   standalone-window.sh <path to the standalone program>
set -euo pipefail

program=${1:?usage: standalone-window.sh <program>}
pictures=${VELMORA_PICTURES:-$PWD}
mkdir -p "$pictures"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$program" >"$log" 2>&1 &
pid=$!

window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended before showing a window"; cat "$log"; exit 1; }
    sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no window titled Velmora appeared"; cat "$log"; kill "$pid"; exit 1; }

sleep 1.5  # the editor paints
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x${HEIGHT} at $X,$Y"
import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$pictures/standalone.png"
echo "picture: $pictures/standalone.png"

status=0
# The meter fills the window below JUCE's option bar: 640 x 360 at least.
if [ "$WIDTH" -lt 640 ] || [ "$HEIGHT" -lt 360 ]; then
    echo "FAIL: the window is ${WIDTH}x${HEIGHT}, smaller than the 640x360 editor"; status=1
fi
# Dark theme by default: the picture's mean brightness is low, and it is not blank.
mean=$(convert "$pictures/standalone.png" -colorspace Gray -format '%[fx:mean]' info:)
deviation=$(convert "$pictures/standalone.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
echo "mean brightness $mean, deviation $deviation"
awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m < 0.4 && d > 0.05) }' \
    || { echo "FAIL: the window does not look like the dark meter"; status=1; }

# It opens inputs only, so JUCE's "Audio input is muted to avoid feedback
# loop" bar (pale yellow, under the title bar) must not be there.
notice=$(convert "$pictures/standalone.png" -crop "${WIDTH}x24+0+30" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$notice" 'BEGIN { exit !(m < 0.6) }' || { echo "FAIL: the input is muted (notice bar shown)"; status=1; }

# Closing the window as a window manager does ends the program cleanly.
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program kept running after its window was closed"; kill "$pid"; status=1
elif ! wait "$pid"; then
    echo "FAIL: the program ended with an error"; cat "$log"; status=1
fi

[ $status -eq 0 ] && echo "standalone: window shown and closed cleanly"
exit $status
