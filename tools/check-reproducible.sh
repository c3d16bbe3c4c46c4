#!/usr/bin/env bash
# tools/check-reproducible.sh [WORK [FIRST]]: builds the release of this working tree twice and
# compares the results byte for byte: the zip, SHA256SUMS, both stripped binaries and their .debug
# files; then the SHA256SUMS of each build checks the other's zip. Exit code 0 when all match.
# Each build runs from its own copy of the tree (committed and uncommitted files alike) in a folder
# of another name and length, one after the other, and the second with another time zone, umask
# and locale: none of these may reach the output. WORK (default build/reproducible) holds the
# copies. FIRST, a folder tools/release.sh wrote from this tree, stands for the first build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(realpath -m "${1:-${PLOMAK_BUILD:-$root/build}/reproducible}")
first=${2:+$(realpath -m "$2")}
# Each copy is made a checkout of one commit with this tree's commit date, so that its release runs
# exactly as from a checkout: no SOURCE_DATE_EPOCH, the date taken from git.
epoch=$(git -C "$root" log -1 --format=%ct)
unset SOURCE_DATE_EPOCH

# build NAME [ENV...]: a copy of the tree in WORK/NAME/plomak, its release in WORK/NAME/out.
build() {
    local dir="$work/$1"; shift
    rm -rf "$dir"
    mkdir -p "$dir/plomak"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$dir/plomak"
    (cd "$dir/plomak" && git init -q && git add -A &&
        GIT_COMMITTER_DATE="@$epoch +0000" GIT_AUTHOR_DATE="@$epoch +0000" \
        git -c user.name=check -c user.email=check@localhost -c commit.gpgsign=false commit -q --no-verify \
            -m "the tree as it is")
    env "$@" "$dir/plomak/tools/release.sh" "$dir/out" >"$dir/release.log" 2>&1 ||
        { cat "$dir/release.log" >&2; echo "check-reproducible: the build in $dir failed" >&2; exit 1; }
    echo "$dir/out"
}

if [ -z "$first" ]; then
    first=$(build one LC_ALL=C.UTF-8 TZ=UTC)
fi
sleep 1
second=$(umask 077 && build second-build-elsewhere LC_ALL=C TZ=PLOMAK-14)

zip=$(cd "$first" && ls plomak-*-win32.zip)
status=0
for f in "$zip" SHA256SUMS win32/bin/plomak.exe win32/bin/AES256.DLL \
         win32/bin/plomak.exe.debug win32/bin/AES256.DLL.debug; do
    if cmp -s "$first/$f" "$second/$f"; then
        printf 'same       %s\n' "$f"
    else
        printf 'DIFFERENT  %s (%s differing bytes)\n' "$f" "$(cmp -l "$first/$f" "$second/$f" 2>/dev/null | wc -l)"
        status=1
    fi
done
for pair in "$first:$second" "$second:$first"; do
    sums=${pair%%:*}/SHA256SUMS
    (cd "${pair#*:}" && sha256sum --quiet -c "$sums") || status=1
done
[ $status -eq 0 ] && echo "reproducible: $first and $second hold the same bytes"
exit $status
