#!/usr/bin/env bash
# Builds the libFuzzer targets (tools/build.sh fuzz) and runs each for a
# bounded time: the saved-state restore, the settings file and
# velmora-analyse's file front end.
#   tools/fuzz.sh [seconds per target (default 60)] [extra libFuzzer options...]
# Each target grows its own corpus in build/fuzz/corpus/<target>, starting
# from the seeds in tests/fuzz/<target>/corpus; an input that breaks an
# expectation, crashes or hangs is kept in build/fuzz/findings and fails the run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true

targets=(state settings analyse)
"$root/tools/build.sh" fuzz $(printf -- "--target velmora_fuzz_%s " "${targets[@]}")

# intercept_tls_get_addr=0: see tools/test.sh.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks of the system's audio libraries, not of the project (tests/fuzz/lsan.supp).
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp
findings="$root/build/fuzz/findings"
mkdir -p "$findings"

# The targets run side by side, one process each (libFuzzer runs one input at
# a time), so the run takes as long as one target.
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' INT TERM
for target in "${targets[@]}"; do
    corpus="$root/build/fuzz/corpus/$target"
    mkdir -p "$corpus"
    echo "fuzz: $target for $seconds s"
    "$root/build/fuzz/tests/fuzz/velmora_fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/tests/fuzz/$target/$target.dict" \
        -artifact_prefix="$findings/$target-" "$@" \
        "$corpus" "$root/tests/fuzz/$target/corpus" >"$root/build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$root/build/fuzz/$target.log"
    status=0
    wait "${pids[$i]}" || status=$?
    echo "fuzz: $target"
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" || true

    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "fuzz: $target found a fault (input kept in $findings)" >&2
        failed=1
    fi
done
exit $failed
