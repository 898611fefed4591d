#!/usr/bin/env bash
# Checks the Debian package without installing it: its name, control fields
# and file list, then its content unpacked into a temporary folder: the
# binaries are stripped, the standalone program tells its version, the
# project's host program loads the VST3 and LV2 bundles from there, lilv reads
# the LV2 metadata, and lintian, desktop-file-validate and appstreamcli find
# no errors (lintian's other findings are printed).
#   package-test.sh <velmora_*.deb> <velmora-host> <version>
set -euo pipefail

deb=${1:?usage: package-test.sh <package.deb> <velmora-host> <version>}
host=${2:?usage: package-test.sh <package.deb> <velmora-host> <version>}
version=${3:?usage: package-test.sh <package.deb> <velmora-host> <version>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

field() { dpkg-deb -f "$deb" "$1"; }

# --- Name and control fields ---------------------------------------------------
debian_version=$(field Version)
[[ "$debian_version" == "$version"-* ]] || fail "package version $debian_version is not $version-<revision>"
[ "$(basename "$deb")" = "velmora_${debian_version}_amd64.deb" ] || fail "file name $(basename "$deb")"
[ "$(field Package)" = velmora ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Homepage)" ] || fail "no Maintainer or Homepage"
field Description | sed -n 2p | grep -q . || fail "the description has no long part"

depends=$(field Depends)
# From dpkg-shlibdeps (versioned) and the libraries JUCE opens at run time.
for expected in 'libc6 (>= ' 'libstdc++6 (>= ' 'libfreetype6' 'libfontconfig1' 'libx11-6' 'libxext6' 'libxrandr2' \
                'libxinerama1' 'libxcursor1' 'libasound2' 'libjack-jackd2-0 | libjack0'; do
    [[ "$depends" == *"$expected"* ]] || fail "Depends lacks '$expected': $depends"
done

# --- File list -----------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files"
for expected in /usr/lib/vst3/Velmora.vst3/Contents/x86_64-linux/Velmora.so \
                /usr/lib/vst3/Velmora.vst3/Contents/Resources/moduleinfo.json \
                /usr/lib/lv2/Velmora.lv2/manifest.ttl /usr/lib/lv2/Velmora.lv2/libVelmora.so \
                /usr/bin/velmora /usr/bin/velmora-analyse /usr/share/man/man1/velmora-analyse.1.gz \
                /usr/share/applications/example.ferrovane.Velmora.desktop \
                /usr/share/icons/hicolor/scalable/apps/example.ferrovane.Velmora.svg \
                /usr/share/metainfo/example.ferrovane.Velmora.metainfo.xml \
                /usr/share/doc/velmora/copyright /usr/share/doc/velmora/changelog.Debian.gz; do
    grep -qx "$expected" "$work/files" || fail "missing $expected"
done
grep -v -e '^/usr/' -e '^/$' "$work/files" | sed 's/^/outside \/usr: /' | grep . && fail "files outside /usr"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print "not owned by root:", $6 }' | grep . && fail "files not owned by root"

# --- Content -------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"

head -n 1 "$root/usr/share/doc/velmora/copyright" \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
zcat "$root/usr/share/doc/velmora/changelog.Debian.gz" | head -n 1 | grep -q "^velmora ($debian_version) " \
    || fail "the changelog does not start with this version"

while read -r binary; do
    readelf -S --wide "$binary" | grep -qE ' \.(symtab|debug_[a-z]+) ' && fail "$binary is not stripped"
done < <(find "$root" -type f -exec sh -c 'head -c 4 "$1" | grep -q "^.ELF"' _ {} \; -print)

[ "$("$root/usr/bin/velmora" --version)" = "velmora $version" ] || fail "velmora --version: $("$root/usr/bin/velmora" --version)"

# The host program loads each bundle from the unpacked tree, as a DAW would
# from /usr/lib.
for bundle in "$root/usr/lib/vst3/Velmora.vst3" "$root/usr/lib/lv2/Velmora.lv2"; do
    if "$host" describe "$bundle" > "$work/describe.log" 2>&1; then
        grep -q 'Velmora' "$work/describe.log" || fail "$(basename "$bundle"): no description: $(cat "$work/describe.log")"
    else
        fail "$(basename "$bundle") did not load: $(cat "$work/describe.log")"
    fi
done

LV2_PATH="$root/usr/lib/lv2" lv2info urn:ferrovane:velmora > "$work/lv2info.log" 2>&1 || fail "lv2info: $(cat "$work/lv2info.log")"
for expected in 'Author:            Ferrovane' 'Author Homepage:   https://' 'Author Email:      mailto:'; do
    grep -qF "$expected" "$work/lv2info.log" || fail "lv2info lacks '$expected'"
done

# --- Debian's and freedesktop.org's checkers ----------------------------------
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"

echo "lintian:"
lintian --fail-on error --display-level '>=info' "$deb" || fail "lintian reports errors"

[ $status -eq 0 ] && echo "package: $(basename "$deb") checked"
exit $status
