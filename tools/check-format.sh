#!/usr/bin/env bash
# Checks that the project's C++ sources follow .clang-format; with --fix,
# rewrites them in place instead.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

mapfile -t files < <(git ls-files 'source/*.cpp' 'source/*.h' 'tests/*.cpp' 'tests/*.h' \
                                  'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')

if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

report=$(mktemp)
trap 'rm -f "$report"' EXIT

if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
    head -n 40 "$report" >&2
    echo "check-format: the files above differ from .clang-format; tools/check-format.sh --fix rewrites them" >&2
    exit 1
fi
