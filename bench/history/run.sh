#!/usr/bin/env bash
# History benchmark: LoadHistory over FILES history files next to a bare read of them, the remember
# step (lock, files read again, write) next to the one write it comes down to, and the cipher calls.
# With PLOMAK_BASELINE_BUILD naming another build folder (an earlier commit's), the baseline's own
# history benchmark over as many files, then the start-up of both builds' plomak.exe to the term
# box filled from FILES history files, in turn round by round, with this build / the baseline pair
# by pair. A baseline is built once in a worktree of its own (README, Benchmarks).
# Usage: [PLOMAK_BASELINE_BUILD=...] PLOMAK_BUILD=... bench/history/run.sh [FILES] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
files=${1:-1000}
runs=${2:-11}
bench="$build/win32/bench/history/history_bench.exe"
[ -f "$bench" ] || { echo "build the win32 flavour first (tools/build.sh win32)"; exit 1; }
run() { PLOMAK_BUILD="$build" "$root/tools/with-test-env" "$build/win32/wine-run" "$@"; }
# Windows path (on Wine's drive Z:) of a Unix path.
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

echo "== this build"
run "$bench" "$files" "$runs"
if [ -n "${PLOMAK_BASELINE_BUILD:-}" ]; then
    baseline=$(realpath -m "$PLOMAK_BASELINE_BUILD")
    [ -f "$baseline/win32/bench/history/history_bench.exe" ] || { echo "no history_bench.exe in $baseline/win32"; exit 1; }
    echo "== baseline ($baseline)"
    run "$baseline/win32/bench/history/history_bench.exe" "$files" "$runs"
    echo "== start-up, both builds"
    run "$bench" startup "$(winpath "$build/win32/bin/plomak.exe")" \
        "$(winpath "$baseline/win32/bin/plomak.exe")" "$files" "$runs"
fi
