#!/usr/bin/env bash
# Prepares a Debian 12 machine for building Velmora:
#  1. installs the Debian packages the build, tests and tools need;
#  2. generates a locale with a decimal comma, for the tests;
#  3. fetches JUCE 8 from Debian's next release into a per-user cache, without
#     installing it system-wide, and applies the project's patches to it.
# Quick when everything is already in place. Prints the JUCE folder's path last.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

JUCE_VERSION=8.0.6
JUCE_SUITE=trixie
CACHE_ROOT=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}

fail() {
    echo "setup: $1" >&2
    shift
    for line in "$@"; do echo "       $line" >&2; done
    exit 1
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null; then sudo "$@"
    else fail "need root to run: $*" "Run this as root, or install sudo and allow this user to use it."
    fi
}

# --- 1. Debian packages ------------------------------------------------------
mapfile -t packages < <(grep -v '^\s*#' "$here/debian-packages.txt" | tr -s ' \t' '\n' | sed '/^$/d')

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq \
        || fail "apt-get update failed." "Check the network and /etc/apt/sources.list*, then run again."
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
        || fail "could not install: ${missing[*]}" "Install them with apt-get, then run again."
fi

# --- 2. A decimal-comma locale ---------------------------------------------------
# The tests check that drawing text leaves a host's locale alone and that
# velmora-analyse writes decimal points whatever the user's locale: both need
# a locale whose numbers have a comma.
test_locale=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "setup: generating the locale $test_locale"
    if grep -q "^# *$test_locale UTF-8" /etc/locale.gen 2>/dev/null; then
        as_root sed -i "s/^# *$test_locale UTF-8/$test_locale UTF-8/" /etc/locale.gen
    else
        echo "$test_locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen >/dev/null \
        || fail "step 'locale-gen' for $test_locale failed." "Run locale-gen as root, then run again."
fi

# --- 3. JUCE ------------------------------------------------------------------
# The folder keeps one path (so that compiler caches stay valid) and records
# the hash of the patches it was made with: a changed patch gives a fresh,
# re-patched copy.
patch_hash=$( { find "$here/juce-patches" -name '*.patch' -type f 2>/dev/null || true; } | sort | xargs -r cat | sha256sum | cut -c1-16)
juce_dir="$CACHE_ROOT/juce-$JUCE_VERSION"

if [ -f "$juce_dir/.complete" ] && [ "$(cat "$juce_dir/.complete")" = "$patch_hash" ]; then
    echo "$juce_dir"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-juce.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Debian's own mirrors as configured on this machine, with the suite switched
# to the release that packages JUCE 8. Both deb822 and one-line files count.
debian_mirrors() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; break } }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' "$f"
    done
}
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
mirrors=()
while read -r uri; do
    case "$uri" in *-security*|*security.*) continue ;; esac
    mirrors+=("$uri")
done < <(debian_mirrors | grep -E '/debian/?$' | sort -u)
[ ${#mirrors[@]} -gt 0 ] || fail "found no Debian mirror in /etc/apt/sources.list or /etc/apt/sources.list.d." \
    "Add this machine's Debian sources (suite $release) and run again."

mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/debs"
for uri in "${mirrors[@]}"; do
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $JUCE_SUITE main"
done > "$work/sources.list"
apt_opts=(-o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=$work/parts"
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
          -o "APT::Sandbox::User=root" -qq)

echo "setup: fetching JUCE $JUCE_VERSION from Debian $JUCE_SUITE"
apt-get "${apt_opts[@]}" update \
    || fail "step 'apt-get update' for $JUCE_SUITE failed." \
            "Check that the mirrors in /etc/apt/sources.list* are reachable and that" \
            "debian-archive-keyring is up to date (apt-get install debian-archive-keyring)."
(cd "$work/debs" && apt-get "${apt_opts[@]}" download \
        "juce-modules-source-data=$JUCE_VERSION*" "juce-modules-source=$JUCE_VERSION*") \
    || fail "step 'apt-get download' of JUCE $JUCE_VERSION from $JUCE_SUITE failed." \
            "The suite may have moved on to another JUCE version; see tools/setup.sh."

unpacked="$work/unpacked"
for deb in "$work"/debs/*.deb; do
    dpkg-deb -x "$deb" "$unpacked" || fail "step 'dpkg-deb -x $(basename "$deb")' failed." "Run again; the download may be damaged."
done

stage="$work/juce"
mkdir -p "$stage"
mv "$unpacked/usr/share/juce/modules" "$stage/modules"
mv "$unpacked/usr/lib/x86_64-linux-gnu/cmake/JUCE-$JUCE_VERSION" "$stage/cmake"

for p in "$here"/juce-patches/*.patch; do
    [ -f "$p" ] || continue
    patch -s -d "$stage" -p1 < "$p" || fail "step 'patch $(basename "$p")' failed." "The patch no longer fits JUCE $JUCE_VERSION."
done

echo "$patch_hash" > "$stage/.complete"
mkdir -p "$CACHE_ROOT"
# Swap the folders by renaming, so that a build running meanwhile from another
# clone sees either copy, not a half-deleted one.
old="$CACHE_ROOT/.juce-$JUCE_VERSION-old.$$"
[ -e "$juce_dir" ] && mv "$juce_dir" "$old"
mv "$stage" "$juce_dir"
rm -rf "$old"
echo "$juce_dir"
