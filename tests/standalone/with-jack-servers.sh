#!/usr/bin/env bash
# Runs a command with dummy JACK servers of its own (no sound card needed):
# one per number of capture ports given, each with two playback ports, named
# in VELMORA_JACK_SERVERS as "ports:name" words. The servers are stopped
# (with SIGTERM, so that they leave JACK's shared registry as they found it)
# when the command ends. Skips (77), saying why, when jackd is missing.
#   with-jack-servers.sh "1 2 6 10" command [args...]
set -euo pipefail

counts=${1:?usage: with-jack-servers.sh \"capture counts\" command [args...]}
shift
for program in jackd jack_wait; do
    command -v "$program" >/dev/null || { echo "SKIP: $program is not installed (Debian package jackd2)"; exit 77; }
done

pids=()
servers=()
logs=$(mktemp -d)
cleanup() {
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    # What clients killed by the command left of these servers (their semaphores).
    rm -f /dev/shm/jack_sem.*_velmora-inputs-$$-* 2>/dev/null || true
    rm -rf "$logs"
}
trap cleanup EXIT

for n in $counts; do
    name="velmora-inputs-$$-$n"
    jackd --no-realtime -n "$name" -d dummy -r 48000 -p 256 -C "$n" -P 2 >"$logs/$n.log" 2>&1 &
    pids+=($!)
    servers+=("$n:$name")
done
for word in "${servers[@]}"; do
    jack_wait -w -s "${word#*:}" -t 10 >/dev/null || { echo "FAIL: JACK server ${word#*:} did not start"; cat "$logs"/*.log; exit 1; }
done

export VELMORA_JACK_SERVERS="${servers[*]}" JACK_NO_AUDIO_RESERVATION=1
status=0
"$@" || status=$?
exit $status
