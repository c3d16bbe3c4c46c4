#!/usr/bin/env python3
"""Makes a benchmark tree of empty files: 3 levels of folders (12 x 12 x 14 = 2,016 leaves), file
names of 25 to 40 characters. Usage: make_tree.py ROOT FILES [ascii|cyrillic-cjk]. With
cyrillic-cjk the tree has the same shape, but every file and folder name is written in Cyrillic or
in CJK ideographs (extensions and numbers stay ASCII). Does nothing when ROOT already holds a tree
of that size (a marker file beside it says so)."""
import os
import random
import sys

root, files = sys.argv[1], int(sys.argv[2])
script = sys.argv[3] if len(sys.argv) > 3 else "ascii"
marker = root.rstrip("/") + ".made"
if os.path.exists(marker):
    sys.exit(0)
rng = random.Random(files)
space = "     _-"
alphabets = {
    "ascii": ["abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" + space],
    "cyrillic-cjk": [
        "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ0123456789" + space,
        "日本語音楽映画写真東京大阪春夏秋冬山川海空花鳥風月愛夢光影歌声" + space,
    ],
}[script]
extensions = [".mp4", ".mkv", ".avi", ".mp3", ".flac", ".jpg"]


def name(low, high):
    # The ASCII tree draws from one alphabet, so its names are those of the trees made before.
    letters = alphabets[0] if len(alphabets) == 1 else rng.choice(alphabets)
    base = "".join(rng.choice(letters) for _ in range(rng.randint(low, high) - 4)).strip() or "x"
    return base


leaves = []
for a in range(12):
    for b in range(12):
        for c in range(14):
            leaves.append(os.path.join(root, f"{name(12, 20)} {a}", f"{name(12, 20)} {b}", f"{name(12, 20)} {c}"))
for leaf in leaves:
    os.makedirs(leaf, exist_ok=True)
for i in range(files):
    leaf = leaves[i % len(leaves)]
    ext = rng.choice(extensions)
    path = os.path.join(leaf, f"{name(25 - len(ext), 40 - len(ext))} {i}{ext}")
    os.close(os.open(path, os.O_CREAT | os.O_WRONLY, 0o644))
open(marker, "w").close()
