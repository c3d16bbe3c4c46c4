#!/usr/bin/env bash
# Runs a command with PLOMAK_SMALL_DISK naming (as a Windows path) the root of a small file system
# of its own (a tmpfs of 32 MB), for a test that fills it; unmounted and removed afterwards. Where
# none can be mounted (not root, no mount rights) the command runs without it, and skips.
# Usage: with_small_disk.sh <wine-run> COMMAND...   (the build folder's wine-run, which usually is
# the command too)
set -u
# The build folder's Wine root, and plomak_winpath.
. "$1"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
mkdir -p "$PLOMAK_WINE_ROOT/scratch"
dir=$(mktemp -d "$PLOMAK_WINE_ROOT/scratch/small-disk.XXXXXX") || exit 1
mounted=""
cleanup() {
    if [ -n "$mounted" ]; then
        umount "$dir" 2>/dev/null || umount -l "$dir"
    fi
    rmdir "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
if mount -t tmpfs -o size=32m,mode=755 plomak-small-disk "$dir" 2>/dev/null; then
    mounted=1
    export PLOMAK_SMALL_DISK
    PLOMAK_SMALL_DISK=$(plomak_winpath "$dir")
else
    echo "cannot mount a small file system here (needs root): the test skips" >&2
fi
"$@"
