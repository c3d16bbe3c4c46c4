#!/usr/bin/env bash
# Idle CPU of the open dialog: the CPU time that plomak.exe and the wineserver use together over
# 10 s while the dialog waits for the user, with the pointer resting on Search (where a click
# leaves it) and with it away from every window, next to a window with one themed button and the
# pointer on it (what the system's hover tracking costs) and an empty Win32 program that blocks in
# GetMessage. Run after a build: bench/ui/idle_cpu.sh [SECONDS] [FOLDER]
# The dialog is open on an empty folder, or on FOLDER, whose walk the dialog runs first: the
# measure then starts PLOMAK_IDLE_SETTLE seconds (default 0) after the window is shown.
# PLOMAK_IDLE_ROUNDS (default 1) repeats the whole in turn; with PLOMAK_BASELINE_BUILD naming
# another build folder, that build's plomak.exe is measured in each round too.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
# A virtual display of this run's own, so the only windows on it are the ones measured here.
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
seconds=${1:-10}
settle=${PLOMAK_IDLE_SETTLE:-0}
rounds=${PLOMAK_IDLE_ROUNDS:-1}
baseline=""
[ -z "${PLOMAK_BASELINE_BUILD:-}" ] || baseline=$(realpath -m "$PLOMAK_BASELINE_BUILD")
. "$root/tools/wine-env.sh"
tick=$(getconf CLK_TCK)
mkdir -p "$PLOMAK_WINE_ROOT/scratch"
folder=$(mktemp -d "$PLOMAK_WINE_ROOT/scratch/idle.XXXXXX")
trap 'rm -rf "$folder"' EXIT
tree=${2:-$folder}

cpu_ticks() {  # utime + stime of a process, in clock ticks
    awk '{print $14 + $15}' "/proc/$1/stat"
}

# The wineserver of this prefix; other Wine programs on the machine have their own.
prefix_server() {
    local candidate
    for candidate in $(pgrep wineserver); do
        if tr '\0' '\n' 2>/dev/null < "/proc/$candidate/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            echo "$candidate"
            return 0
        fi
    done
    echo "no wineserver of $WINEPREFIX" >&2
    return 1
}

# Waits until the window of that title is shown on this run's display, as long as pid runs.
wait_for_window() {
    local title=$1 pid=$2 i
    for i in $(seq 300); do
        xwininfo -name "$title" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "no window \"$title\" appeared" >&2
    return 1
}

pointer_at() {
    wine "$build/win32/bench/ui/pointer_at.exe" "$@" >/dev/null 2>&1 || echo "the pointer could not be placed: $*" >&2
}

# share NAME PID SERVER: the CPU share of the process and of the wineserver over the next seconds.
share() {
    local name=$1 pid=$2 server=$3 p0 s0 p1 s1
    p0=$(cpu_ticks "$pid"); s0=$(cpu_ticks "$server")
    sleep "$seconds"
    p1=$(cpu_ticks "$pid"); s1=$(cpu_ticks "$server")
    awk -v n="$name" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t="$tick" -v sec="$seconds" 'BEGIN {
        printf "  %-52s program %5.1f %%   wineserver %5.1f %%   together %5.1f %% of one core\n",
               n, 100 * p / t / sec, 100 * s / t / sec, 100 * (p + s) / t / sec }'
}

# measure NAME TITLE ID PROGRAM ARGUMENT...: starts the program and waits for its window; then,
# when ID is not "-", measures with the pointer resting on the centre of the control ID (where it
# is after a click), and in any case with the pointer away from every window.
measure() {
    local name=$1 title=$2 id=$3
    shift 3
    pointer_at away
    # wine execs the program itself: the process started here is the one measured.
    wine "$@" >/dev/null 2>&1 &
    local pid=$!
    wait_for_window "$title" "$pid"
    sleep "$settle"
    local server
    server=$(prefix_server)
    if [ "$id" != - ]; then
        pointer_at "$title" "$id"
        sleep 1
        share "$name, pointer on it" "$pid" "$server"
        pointer_at away
        sleep 1
    fi
    share "$name, pointer away" "$pid" "$server"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

echo "idle CPU over ${seconds} s, window open and untouched, on $tree (from ${settle} s after it showed):"
for round in $(seq "$rounds"); do
    [ "$rounds" = 1 ] || echo " round $round:"
    measure "plomak.exe, Search" "plomak (quellaby)" 1 "$build/win32/bin/plomak.exe" "$(plomak_winpath "$tree")"
    if [ -n "$baseline" ]; then
        measure "the baseline's plomak.exe, Search" "plomak (quellaby)" 1 "$baseline/win32/bin/plomak.exe" \
            "$(plomak_winpath "$tree")"
    fi
    measure "one themed button" "one button" 1 "$build/win32/bench/ui/one_button_window.exe"
    measure "empty Win32 program" "empty" - "$build/win32/bench/startup/empty_window.exe"
done
