#!/usr/bin/env bash
# A playlist written by the program under Wine, over real short WAV files with awkward names, is
# handed to Debian's VLC, which must open every entry.
# Usage: vlc_playlist_test.sh <wine-run> <playlist_probe.exe> [legacy|every-script]
#   legacy        names the legacy ANSI code page can hold (the probe runs under it)
#   every-script  names in Cyrillic, Japanese, Greek with an emoji, accented Latin, below a
#                 Cyrillic folder (the probe runs under UTF-8, as plomak.exe does)
set -euo pipefail
wine_run=$1
probe=$2
names_set=${3:-legacy}
command -v cvlc >/dev/null || { echo "cvlc is missing (tools/setup.sh installs vlc-bin)"; exit 1; }
# The build folder's Wine root, and plomak_winpath.
. "$wine_run"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"

# VLC runs as nobody when we are root (below), and must reach the media: a build folder inside a
# private home keeps nobody out, and then the media go to the system's temporary folder instead.
scratch="$PLOMAK_WINE_ROOT/scratch"
mkdir -p "$scratch"
if [ "$(id -u)" -eq 0 ] && ! runuser -u nobody -- test -x "$scratch"; then
    work=$(mktemp -d -t plomak-vlc.XXXXXX)
else
    work=$(mktemp -d "$scratch/vlc.XXXXXX")
fi
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/media" "$work/bin" "$work/home"
cp "$probe" "$work/bin/probe.exe"

# Names the ANSI code page can hold; each gives the address escaping something to do.
python3 - "$work/media" "$names_set" <<'PY'
import os, struct, sys, wave
root = sys.argv[1]
names = {
    "legacy": [
        "50% off #2.wav", "100%AB.wav", "Café crème brûlée.wav", "[live] a&b=c;d+e.wav",
        "O'Brien, ~{x}^(1)!$@`.wav", "€uro ÿ Œ.wav", "Mix #1 100%/track one.wav", "Ärger/Straße ß.wav",
        "dots.in.name.wav", "  leading spaces.wav",
    ],
    "every-script": [
        "Привет/Песня.wav", "Привет/日本/日本の歌 #1.wav", "Μουσική 🎵.wav", "Café crème 100%.wav",
        "plain.wav", "Ёлка/ЁЖ и ёж.wav", "한국어 노래.wav", "עברית.wav",
    ],
}[sys.argv[2]]
for name in names:
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(struct.pack("<800h", *([0] * 800)))
print(len(names))
PY
expected=$(find "$work/media" -type f | wc -l)

"$wine_run" "$work/bin/probe.exe" "$(plomak_winpath "$work/media")" "" > "$work/probe.out"
cat "$work/probe.out"
playlist="$work/bin/temp.m3u8"
[ -f "$playlist" ] || { echo "no playlist written"; exit 1; }
head -c 3 "$playlist" | od -An -tx1 | grep -qv 'ef bb bf' || { echo "byte-order mark"; exit 1; }

# The player sees Wine's drive Z: as the Unix root.
sed 's#file:///Z:/#file:///#' "$playlist" > "$work/home/list.m3u8"
# VLC refuses to run as root: then it runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$work/home"
    chmod -R a+rX "$work"
    as_user=(runuser -u nobody --)
fi
"${as_user[@]}" env HOME="$work/home" timeout 120 cvlc -I dummy --play-and-exit --aout=dummy --vout=dummy \
    --no-video -vv "$work/home/list.m3u8" > "$work/vlc.log" 2>&1 || true
opened=$(grep -c "/media/.*' successfully opened" "$work/vlc.log" || true)
failed=$(grep -cE "unable to open the MRL|open of .* failed" "$work/vlc.log" || true)
echo "files: $expected, opened: $opened, failed: $failed"
if [ "$opened" -ne "$expected" ] || [ "$failed" -ne 0 ]; then
    grep -E "successfully opened|unable to open|failed" "$work/vlc.log" | head -40
    exit 1
fi
