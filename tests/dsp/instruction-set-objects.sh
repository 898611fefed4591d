#!/usr/bin/env bash
# Checks that the engine's files built for one instruction set (AVX2, AVX-512)
# define no weak or shared code: an inline function they instantiate could
# be the copy the linker keeps for every caller, and would then crash a CPU
# without that instruction set wherever the plain code calls it.
#   instruction-set-objects.sh "<object files, ;-separated>"
set -euo pipefail

IFS=';' read -r -a objects <<< "${1:?usage: instruction-set-objects.sh <object files>}"
checked=0
failed=0

for object in "${objects[@]}"; do
    case "$(basename "$object")" in
        *Avx2.cpp.o | *Avx512.cpp.o) ;;
        *) continue ;;
    esac

    checked=$((checked + 1))
    # W/w/V/v: weak definitions, u: unique (GNU) symbols; the personality
    # routine's reference is the only one the compiler makes of its own.
    shared=$(nm --defined-only -C "$object" | awk '$2 ~ /^[WwVvu]$/ && $3 != "DW.ref.__gxx_personality_v0"')

    if [[ -n "$shared" ]]; then
        echo "$object defines code other files may share:" >&2
        echo "$shared" >&2
        failed=1
    fi
done

if ((checked < 4)); then
    echo "expected the true-peak and stereo-frame files for AVX2 and AVX-512, found $checked" >&2
    exit 1
fi

exit "$failed"
