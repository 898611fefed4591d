#!/usr/bin/env bash
# Captures everything a user sees of one build, to compare with another build
# of an earlier commit (diff -r): every published reading after every block
# (a digest), the renderer's pictures, the miniature's bitmaps, the demo's
# pictures and velmora-analyse's outputs (table, JSON, CSV, plots) on a set
# of generated files (1 to 8 channels, 8 to 192 kHz, WAV, FLAC and MP3, and
# a 10-minute programme). The generated files are kept in INPUTS and reused,
# so both builds measure the same bytes.
#   tools/identity/capture.sh BUILD_DIR OUT_DIR INPUTS_DIR
# BUILD_DIR is a build with the host tools (tools/build.sh asan or release);
# it needs the targets velmora-readings-dump velmora-miniature-dump
# velmora-render velmora-host velmora-analyse Velmora_VST3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:?usage: capture.sh BUILD_DIR OUT_DIR INPUTS_DIR}" && pwd)
out=${2:?usage: capture.sh BUILD_DIR OUT_DIR INPUTS_DIR}
inputs=${3:?usage: capture.sh BUILD_DIR OUT_DIR INPUTS_DIR}
mkdir -p "$out" "$inputs"
out=$(cd "$out" && pwd)
inputs=$(cd "$inputs" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

generate() {  # name, ffmpeg arguments...
    local name=$1
    shift
    [ -s "$inputs/$name" ] || ffmpeg -nostdin -loglevel error -y "$@" "$inputs/$name"
}
lavfi=(-f lavfi -i)
generate mono-8k.wav "${lavfi[@]}" "sine=f=440:r=8000:d=20" -af "volume=0.4" -c:a pcm_s16le
generate stereo-44k.flac "${lavfi[@]}" "anoisesrc=r=44100:c=pink:seed=3:a=0.2:d=30" -ac 2 -sample_fmt s32 -c:a flac
generate stereo-48k-bursts.wav "${lavfi[@]}" "sine=f=997:r=48000:d=40" -af "volume='if(lt(mod(t,1),0.2),0.9,0.02)':eval=frame" -ac 2 -c:a pcm_f32le
generate surround-51-48k.wav "${lavfi[@]}" "anoisesrc=r=48000:c=white:seed=5:a=0.1:d=20" -af "pan=5.1|FL=c0|FR=0.5*c0|FC=0.7*c0|LFE=0.9*c0|BL=0.3*c0|BR=0.2*c0" -c:a pcm_s24le
generate surround-71-96k.flac "${lavfi[@]}" "anoisesrc=r=96000:c=pink:seed=6:a=0.15:d=15" -af "pan=7.1|FL=c0|FR=0.9*c0|FC=0.8*c0|LFE=0.5*c0|BL=0.4*c0|BR=0.45*c0|SL=0.6*c0|SR=0.55*c0" -sample_fmt s32 -c:a flac
generate stereo-192k.wav "${lavfi[@]}" "sine=f=15000:r=192000:d=10" -af "volume=0.95" -ac 2 -c:a pcm_s24le
generate stereo-44k.mp3 "${lavfi[@]}" "anoisesrc=r=44100:c=pink:seed=8:a=0.3:d=30" -ac 2 -c:a libmp3lame -b:a 192k
generate mono-22k.mp3 "${lavfi[@]}" "sine=f=1000:r=22050:d=12" -af "volume=0.5" -c:a libmp3lame -b:a 64k
generate programme-10min.flac "${lavfi[@]}" "anoisesrc=r=48000:c=pink:seed=9:a=0.25:d=600" \
    -af "volume='0.15+0.6*pow(sin(2*PI*t/47),2)*if(lt(mod(t,90),80),1,0.05)':eval=frame" -ac 2 -c:a flac

echo "capture: readings" >&2
HOME=$home "$build/tools/velmora-readings-dump" >"$out/readings.txt"
echo "capture: miniature" >&2
HOME=$home "$build/tools/velmora-miniature-dump" "$out/miniature"
echo "capture: renderer" >&2
HOME=$home "$build/tools/velmora-render" --pictures "$out/render" >/dev/null

echo "capture: velmora-analyse" >&2
mkdir -p "$out/analyse"
# Built in source/analyse; builds of earlier commits have it in tools/.
analyse_program=$build/source/analyse/velmora-analyse
[ -x "$analyse_program" ] || analyse_program=$build/tools/velmora-analyse
(
    cd "$inputs"
    files=(*.wav *.flac *.mp3)
    analyse() { HOME=$home "$analyse_program" "$@" || [ $? -eq 1 ]; }
    analyse "${files[@]}" >"$out/analyse/table.txt"
    analyse --json --target streaming "${files[@]}" >"$out/analyse/report.json"
    analyse --csv --integrated -18 --tolerance 2 --max-true-peak -3 "${files[@]}" >"$out/analyse/report.csv"
    analyse --plot "$out/analyse/plots-light" "${files[@]}" >/dev/null
    analyse --plot "$out/analyse/plots-dark" --theme dark --target atsc-a85 "${files[@]}" >/dev/null
)

echo "capture: demo" >&2
bundle=$(find "$build/source" -maxdepth 5 -name 'Velmora.vst3' -type d | head -n 1)
"$root/tests/support/with-xvfb.sh" bash -c '
    set -e
    "$1" programme "$2/programme.wav" >/dev/null
    "$1" demo "$3" "$2/programme.wav" --at 13 --pictures "$4/demo" >/dev/null' \
    _ "$build/tools/velmora-host" "$home" "$bundle" "$out"
echo "capture: done in $out" >&2
