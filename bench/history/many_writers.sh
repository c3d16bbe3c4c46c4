#!/usr/bin/env bash
# The long runs of the history's writer tests: eight plomak processes at once for ROUNDS rounds,
# and a writer killed at KILLS random moments of its writes (the suite runs 3 rounds and 30 kills).
# Usage: PLOMAK_BUILD=... bench/history/many_writers.sh [ROUNDS] [KILLS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
test="$build/win32/tests/history/history_writers_test.exe"
[ -f "$test" ] || { echo "build the win32 flavour first (tools/build.sh win32)"; exit 1; }
PLOMAK_HISTORY_ROUNDS=${1:-100} PLOMAK_HISTORY_KILLS=${2:-300} PLOMAK_BUILD="$build" \
    exec "$root/tools/with-test-env" "$build/win32/wine-run" "$test"
