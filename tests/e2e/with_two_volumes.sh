#!/usr/bin/env bash
# Runs a command with two ext4 images for a test that mounts them in turn at one path: the second a
# copy of the first with one file renamed behind the file system's back (debugfs), so that every
# inode number and every folder time is the same on both, and a serial number of its own
# (".windows-serial" in its root, which Wine reads for a drive). PLOMAK_VOLUME_IMAGES names the
# images and the mount point (Unix paths, separated by ":"); unmounted and removed afterwards. Where
# nothing can be mounted (not root, no loop devices) the command runs without it, and skips.
# Usage: with_two_volumes.sh <wine-run> COMMAND...
set -u
. "$1"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
mkdir -p "$PLOMAK_WINE_ROOT/scratch"
dir=$(mktemp -d "$PLOMAK_WINE_ROOT/scratch/volumes.XXXXXX") || exit 1
cleanup() {
    mountpoint -q "$dir/mount" && { umount "$dir/mount" 2>/dev/null || umount -l "$dir/mount"; }
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
make_images() {
    mkdir -p "$dir/mount" &&
    truncate -s 16M "$dir/first.img" &&
    mkfs.ext4 -q -F "$dir/first.img" &&
    mount -o loop "$dir/first.img" "$dir/mount" 2>/dev/null || return 1
    (
        cd "$dir/mount" &&
        mkdir sub &&
        for file in clip.mp4 one.mp4 sub/two.mp4; do echo x >"$file"; done &&
        printf 'a1a1a1a1' >.windows-serial &&
        # Folders that have stood for a while, as a walk trusts them.
        touch -d '-1 hour' sub lost+found .
    ) || return 1
    umount "$dir/mount" &&
    cp "$dir/first.img" "$dir/second.img" &&
    mount -o loop "$dir/second.img" "$dir/mount" &&
    # Rewritten in place: the root's entries and times stay.
    printf 'b2b2b2b2' >"$dir/mount/.windows-serial" &&
    umount "$dir/mount" &&
    debugfs -w -R "ln clip.mp4 other.mp4" "$dir/second.img" >/dev/null 2>&1 &&
    debugfs -w -R "unlink clip.mp4" "$dir/second.img" >/dev/null 2>&1
}
if make_images; then
    export PLOMAK_VOLUME_IMAGES="$dir/first.img:$dir/second.img:$dir/mount"
else
    echo "cannot mount loop images here (needs root and loop devices): the test skips" >&2
fi
"$@"
