#!/usr/bin/env bash
# The long run of the kill test of the bringing-in (the suite runs 32 kills): kill -9 of plomak at
# random moments while it copies 40 old-place history files of about 150 KB each from a tmpfs into
# the roaming folder, every kill checked, and one start let finish after each round. Run after a
# build, as root (for the mount): bench/history/bring_in_kills.sh [KILLS] [FILES]   (300 and 40)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
exec bash "$root/tests/history/bring_in_kills.sh" "$build/win32/wine-run" \
    "$build/win32/tests/history/history_bring_in_kill_check.exe" "$build/win32/bin/plomak.exe" "${1:-300}" "${2:-40}"
