#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb with the openbox window manager
# (JUCE windows need a window manager to map cleanly), whose process id the
# command finds in VELMORA_WM_PID. The display goes away with the command.
# HOME is a fresh temporary folder and XDG_CONFIG_HOME is cleared (so it
# defaults to HOME's .config), so that the user's own settings are never read
# or written. VELMORA_XVFB_SCREEN sets the screen's size and
# depth (default 1280x800x24).
#   with-xvfb.sh command [args...]
set -euo pipefail

# Display numbers from :91 up, away from the ones desktops and JUCE's
# fallback (:0) use. Two runs may try one number at the same moment: the X
# server's lock file lets only one of them start, the other tries the next
# number. -displayfd reports when the server accepts clients.
home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-home.XXXXXX")
xvfb=
wm=
cleanup() { [ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

display=
for n in $(seq 91 160); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    : >"$home/.display"
    Xvfb ":$n" -displayfd 1 -screen 0 "${VELMORA_XVFB_SCREEN:-1280x800x24}" -nolisten tcp >"$home/.display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$home/.display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if [ -s "$home/.display" ]; then display=":$n"; break; fi
    kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true
    xvfb=
done
[ -n "$display" ] || { echo "with-xvfb: Xvfb did not start on any display from :91 to :160" >&2; exit 1; }

export DISPLAY=$display HOME=$home
unset XDG_CONFIG_HOME
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "with-xvfb: Xvfb on $display does not answer" >&2; exit 1; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
export VELMORA_WM_PID=$wm
sleep 0.5

"$@"
