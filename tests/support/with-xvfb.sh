#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb with the openbox window manager
# (JUCE windows need a window manager to map cleanly). The display goes away
# with the command. HOME is a fresh temporary folder, so that the user's own
# settings are never read or written.
#   with-xvfb.sh command [args...]
set -euo pipefail

# Xvfb picks a free display number itself and reports it, so that runs in
# parallel never race for the same one.
numberfile=$(mktemp "${TMPDIR:-/tmp}/velmora-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
done
display=":$(head -n 1 "$numberfile" | tr -d '[:space:]')"
rm -f "$numberfile"
[ "$display" != ":" ] || { echo "with-xvfb: Xvfb did not report a display" >&2; kill "$xvfb" 2>/dev/null; exit 1; }

wm=
home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-home.XXXXXX")
cleanup() { [ -n "$wm" ] && kill "$wm" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

export DISPLAY=$display HOME=$home
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "with-xvfb: Xvfb did not start on $display" >&2; exit 1; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5

"$@"
