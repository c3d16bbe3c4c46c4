#!/usr/bin/env bash
# tools/screenshots.sh [FOLDER]: the dialog's screenshots in docs/ at 100 % (96 DPI, dialog.png)
# and 200 % (192 DPI, dialog-200.png), shown on FOLDER (C:\users\Public\Videos when none is given)
# in the test prefixes of those DPIs. Builds the Windows flavour first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
folder=${1:-'C:\users\Public\Videos'}
PLOMAK_BUILD="$build" "$root/tools/build.sh" win32
shots="$build/screenshots"
mkdir -p "$shots"
PLOMAK_BUILD="$build" "$root/tools/with-test-env" bash -c '
    set -e
    root=$1 build=$2 shots=$3 folder=$4
    . "$root/tools/wine-env.sh"
    "$root/tools/scaled-prefixes" start 192
    trap "\"$root/tools/scaled-prefixes\" stop 192" EXIT
    for kind in test:dialog dpi192:dialog-200; do
        PLOMAK_PREFIX_KIND=${kind%%:*} "$build/win32/wine-run" "$build/win32/tests/e2e/peek.exe" "$folder" \
            "$(plomak_winpath "$shots/screen.bmp")" "$(plomak_winpath "$shots/${kind#*:}.bmp")"
    done' screenshots "$root" "$build" "$shots" "$folder"
for name in dialog dialog-200; do
    convert "$shots/$name.bmp" -strip "$root/docs/$name.png"
    echo "docs/$name.png"
done
