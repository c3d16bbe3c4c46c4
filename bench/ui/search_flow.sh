#!/usr/bin/env bash
# Search flow benchmark: makes the scan benchmark's tree of 200,000 empty files (kept for later
# runs), then times, in one Wine process, real clicks on Search in plomak.exe up to the count on
# its label and up to the end of the process, next to ScanFolder + FilterByTerm over the same tree.
# Usage: PLOMAK_BUILD=... bench/ui/search_flow.sh [TREES_FOLDER] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
trees=$(realpath -m "${1:-$build/bench-trees}")
runs=${2:-5}
bench="$build/win32/bench/ui/search_flow_bench.exe"
[ -x "$bench" ] || { echo "build the win32 flavour first (tools/build.sh win32)"; exit 1; }
[ -n "${PLOMAK_IN_WINE_ENV:-}" ] || PLOMAK_BUILD="$build" exec "$root/tools/with-test-env" bash "$0" "$@"
. "$root/tools/wine-env.sh"
tree="$trees/200000"
mkdir -p "$tree"
python3 "$root/bench/scan/make_tree.py" "$tree" 200000
"$build/win32/wine-run" "$bench" "$(plomak_winpath "$tree")" "$runs" | tr -d '\r'
