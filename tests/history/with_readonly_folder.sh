#!/usr/bin/env bash
# Runs a command with PLOMAK_READONLY_DIR naming (as a Windows path) a folder in which no file can
# be made: its write bits are off, and where the user may set it (root), the immutable flag too,
# since root writes through missing write bits. The folder is removed afterwards.
set -u
dir=$(mktemp -d /tmp/plomak-readonly.XXXXXX) || exit 1
cleanup() {
    chattr -i "$dir" 2>/dev/null
    chmod 755 "$dir"
    rmdir "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
chmod 555 "$dir"
chattr +i "$dir" 2>/dev/null
export PLOMAK_READONLY_DIR="Z:${dir//\//\\}"
"$@"
