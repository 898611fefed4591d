#!/usr/bin/env bash
# The main job: set-up, an optimised build, installation of every format where
# Linux hosts look for it (VST3 in ~/.vst3, LV2 in ~/.lv2, the standalone
# program as ~/.local/bin/velmora, the file analyser beside it as
# ~/.local/bin/velmora-analyse), and the demo: the installed VST3 loaded by
# the project's host program, the built-in programme (or the audio file given
# as argument) played through it, and pictures of its window on a private X
# display.
#   tools/run.sh [audio.wav|audio.flac]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/tools/build.sh" release --target Velmora_VST3 Velmora_LV2 Velmora_Standalone velmora-host velmora-analyse
cmake --install "$root/build/release" --prefix "$HOME/.local"

bundle="$HOME/.vst3/Velmora.vst3"
echo
echo "Installed: $bundle"
echo "           $HOME/.lv2/Velmora.lv2"
echo "           $HOME/.local/bin/velmora"
echo "           $HOME/.local/bin/velmora-analyse"
echo
"$root/build/release/tools/velmora-host" describe "$bundle"
echo

# The demo's own X display keeps the pictures independent of the desktop, and
# its own HOME keeps the user's settings out of it.
audio=()
[ $# -gt 0 ] && audio=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")")
"$root/tests/support/with-xvfb.sh" "$root/build/release/tools/velmora-host" demo "$bundle" "${audio[@]}" \
    --pictures "$root/build/pictures/demo"
