#!/usr/bin/env bash
# The test run: set-up, a sanitised build (AddressSanitizer +
# UndefinedBehaviorSanitizer) of everything, and the whole CTest suite.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/tools/build.sh" asan

# The layout rules: includes point down the source folders only, and the
# sources follow .clang-format.
"$root/tools/check-layers.sh"
"$root/tools/check-format.sh"

# Two tests at a time: each has a home folder and an X display of its own, and
# most run on one thread.
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 (and clang 14)
# takes a dynamic TLS block of a library opened at run time (the plug-in
# bundles the host tests load) for one with glibc 2.19's header when the
# block happens to start 16 bytes into a page, reads a size from before it,
# and the leak check's tracer then dies at exit ("Tracer caught signal 11",
# a failed test that reports no leak), once in a while. Later runtimes
# dropped that guess; without the interceptor, dynamic TLS is not scanned for
# pointers, and no test leaks through it.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/asan" --output-on-failure --timeout 900 --parallel 2

# Pictures of every dial face in both themes, for people to look at what changed.
pictures=${CI_OUTPUT:-$root/build/asan}/pictures
"$root/build/asan/tools/velmora-render" --pictures "$pictures/dials"

# The Debian package, made from an optimised build of what it holds, checked
# without installing it; the sanitised host program above loads its bundles.
deb=$("$root/tools/package.sh" | tail -n 1)
version=$(. "$root/build/package/debian/package.env" && echo "$VELMORA_VERSION")
"$root/tests/package/package-test.sh" "$deb" "$root/build/asan/tools/velmora-host" "$version"

# Ardour 7 runs that build's VST3 on a 6-channel track (a sanitised bundle
# hangs Ardour); it skips (77) only where Ardour is missing.
"$root/tests/host/ardour-test.sh" "$root/build/package/source/Velmora_artefacts/Release/VST3/Velmora.vst3" || [ $? -eq 77 ]

# The threading tests again under ThreadSanitizer (the LV2 inline display's
# among them), and jalv running the LV2
# bundle (its 4-byte aligned event buffers stop the sanitised build above):
# only their own targets are built.
"$root/tools/build.sh" tsan --target velmora_thread_tests velmora_stress_tests velmora_inlinedisplaythreadtests Velmora_LV2
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" --output-on-failure --timeout 900 --parallel 2 -L 'threads|jalv'

# The libFuzzer targets, each for a bounded time, in a clang build of their own.
"$root/tools/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-45}"
