#!/usr/bin/env bash
# The standalone program on a real X display with no sound card: it must start,
# show its window with the meter in it, and quit when the window is closed;
# then it is opened again and again, each time at the meter's full size,
# among them openings while the window manager is slow to carry out the
# program's requests (paused for a moment), where a window that takes a
# passing size of its own for the one it asked for comes up wrong.
# Run under tests/support/with-xvfb.sh (which names the window manager's
# process in VELMORA_WM_PID); the screenshot goes to $VELMORA_PICTURES (or the
# working folder).
#   standalone-window.sh <path to the standalone program>
set -euo pipefail

program=${1:?usage: standalone-window.sh <program>}
pictures=${VELMORA_PICTURES:-$PWD}
mkdir -p "$pictures"
log=$(mktemp)
pid=
wm_paused=
cleanup() {
    [ -n "$wm_paused" ] && kill -CONT "$VELMORA_WM_PID" 2>/dev/null
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -f "$log"
}
trap cleanup EXIT

# Starts the program, with the window manager paused for $1 seconds from
# just before the start (0: not paused), and waits for its window; sets
# pid and window.
open_window() {
    local pause=$1
    if [ "$pause" != 0 ]; then kill -STOP "$VELMORA_WM_PID"; wm_paused=1; fi
    "$program" >"$log" 2>&1 &
    pid=$!
    if [ "$pause" != 0 ]; then sleep "$pause"; kill -CONT "$VELMORA_WM_PID"; wm_paused=; fi

    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended before showing a window"; cat "$log"; exit 1; }
        sleep 0.2
    done
    [ -n "$window" ] || { echo "FAIL: no window titled Velmora appeared"; cat "$log"; exit 1; }
}

# Closes the window as a window manager does; the program must end cleanly.
# Returns 1 if it did not.
close_window() {
    xdotool windowactivate --sync "$window" key alt+F4
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the program kept running after its window was closed"; kill "$pid"; wait "$pid" 2>/dev/null || true
        pid=; return 1
    elif ! wait "$pid"; then
        echo "FAIL: the program ended with an error"; cat "$log"; pid=; return 1
    fi
    pid=
}

# The meter fills the window below JUCE's option bar: 640 x 360 at least.
big_enough() { [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 360 ]; }

status=0
open_window 0
sleep 1.5  # the editor paints
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window: ${WIDTH}x${HEIGHT} at $X,$Y"
import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$pictures/standalone.png"
echo "picture: $pictures/standalone.png"

big_enough || { echo "FAIL: the window is ${WIDTH}x${HEIGHT}, smaller than the 640x360 editor"; status=1; }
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

close_window || status=1

# Opened again: with the window manager long running, and paused for
# different moments while the window is made and shown. Each window is
# judged once it has shown for a while (the sizes it passed through first
# do not count). The pauses stay well inside the editor's one-second hold
# of its size while it opens: a window manager stalled beyond it leaves the
# window at the editor's smallest size, usable but not the race this checks.
wrong=0
openings=0
for pause in 0 0 0.5 0.6 0.7 0.8 0.6 0.7 0.8; do
    open_window "$pause"
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    openings=$((openings + 1))
    if ! big_enough; then
        echo "FAIL: opening $openings (window manager paused ${pause} s) shows ${WIDTH}x${HEIGHT} at $X,$Y"
        wrong=$((wrong + 1))
    fi
    close_window || status=1
done
echo "$wrong of $openings further openings too small"
[ $wrong -eq 0 ] || status=1

[ $status -eq 0 ] && echo "standalone: window shown at its size every time and closed cleanly"
exit $status
