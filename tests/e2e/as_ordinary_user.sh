#!/usr/bin/env bash
# Runs a scenario test as an ordinary user (nobody), in a Wine prefix of that user's own, with
# PLOMAK_LOCKED_FOLDER naming (as a Windows path) a folder that user cannot write, which holds two
# copies of a program folder the scenario starts the program from:
#   empty      plomak.exe and AES256.DLL only
#   with old   the same and a "temp.m3u8" of another user (root), which the ordinary user can
#              read but neither replace nor delete
# The test, the program and the test launcher (launcher/vlcrun.exe) are copied where that user can
# reach them; PLOMAK_SCRATCH names a folder of that user's for the test's own files.
# Without root (or runuser) the test runs as it is and skips itself.
# Usage: as_ordinary_user.sh <wine-run> <test.exe> <plomak.exe> <AES256.DLL> <vlcrun.exe>
set -u
wine_run=$1 test_exe=$2 program=$3 library=$4 launcher=$5
# The build folder's Wine root, and plomak_winpath.
. "$wine_run"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../ordinary_user.sh"
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    exec wine "$test_exe"
fi
ordinary_user_start plomak-user

mkdir -p "$work/scratch" "$work/tools/launcher" "$work/locked/empty" "$work/locked/with old"
cp "$test_exe" "$work/tools/test.exe"
cp "$launcher" "$work/tools/launcher/vlcrun.exe"
for folder in "$work/locked/empty" "$work/locked/with old"; do
    cp "$program" "$library" "$folder/"
done
printf '#EXTM3U\r\n#EXTINF:-1,C:\\Private\\old list.mp4\r\nfile:///C:/Private/old%%20list.mp4\r\n' \
    >"$work/locked/with old/temp.m3u8"
chmod 644 "$work/locked/with old/temp.m3u8"
chmod -R a+rX "$work/tools" "$work/locked"
chown -R nobody "$work/scratch"
ordinary_user_prefix
PLOMAK_LOCKED_FOLDER=$(plomak_winpath "$work/locked")
PLOMAK_SCRATCH=$(plomak_winpath "$work/scratch")
PLOMAK_USER_LAUNCHER=$(plomak_winpath "$work/tools/launcher/vlcrun.exe")
runuser -u nobody -- "${user_env[@]}" PLOMAK_LOCKED_FOLDER="$PLOMAK_LOCKED_FOLDER" \
    PLOMAK_SCRATCH="$PLOMAK_SCRATCH" PLOMAK_USER_LAUNCHER="$PLOMAK_USER_LAUNCHER" \
    wine "$work/tools/test.exe"
code=$?
# The other user's file is as it was.
if ! grep -q 'old list' "$work/locked/with old/temp.m3u8"; then
    echo "the other user's temp.m3u8 changed" >&2
    code=1
fi
exit $code
