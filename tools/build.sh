#!/usr/bin/env bash
# Configures and builds one flavour of the project in build/<flavour>.
#   tools/build.sh release|package|asan|tsan|fuzz [cmake --build arguments...]
# release: optimised, for installing and benchmarks.
# package: optimised as release (without link-time optimisation), only what
#          tools/package.sh puts into the Debian package.
# asan:    AddressSanitizer + UndefinedBehaviorSanitizer, for the test suite.
# tsan:    ThreadSanitizer, for the threading tests.
# fuzz:    clang with libFuzzer coverage + ASan + UBSan, for the fuzz targets
#          (tests/fuzz); build only those targets.
# Expects tools/setup.sh to have run; prints nothing but the build's output.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
flavour=${1:?usage: tools/build.sh release|package|asan|tsan|fuzz [build arguments]}
shift

juce_dir=$("$root/tools/setup.sh" | tail -n 1)

# Sanitised builds favour build time: light optimisation, line tables only.
quick=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

case "$flavour" in
    release) type=Release;        sanitize="";                 extra=(-DVELMORA_BENCH=ON) ;;
    # Optimised as release but without link-time optimisation, which would
    # generate JUCE's code once per format (a cold build three times as long);
    # the linker's read-only relocations are what Debian's programs carry.
    package) type=Release;        sanitize="";                 extra=(-DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
             -DVELMORA_LTO=OFF -DVELMORA_HOST_TOOLS=OFF
             "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,-z,relro,-z,now"
             "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,-z,relro,-z,now") ;;
    asan)    type=RelWithDebInfo; sanitize="address,undefined"; extra=("${quick[@]}") ;;
    tsan)    type=RelWithDebInfo; sanitize="thread";            extra=("${quick[@]}") ;;
    # libFuzzer comes with clang only; its coverage instrumentation goes into
    # everything, the fuzzer's own main only into the fuzz targets.
    fuzz)    type=RelWithDebInfo; sanitize="fuzzer-no-link,address,undefined"
             extra=("${quick[@]}" -DVELMORA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "build: unknown flavour '$flavour' (release, package, asan, tsan or fuzz)" >&2; exit 2 ;;
esac

# ccache lives outside the clone, and paths are made relative to the clone so
# that other clones of the project reuse the same cache entries.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
# Files compiled with a precompiled header (cmake/Juce.cmake) are cached as
# ccache's manual asks: the header's own definitions and times are its
# business, and the precompiled header is new whenever its tree is.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# The VST3 manifest helper loads the sanitised plug-in during the build; leak
# reports belong to the test run, not to that step.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

build_dir="$root/build/$flavour"
cmake -S "$root" -B "$build_dir" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=$type \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DJUCE_DIR_UNPACKED="$juce_dir" \
    -DVELMORA_SANITIZE="$sanitize" "${extra[@]}" >/dev/null
cmake --build "$build_dir" "$@"
