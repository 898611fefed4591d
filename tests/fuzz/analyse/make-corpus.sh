#!/usr/bin/env bash
# Writes the seed corpus of the file front end's fuzz target: small valid
# files of each format velmora-analyse reads, a few KB each, at 8 kHz. The
# files are committed; this shows how they were made (ffmpeg, bit-exact).
set -euo pipefail

out=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus
mkdir -p "$out"

make() {
    local name=$1 source=$2
    shift 2
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "$source" \
        -fflags +bitexact -flags:a +bitexact -map_metadata -1 "$@" "$out/$name"
}

tone="sine=frequency=440:sample_rate=8000"
make stereo-16.wav "$tone:duration=0.12" -ac 2 -c:a pcm_s16le
make mono-8.wav "$tone:duration=0.45" -c:a pcm_u8
make mono-24.aiff "$tone:duration=0.15" -c:a pcm_s24be
make mono.flac "$tone:duration=0.45" -c:a flac -compression_level 12 -metadata_header_padding 0
make mono.ogg "$tone:duration=0.5" -c:a libvorbis -q:a 0
make mono.mp3 "$tone:duration=0.5" -c:a libmp3lame -b:a 8k
make six-channels.wav "$tone:duration=0.04" -af "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0" -c:a pcm_s16le
# Float samples that are not numbers, infinite and far beyond full scale.
make defects-float.wav "aevalsrc=if(eq(n\,100)\,0/0\,if(eq(n\,200)\,1/0\,if(eq(n\,300)\,1e30\,sin(2*PI*440*t)))):sample_rate=8000:duration=0.12" -c:a pcm_f32le
