#!/usr/bin/env bash
# Ardour 7, a real host, headless (its Lua session tool ardour7-lua, on the
# dummy audio backend): the built VST3 inserted on a 6-channel track passes
# the audio to the bit on every channel. The session script
# (ardour-surround.lua) records 2 s of noise and bounces the take through the
# plug-in; each channel of the bounce must be its take's channel, sample for
# sample. Needs a bundle built without sanitisers (Ardour hangs with a
# sanitiser's runtime loaded). Skips (77) when ardour7-lua is missing.
#   ardour-test.sh <Velmora.vst3>
set -euo pipefail

bundle=$(cd "${1:?usage: ardour-test.sh <Velmora.vst3>}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for program in ardour7-lua ffmpeg; do
    command -v "$program" >/dev/null || { echo "SKIP: $program is not installed (Debian packages ardour, ffmpeg)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own: Ardour's configuration, its plug-in cache, the session.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$XDG_CONFIG_HOME/ardour7"
# The dummy backend is hidden unless the configuration shows it.
cat >"$XDG_CONFIG_HOME/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
XML

# The Lua tool takes VST3 plug-ins from Ardour's cache only: Ardour's own
# scanner indexes the bundle first, as Ardour's plug-in manager would.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$bundle" \
    || { echo "FAIL: Ardour's VST3 scanner refused the bundle"; exit 1; }

session=$work/session
VST3_PATH=$(dirname "$bundle") VELMORA_ARDOUR_SESSION=$session timeout 120 ardour7-lua "$here/ardour-surround.lua" \
    >"$work/ardour.log" 2>&1 || true
grep -v 'queue call-slot' "$work/ardour.log"
grep -q '^Error' "$work/ardour.log" && { echo "FAIL: the session script stopped"; exit 1; }
grep -q '^configured' "$work/ardour.log" || { echo "FAIL: Ardour did not configure the plug-in"; exit 1; }

samples() { ffmpeg -nostdin -loglevel error -i "$1" -f f32le - | sha1sum; }
audio=$session/interchange/session/audiofiles  # named after the session's folder
failed=0 compared=0
while read -r _ take bounce; do
    compared=$((compared + 1))
    [ -s "$audio/$take" ] && [ -s "$audio/$bounce" ] || { echo "FAIL: missing $take or $bounce"; failed=1; continue; }
    if [ "$(samples "$audio/$take")" != "$(samples "$audio/$bounce")" ]; then
        echo "FAIL: $bounce differs from $take"
        failed=1
    fi
done < <(grep '^channel' "$work/ardour.log")

[ "$compared" -eq 6 ] || { echo "FAIL: $compared channels compared, not 6"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "ardour: 6 channels passed to the bit"
