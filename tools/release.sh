#!/usr/bin/env bash
# tools/release.sh [OUT]: builds the release from scratch into OUT (default: build/release):
#   OUT/plomak-<version>-win32.zip   plomak.exe, AES256.DLL and README.txt
#   OUT/SHA256SUMS                   the zip's SHA-256, as sha256sum -c reads it
#   OUT/win32/                       the release build folder; bin/ holds the stripped binaries
#                                    and their .debug files
# and prints the stripped sizes and the time it took. The zip's dates are the last commit's
# (SOURCE_DATE_EPOCH when set). Expects the machine set up (tools/setup.sh; ./release does both).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-${PLOMAK_BUILD:-$root/build}/release}")
started=$(date +%s%N)

if [ -z "${SOURCE_DATE_EPOCH:-}" ] && [ -n "$(git -C "$root" status --porcelain 2>/dev/null)" ]; then
    echo "note: the working tree has changes that are not committed; the zip is dated from the last commit"
fi
rm -rf "$out/win32" "$out"/plomak-*-win32.zip "$out/SHA256SUMS"
cmake -S "$root" -B "$out/win32" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DPLOMAK_RELEASE=ON \
      -DPLOMAK_RELEASE_DIR="$out" >/dev/null
log="$out/win32/release-build.log"
if ! cmake --build "$out/win32" --target release_zip >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
grep -v '^\[' "$log" || true

bin="$out/win32/bin"
for f in plomak.exe AES256.DLL; do
    [ -f "$bin/$f" ] || { echo "release: $bin/$f was not built" >&2; exit 1; }
    printf '%-11s %9s bytes stripped (debug information: %s, %s bytes)\n' "$f" \
        "$(stat -c %s "$bin/$f")" "$f.debug" "$(stat -c %s "$bin/$f.debug")"
done
zip=$(ls "$out"/plomak-*-win32.zip)
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
printf 'release: %s and %s in %d.%03d s\n' "$zip" "$out/SHA256SUMS" $((elapsed / 1000)) $((elapsed % 1000))
