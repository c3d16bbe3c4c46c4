#!/usr/bin/env bash
# Scan benchmark: makes trees of 200,000 and 1,000,000 empty files and one of 200,000 whose file and
# folder names are Cyrillic and CJK (kept for later runs), then for each times, in one Wine process
# under UTF-8 as the code page (as the program runs), a bare FindFirstFileA lister, the same with
# FindFirstFileExA's basic level and large fetches, and ScanFolder + FilterByTerm, in turn round by
# round; then the native `find` over the same tree; and prints the ratios, pair by pair.
# With PLOMAK_BASELINE_BUILD naming another build folder (an earlier commit's, say), it then times
# whole processes of both builds' scan_bench over the ASCII trees, one mode each (the bare lister;
# ScanFolder + FilterByTerm), the four in turn round by round, and prints each build's scan / its
# bare lister and this build's ratio / the baseline's, pair by pair.
# Usage: [PLOMAK_BASELINE_BUILD=...] PLOMAK_BUILD=... bench/scan/run.sh [TREES_FOLDER] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
trees=$(realpath -m "${1:-$build/bench-trees}")
runs=${2:-5}
bench="$build/win32/bench/scan/scan_bench.exe"
[ -x "$bench" ] || { echo "build the win32 flavour first (tools/build.sh win32)"; exit 1; }
baseline=""
if [ -n "${PLOMAK_BASELINE_BUILD:-}" ]; then
    baseline="$(realpath -m "$PLOMAK_BASELINE_BUILD")/win32/bench/scan/scan_bench.exe"
    [ -f "$baseline" ] || { echo "no scan_bench.exe in $PLOMAK_BASELINE_BUILD/win32"; exit 1; }
fi
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
. "$root/tools/wine-env.sh"

# calc EXPRESSION: the value of an arithmetic expression over decimal numbers.
calc() { awk "BEGIN { printf \"%.9f\", $1 }"; }
# median VALUES: the middle one of the values (of an even count, the upper middle one).
median() { printf '%s\n' $1 | sort -g | awk '{a[NR] = $1} END {print a[int(NR / 2) + 1]}'; }
# pair_ratios A B: "median M (lowest L, highest H)" of A[i] / B[i] over two lists of values.
pair_ratios() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        n = split(a, x, " "); split(b, y, " ")
        for (i = 1; i <= n; i++) r[i] = x[i] / y[i]
        for (i = 2; i <= n; i++) for (j = i; j > 1 && r[j - 1] > r[j]; j--) { t = r[j]; r[j] = r[j - 1]; r[j - 1] = t }
        printf "median %.3f (lowest %.3f, highest %.3f)", r[int(n / 2) + 1], r[1], r[n] }'
}
# Seconds of one whole process of a scan_bench in one mode (bare or scan).
time_process() {
    local start=$EPOCHREALTIME
    wine "$1" "$2" mp4 1 "$3" >/dev/null
    calc "$EPOCHREALTIME - $start"
}

declare -A perFile
for treeName in 200000 1000000 200000-cyrillic-cjk; do
    files=${treeName%%-*}
    script=ascii term=mp4
    if [ "$treeName" != "$files" ]; then
        script=${treeName#*-} term=жы
    fi
    tree="$trees/$treeName"
    winTree=$(plomak_winpath "$tree")
    echo "== $files files ($script names) in $tree"
    mkdir -p "$tree"
    python3 "$root/bench/scan/make_tree.py" "$tree" "$files" "$script"
    out=$("$build/win32/wine-run" "$bench" "$winTree" "$term" "$runs" | tr -d '\r')
    echo "$out" | grep -v '^seconds_per_file'
    [ "$script" != ascii ] || perFile[$files]=$(echo "$out" | awk '/^seconds_per_file/ {print $2}')
    scanS=$(echo "$out" | awk '/^ScanFolder \+ FilterByTerm\(/ {print $4}')
    findTimes=()
    for _ in $(seq "$runs"); do
        start=$EPOCHREALTIME
        find "$tree" -type f | wc -l >/dev/null
        findTimes+=("$(calc "$EPOCHREALTIME - $start")")
    done
    findS=$(median "${findTimes[*]}")
    printf 'native find                     %8.3f s; ScanFolder + FilterByTerm = %.2f x find\n' "$findS" \
        "$(calc "$scanS / $findS")"

    [ -n "$baseline" ] && [ "$script" = ascii ] || continue
    declare -A took=([base bare]="" [base scan]="" [this bare]="" [this scan]="")
    for round in $(seq "$runs"); do
        order=("base bare" "base scan" "this bare" "this scan")
        # Every other round the other way round, so that no process always follows the same one.
        [ $((round % 2)) = 1 ] || order=("this scan" "this bare" "base scan" "base bare")
        for job in "${order[@]}"; do
            exe=$bench
            [ "${job% *}" = this ] || exe=$baseline
            took[$job]+="$(time_process "$exe" "$winTree" "${job#* }") "
        done
    done
    echo "whole processes, $runs rounds, baseline $PLOMAK_BASELINE_BUILD:"
    for side in base this; do
        label="this build"
        [ $side = this ] || label="baseline  "
        printf '  %s: bare lister %6.3f s, ScanFolder + FilterByTerm %6.3f s = %s x the bare lister\n' "$label" \
            "$(median "${took[$side bare]}")" "$(median "${took[$side scan]}")" \
            "$(pair_ratios "${took[$side scan]}" "${took[$side bare]}")"
    done
    read -ra thisScan <<<"${took[this scan]}"
    read -ra thisBare <<<"${took[this bare]}"
    read -ra baseScan <<<"${took[base scan]}"
    read -ra baseBare <<<"${took[base bare]}"
    ratios="" baseRatios=""
    for i in "${!thisScan[@]}"; do
        ratios+="$(calc "${thisScan[$i]} / ${thisBare[$i]}") "
        baseRatios+="$(calc "${baseScan[$i]} / ${baseBare[$i]}") "
    done
    echo "  this build's ratio / the baseline's:              $(pair_ratios "$ratios" "$baseRatios")"
    echo "  ScanFolder + FilterByTerm, this build / baseline: $(pair_ratios "${took[this scan]}" "${took[base scan]}")"
    echo "  bare lister, this build / baseline:               $(pair_ratios "${took[this bare]}" "${took[base bare]}")"
    unset took
done
printf 'time per file at 1,000,000 / at 200,000: %.3f\n' "$(calc "${perFile[1000000]} / ${perFile[200000]}")"
