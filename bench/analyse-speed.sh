#!/usr/bin/env bash
# velmora-analyse beside ffmpeg's ebur128 filter (peak=true) and libebur128
# (integrated loudness, loudness range and true peak, decoding with
# libsndfile), side by side in one run on the same FLAC programme, each
# pinned to one core; the same for velmora-analyse and ffmpeg on a 44.1 kHz
# 32-bit float WAV programme (no decoding on either side); then a batch of files with --jobs 2 against --jobs 1,
# and each programme alone with --jobs 2 against --jobs 1;
# then the peak memory of a 10-hour FLAC file against a short one (without
# --plot, whose painting costs memory by the picture, not by the length).
#   bench/analyse-speed.sh [MINUTES] [--no-long]
# MINUTES is the length of the programme (10 by default). The files are
# written once into ${TMPDIR:-/tmp}/velmora-analyse-bench and kept there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
minutes=10
long=yes
for arg in "$@"; do
    case "$arg" in
        --no-long) long=no ;;
        *) minutes=$arg ;;
    esac
done

"$root/tools/build.sh" release --target velmora-analyse velmora_loudness_file_bench >/dev/null
analyse="$root/build/release/source/analyse/velmora-analyse"
helper="$root/build/release/bench/velmora_loudness_file_bench"
work=${TMPDIR:-/tmp}/velmora-analyse-bench
mkdir -p "$work"

programme="$work/programme-${minutes}min.flac"
[ -s "$programme" ] || "$helper" programme "$programme" $((minutes * 60))
programme_wav="$work/programme-${minutes}min-44k-float.wav"
[ -s "$programme_wav" ] || "$helper" programme-wav "$programme_wav" $((minutes * 60))

# /usr/bin/time's figure (format $1) for a command, its output discarded.
measured() {
    local format=$1 report
    shift
    report=$(mktemp)
    /usr/bin/time -f "$format" -o "$report" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$report"
    rm -f "$report"
}

# Best of three processor times (user + system) in seconds, on one core
# (core 0). Processor time rather than wall-clock time, so that other work on
# a shared machine does not count against a program.
best_time() {
    local best=
    for _ in 1 2 3; do
        local t
        t=$(measured "%U %S" taskset -c 0 "$@" | awk '{ print $1 + $2 }')
        if [ -z "$best" ] || awk "BEGIN { exit !($t < $best) }"; then best=$t; fi
    done
    echo "$best"
}

ratio() { awk "BEGIN { printf \"%.1f\", $1 / $2 }"; }

audio_seconds=$((minutes * 60))
echo "Programme: $minutes minutes of 48 kHz stereo FLAC (24-bit); processor time on one core, best of 3"
t_velmora=$(best_time "$analyse" --jobs 1 "$programme")
# framelog=verbose keeps the filter's ten lines a second off the terminal.
ffmpeg_ebur128=(ffmpeg -nostdin -nostats -i "$programme" -filter_complex ebur128=peak=true:framelog=verbose -f null -)
t_ffmpeg=$(best_time "${ffmpeg_ebur128[@]}")
t_ebur128=$(best_time "$helper" ebur128 "$programme")
printf '  velmora-analyse       %6.2f s  (%s x real time)\n' "$t_velmora" "$(ratio $audio_seconds "$t_velmora")"
printf '  ffmpeg ebur128 peak   %6.2f s  (%s x real time)  velmora-analyse is %s x as fast\n' "$t_ffmpeg" "$(ratio $audio_seconds "$t_ffmpeg")" "$(ratio "$t_ffmpeg" "$t_velmora")"
printf '  libebur128 + TP       %6.2f s  (%s x real time)  velmora-analyse is %s x as fast\n' "$t_ebur128" "$(ratio $audio_seconds "$t_ebur128")" "$(ratio "$t_ebur128" "$t_velmora")"
echo "  readings:"
{ "$analyse" --jobs 1 "$programme" || true; } | tail -n 1 | sed 's/^/    velmora-analyse: /'
# The last summary: ffmpeg may print an empty one for its first filter graph.
"${ffmpeg_ebur128[@]}" 2>&1 |
    awk '/Summary:/ { s = 1; line = "" } s && /I:|LRA:|Peak:/ { line = line $0 " " } END { print line }' | tr -s ' ' | sed 's/^/    ffmpeg: /'
"$helper" ebur128 "$programme" | sed 's/^/    libebur128: /'

echo
echo "Programme: $minutes minutes of 44.1 kHz stereo WAV (32-bit float); processor time on one core, best of 3"
t_velmora_wav=$(best_time "$analyse" --jobs 1 "$programme_wav")
ffmpeg_wav=(ffmpeg -nostdin -nostats -i "$programme_wav" -filter_complex ebur128=peak=true:framelog=verbose -f null -)
t_ffmpeg_wav=$(best_time "${ffmpeg_wav[@]}")
frames=$((minutes * 60 * 44100))
printf '  velmora-analyse       %6.2f s  (%s x real time, %s ns per stereo frame)\n' "$t_velmora_wav" "$(ratio $audio_seconds "$t_velmora_wav")" \
    "$(awk "BEGIN { printf \"%.1f\", $t_velmora_wav * 1e9 / $frames }")"
printf '  ffmpeg ebur128 peak   %6.2f s  (%s x real time)  velmora-analyse is %s x as fast\n' "$t_ffmpeg_wav" "$(ratio $audio_seconds "$t_ffmpeg_wav")" "$(ratio "$t_ffmpeg_wav" "$t_velmora_wav")"


# A batch: four quarters of the programme's length, all cores against one.
batch=()
for i in 1 2 3 4; do
    file="$work/batch-${minutes}min-$i.flac"
    [ -s "$file" ] || "$helper" programme "$file" $((minutes * 15))
    batch+=("$file")
done
t_one=$(measured %e "$analyse" --jobs 1 "${batch[@]}")
t_two=$(measured %e "$analyse" --jobs 2 "${batch[@]}")
echo
echo "Batch of 4 files, wall-clock time: --jobs 1 $t_one s, --jobs 2 $t_two s: $(ratio "$t_one" "$t_two") x ($(nproc) cores;"
echo "  load average before: $(cut -d ' ' -f 1-3 /proc/loadavg))"

# One long file, --jobs 2 (a second thread measures the WAV file's true
# peaks, or decodes the FLAC file) against --jobs 1: the best wall-clock and
# the best processor time of three runs each, on every core.
best_wall_and_cpu() {
    local wall= cpu=
    for _ in 1 2 3; do
        local w c
        read -r w c < <(measured "%e %U %S" "$@" | awk '{ print $1, $2 + $3 }')
        if [ -z "$wall" ] || awk "BEGIN { exit !($w < $wall) }"; then wall=$w; fi
        if [ -z "$cpu" ] || awk "BEGIN { exit !($c < $cpu) }"; then cpu=$c; fi
    done
    echo "$wall s wall-clock, $cpu s processor"
}
echo
echo "One file alone, best of 3 ($(nproc) cores; load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)):"
for file in "$programme_wav" "$programme"; do
    one=$(best_wall_and_cpu "$analyse" --jobs 1 "$file")
    two=$(best_wall_and_cpu "$analyse" --jobs 2 "$file")
    echo "  $(basename "$file"): --jobs 1 $one; --jobs 2 $two"
done

if [ "$long" = yes ]; then
    # The same material for a quarter of an hour and for 10 hours.
    quarter="$work/quarter-hour.flac" ten="$work/ten-hours.flac"
    [ -s "$quarter" ] || "$helper" long "$quarter" 0.25
    [ -s "$ten" ] || { echo; echo "Writing a 10-hour FLAC file (once)..."; "$helper" long "$ten" 10; }
    m_short=$(measured %M "$analyse" "$quarter")
    long_run=$(measured "%M %U %S" "$analyse" "$ten")
    read -r m_long user system <<<"$long_run"
    echo
    echo "Peak memory: $m_short kB for a quarter of an hour, $m_long kB for 10 hours"
    echo "  (the 10 hours took $(awk "BEGIN { print $user + $system }") s of processor time)"
fi
