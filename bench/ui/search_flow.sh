#!/usr/bin/env bash
# Search flow benchmark: makes the scan benchmark's tree of 200,000 empty files (kept for later
# runs), then times, in one Wine process, real clicks on Search in plomak.exe up to the count on
# its label (after the walk has had time to finish, at once, and after one folder changed) and key
# presses during the walk, next to a bare FindFirstFileA walk that only counts the same files and
# to ScanFolder + FilterByTerm over the same tree, in turn round by round; then the idle CPU of the
# dialog open on that tree once its walk has finished.
# With PLOMAK_BASELINE_BUILD naming another build folder (an earlier commit's, say), each round
# also clicks through that build's plomak.exe, and the two are compared pair by pair.
# Usage: [PLOMAK_BASELINE_BUILD=...] PLOMAK_BUILD=... bench/ui/search_flow.sh [TREES_FOLDER] [RUNS] [FILES]
# FILES: the size of the tree (200,000 unless told; 1000000 for the scan benchmark's large tree).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
trees=$(realpath -m "${1:-$build/bench-trees}")
runs=${2:-9}
files=${3:-200000}
bench="$build/win32/bench/ui/search_flow_bench.exe"
[ -x "$bench" ] || { echo "build the win32 flavour first (tools/build.sh win32)"; exit 1; }
baseline=""
if [ -n "${PLOMAK_BASELINE_BUILD:-}" ]; then
    baseline="$(realpath -m "$PLOMAK_BASELINE_BUILD")/win32/bin/plomak.exe"
    [ -f "$baseline" ] || { echo "no plomak.exe in $PLOMAK_BASELINE_BUILD/win32/bin"; exit 1; }
fi
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
. "$root/tools/wine-env.sh"
tree="$trees/$files"
mkdir -p "$tree"
python3 "$root/bench/scan/make_tree.py" "$tree" "$files"
"$build/win32/wine-run" "$bench" "$(plomak_winpath "$tree")" "$runs" ${baseline:+"$(plomak_winpath "$baseline")"} |
    tr -d '\r'
# The walk takes a few seconds for 200,000 files; the CPU is measured after it.
PLOMAK_IDLE_SETTLE=$((8 * files / 200000)) bash "$root/bench/ui/idle_cpu.sh" 10 "$tree"
