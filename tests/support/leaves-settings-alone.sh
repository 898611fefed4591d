#!/usr/bin/env bash
# Runs a test command with HOME at a folder holding a settings file at its
# old place (~/Ferrovane/Velmora.settings) and XDG_CONFIG_HOME in that folder
# too, and fails when the command changed the settings there: the plug-in
# moves an old file at its first read and makes a new one at its first write.
# A test program that runs with a temporary home of its own (TemporaryHome.h,
# with-xvfb.sh) leaves them as they were. The command's status is passed on.
#   leaves-settings-alone.sh command [args...]
set -uo pipefail

home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-guarded-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir "$home/Ferrovane"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="theme" val="1"/><VALUE name="lang" val="0"/></PROPERTIES>\n' \
    >"$home/Ferrovane/Velmora.settings"
cp -p "$home/Ferrovane/Velmora.settings" "$home/expected"

HOME=$home XDG_CONFIG_HOME=$home/config "$@"
status=$?

changed=()
cmp -s "$home/expected" "$home/Ferrovane/Velmora.settings" || changed+=("the file's content or place")
[ "$home/Ferrovane/Velmora.settings" -nt "$home/expected" ] && changed+=("the file's modification time")
[ -e "$home/config/Ferrovane" ] || [ -e "$home/.config/Ferrovane" ] && changed+=("a new settings folder")
if [ ${#changed[@]} -gt 0 ]; then
    (IFS=,; echo "leaves-settings-alone: $1 changed the settings in its HOME: ${changed[*]}" >&2)
    exit 1
fi
exit $status
