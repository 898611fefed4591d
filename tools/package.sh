#!/usr/bin/env bash
# Makes the Debian package build/velmora_<version>-<revision>_amd64.deb from
# an optimised build (tools/build.sh package): whatever `cmake --install`
# installs under /usr (the VST3 and LV2 bundles in /usr/lib/vst3 and
# /usr/lib/lv2, the programs in /usr/bin, the desktop entry, icon and
# metainfo in /usr/share), stripped, with the copyright file, a changelog and
# the dependencies dpkg-shlibdeps finds plus the libraries JUCE opens at run
# time. Prints the package's path last.
#   tools/package.sh
# VELMORA_DEBIAN_REVISION (default 1) is the Debian revision of the version.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/package"
revision=${VELMORA_DEBIAN_REVISION:-1}

"$root/tools/build.sh" package >&2

# Version, home page and contact come from the CMake project.
# shellcheck source=/dev/null
. "$build/debian/package.env"
version="$VELMORA_VERSION-$revision"
maintainer="Ferrovane <$VELMORA_EMAIL>"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps expects the source package's layout: debian/control and the
# package's files in debian/<package>.
stage="$work/debian/velmora"

umask 022
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

# Binaries without symbols or debugging sections, as Debian ships them.
mapfile -t elf_files < <(find "$stage" -type f -exec sh -c 'head -c 4 "$1" | grep -q "^.ELF"' _ {} \; -print | sort)
[ ${#elf_files[@]} -gt 0 ] || { echo "package: no binaries were installed" >&2; exit 1; }
strip --strip-unneeded --remove-section=.comment --remove-section=.note "${elf_files[@]}"
# Plug-in modules are loaded, not run.
find "$stage/usr/lib" -type f -name '*.so' -exec chmod 644 {} +

# Manual pages compressed, as Debian ships them.
find "$stage/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} + 2>/dev/null || true

docs="$stage/usr/share/doc/velmora"
mkdir -p "$docs"
cp "$build/debian/copyright" "$docs/copyright"
# The changelog dated as the commit it was built from (reproducible builds).
date=$(date -R -d "@${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}")
cat > "$work/changelog" <<EOF
velmora ($version) unstable; urgency=medium

  * Velmora $VELMORA_VERSION: VU, PPM and loudness meter as VST3 and LV2
    plug-ins and a standalone program.

 -- $maintainer  $date
EOF
gzip -9n < "$work/changelog" > "$docs/changelog.Debian.gz"

# Shared libraries the binaries link with, as dpkg-shlibdeps finds them ...
printf 'Source: velmora\n\nPackage: velmora\nArchitecture: amd64\n' > "$work/debian/control"
relative=("${elf_files[@]#"$work"/}")
shlibs=$(cd "$work" && dpkg-shlibdeps -O "${relative[@]/#/-e}" | sed -n 's/^shlibs:Depends=//p')

# ... and those JUCE opens at run time, which it cannot see: the X11 family
# for windows, FreeType and fontconfig for text, ALSA and JACK for the
# standalone program's sound card.
depends=$shlibs
for lib in libx11-6 libxext6 libxrandr2 libxinerama1 libxcursor1 libxrender1 libfreetype6 libfontconfig1 libasound2; do
    grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || depends="$depends, $lib"
done
depends="$depends, libjack-jackd2-0 | libjack0"

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat > "$stage/DEBIAN/control" <<EOF
Package: velmora
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: sound
Priority: optional
Homepage: $VELMORA_HOME_PAGE
Description: analogue-style VU, PPM and loudness meter (VST3, LV2, standalone)
 Velmora shows an audio signal on analogue-style needle dials: a classic VU
 meter with a calibration knob, a quasi-peak programme meter with the EBU,
 BBC or DIN scale and ballistics, and a loudness meter after EBU R128 and
 ITU-R BS.1770 with momentary, short-term and integrated loudness, loudness
 range and true peak. It passes the audio through untouched.
 .
 This package holds the VST3 and LV2 plug-ins, for audio workstations, and
 the standalone program, which meters the sound card's input.
EOF
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

deb="$root/build/velmora_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >&2
echo "$deb"
