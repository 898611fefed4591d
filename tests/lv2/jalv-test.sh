#!/usr/bin/env bash
# jalv, the reference LV2 host, loads the built LV2 bundle and runs it on a
# JACK server of its own (the dummy driver: no sound card needed) until its
# console is closed. Skips, saying why, only when jalv or jackd is missing.
#   jalv-test.sh <folder holding Velmora.lv2>
set -euo pipefail

lv2_path=$(cd "${1:?usage: jalv-test.sh <folder holding Velmora.lv2>}" && pwd)
for program in jalv jackd; do
    command -v "$program" >/dev/null || { echo "SKIP: $program is not installed (Debian packages jalv, jackd2)"; exit 77; }
done

server="velmora-jalv-$$"
work=$(mktemp -d)
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
cleanup() { kill "$jack" 2>/dev/null; wait "$jack" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1
sleep 1

# Sanitised builds of the plug-in need their runtime loaded first.
preload=${VELMORA_SANITIZER_RUNTIME:-}
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1} suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/jalv-tsan.supp"

# jalv reads commands from its console; the plug-in runs on JACK's process
# thread for three seconds, then the console closes and jalv exits.
status=0
{ sleep 3; } | LV2_PATH="$lv2_path" LD_PRELOAD="$preload" timeout 30 jalv -x -n velmora urn:ferrovane:velmora \
    >"$work/jalv.log" 2>&1 || status=$?
cat "$work/jalv.log"

grep -q 'Plugin:.*urn:ferrovane:velmora' "$work/jalv.log" || { echo "FAIL: jalv did not load the plug-in"; exit 1; }
[ $status -eq 0 ] || { echo "FAIL: jalv ended with status $status"; exit 1; }
echo "jalv: 1 passed, 0 failed"
