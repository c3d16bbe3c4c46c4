#!/usr/bin/env bash
# Idle CPU of the open dialog: the CPU time that plomak.exe and the wineserver use together over
# 10 s while the dialog waits for the user, next to an empty Win32 program that blocks in
# GetMessage. Run after a build: bench/ui/idle_cpu.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
# A virtual display of this run's own, so the only windows on it are the ones measured here.
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
seconds=${1:-10}
. "$root/tools/wine-env.sh"
tick=$(getconf CLK_TCK)
folder=$(mktemp -d)

cpu_ticks() {  # utime + stime of a process, in clock ticks
    awk '{print $14 + $15}' "/proc/$1/stat"
}

# measure NAME PATTERN COMMAND...: prints the CPU share of the program and of the wineserver.
measure() {
    local name=$1 pattern=$2
    shift 2
    "$@" >/dev/null 2>&1 &
    local launcher=$!
    sleep 3
    local pid server
    pid=$(pgrep -n -f "$pattern")
    server=""
    local candidate
    for candidate in $(pgrep wineserver); do
        if tr '\0' '\n' < "/proc/$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            server=$candidate
        fi
    done
    local p0 s0 p1 s1
    p0=$(cpu_ticks "$pid"); s0=$(cpu_ticks "$server")
    sleep "$seconds"
    p1=$(cpu_ticks "$pid"); s1=$(cpu_ticks "$server")
    kill "$pid" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    awk -v n="$name" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t="$tick" -v sec="$seconds" 'BEGIN {
        printf "  %-26s program %5.1f %%   wineserver %5.1f %%   together %5.1f %% of one core\n",
               n, 100 * p / t / sec, 100 * s / t / sec, 100 * (p + s) / t / sec }'
}

echo "idle CPU over ${seconds} s, dialog open and untouched:"
# The folder's unique name tells this run's processes from any other Wine program on the machine.
tag=$(basename "$folder")
measure "plomak.exe (1 ms poll)" "plomak.exe.*$tag" wine "$build/win32/bin/plomak.exe" "$(plomak_winpath "$folder")"
measure "empty Win32 program" "empty_window.exe.*$tag" wine "$build/win32/bench/startup/empty_window.exe" "$tag"
rm -rf "$folder"
