#!/usr/bin/env bash
# Runs every test of a GoogleTest program in a process of its own, for tests
# of process-wide state that is read once per process (the plug-in's language
# and theme). Further arguments (a --gtest_filter, say) choose the tests.
#   each-test-alone.sh program [gtest arguments...]
set -euo pipefail

program=$1
shift

# --gtest_list_tests prints each suite flush left ("Suite.") and its tests
# indented below it, with "  # GetParam() = ..." comments for some.
tests=$("$program" --gtest_list_tests "$@" | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
[ -n "$tests" ] || { echo "each-test-alone: no tests chosen" >&2; exit 1; }

status=0
for test in $tests; do
    "$program" --gtest_filter="$test" || status=1
done
exit $status
