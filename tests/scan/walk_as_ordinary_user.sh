#!/usr/bin/env bash
# Runs the walk test's denied-folder case as an ordinary user (nobody), in a Wine prefix of that
# user's own, with PLOMAK_DENIED_TREE naming (as a Windows path) a tree in which that user may not
# list some folders: "closed" ones (chmod 000) and "enter only" ones (chmod 311, whose subfolder
# can be reached by its name but not found by a listing). Without root (or runuser) the case skips
# itself.
# Usage: walk_as_ordinary_user.sh <wine-run> <test.exe>
set -u
wine_run=$1 test_exe=$2
# The build folder's Wine root, and plomak_winpath.
. "$wine_run"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../ordinary_user.sh"
filter=--gtest_filter=FolderWalkTest.DeniedFolders*
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    exec wine "$test_exe" "$filter"
fi
ordinary_user_start plomak-walk

mkdir -p "$work/tools"
cp "$test_exe" "$work/tools/test.exe"
tree="$work/tree"
for file in "a/one.mp4" "a/closed/x.mp4" "b/enter only/y.mp4" "b/enter only/sub/z.mp4" "b/after.mp4" \
            "closed top/w.mp4" "c/two.mp4"; do
    mkdir -p "$(dirname "$tree/$file")"
    : >"$tree/$file"
done
chmod -R a+rX "$work/tools" "$tree"
chmod 000 "$tree/a/closed" "$tree/closed top"
chmod 311 "$tree/b/enter only"
ordinary_user_prefix
runuser -u nobody -- "${user_env[@]}" PLOMAK_DENIED_TREE="$(plomak_winpath "$tree")" \
    wine "$work/tools/test.exe" "$filter"
