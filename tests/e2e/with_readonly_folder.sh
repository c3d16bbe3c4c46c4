#!/usr/bin/env bash
# Runs a command with PLOMAK_READONLY_DIR naming (as a Windows path) a folder in which no file can
# be made: its write bits are off, and where the user may set it (root), the immutable flag too,
# since root writes through missing write bits. The folder is removed afterwards.
# Usage: with_readonly_folder.sh <wine-run> COMMAND...   (the build folder's wine-run, which
# usually is the command too)
set -u
# The build folder's Wine root, and plomak_winpath.
. "$1"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
mkdir -p "$PLOMAK_WINE_ROOT/scratch"
dir=$(mktemp -d "$PLOMAK_WINE_ROOT/scratch/readonly.XXXXXX") || exit 1
cleanup() {
    chattr -i "$dir" 2>/dev/null
    chmod 755 "$dir"
    rmdir "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
chmod 555 "$dir"
chattr +i "$dir" 2>/dev/null
export PLOMAK_READONLY_DIR
PLOMAK_READONLY_DIR=$(plomak_winpath "$dir")
"$@"
