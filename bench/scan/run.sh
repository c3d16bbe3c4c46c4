#!/usr/bin/env bash
# Scan benchmark: makes trees of 200,000 and 1,000,000 empty files (kept for later runs), then for
# each times, in one Wine process, a bare FindFirstFileA lister, the same with FindFirstFileExA's
# basic level and large fetches, and ScanFolder + FilterByTerm as the program runs them; then the
# native `find` over the same tree; and prints the ratios.
# Usage: PLOMAK_BUILD=... bench/scan/run.sh [TREES_FOLDER] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
trees=$(realpath -m "${1:-$build/bench-trees}")
runs=${2:-5}
bench="$build/win32/bench/scan/scan_bench.exe"
[ -x "$bench" ] || { echo "build the win32 flavour first (tools/build.sh win32)"; exit 1; }
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
. "$root/tools/wine-env.sh"

# calc EXPRESSION: the value of an arithmetic expression over decimal numbers.
calc() { awk "BEGIN { printf \"%.9f\", $1 }"; }

declare -A perFile
for files in 200000 1000000; do
    tree="$trees/$files"
    echo "== $files files in $tree"
    mkdir -p "$tree"
    python3 "$root/bench/scan/make_tree.py" "$tree" "$files"
    out=$("$build/win32/wine-run" "$bench" "$(plomak_winpath "$tree")" mp4 "$runs" | tr -d '\r')
    echo "$out" | grep -v '^seconds_per_file'
    perFile[$files]=$(echo "$out" | awk '/^seconds_per_file/ {print $2}')
    scanS=$(echo "$out" | awk '/^ScanFolder \+ FilterByTerm/ {print $4}')
    findTimes=()
    for _ in $(seq "$runs"); do
        start=$(date +%s.%N)
        find "$tree" -type f | wc -l >/dev/null
        findTimes+=("$(calc "$(date +%s.%N) - $start")")
    done
    findS=$(printf '%s\n' "${findTimes[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    printf 'native find                     %8.3f s; ScanFolder + FilterByTerm = %.2f x find\n' "$findS" \
        "$(calc "$scanS / $findS")"
done
printf 'time per file at 1,000,000 / at 200,000: %.3f\n' "$(calc "${perFile[1000000]} / ${perFile[200000]}")"
