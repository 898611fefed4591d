#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb with the openbox window manager
# (JUCE windows need a window manager to map cleanly). The display goes away
# with the command. HOME is a fresh temporary folder, so that the user's own
# settings are never read or written.
#   with-xvfb.sh command [args...]
set -euo pipefail

for n in $(seq 91 160); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "${display:-}" ] || { echo "with-xvfb: no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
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
