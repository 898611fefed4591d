#!/usr/bin/env bash
# The main job: set-up, an optimised build, installation of the plug-in where
# Linux hosts look for it, and the installed plug-in loaded by the project's
# host program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/tools/build.sh" release --target Velmora_VST3 velmora-host
cmake --install "$root/build/release" --prefix "$HOME/.local"

bundle="$HOME/.vst3/Velmora.vst3"
echo
echo "Installed: $bundle"
"$root/build/release/tools/velmora-host" describe "$bundle"
