#!/usr/bin/env python3
"""Makes the demo folder: a few nested subfolders of short, real, playable sound files whose
names show what the search does (spaces, mixed case, letters of several scripts, an emoji,
several extensions, a full stop inside a folder name). Usage: make_demo.py FOLDER
"""
import math
import os
import struct
import sys
import wave

RATE = 8000


def samples(freq, seconds=0.4):
    n = int(RATE * seconds)
    return [int(12000 * math.sin(2 * math.pi * freq * i / RATE)) for i in range(n)]


def write_wav(path, freq):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples(freq)))


def write_au(path, freq):
    data = b"".join(struct.pack(">h", s) for s in samples(freq))
    # Sun audio: magic, header size, data size, encoding 3 (16-bit linear PCM), rate, channels.
    header = struct.pack(">4sIIIII", b".snd", 24, len(data), 3, RATE, 1)
    with open(path, "wb") as f:
        f.write(header + data)


def ieee_extended(value):
    """80-bit IEEE 754 extended float, as AIFF stores its sample rate."""
    exponent = int(math.floor(math.log2(value)))
    mantissa = int(value / 2 ** exponent * (1 << 63))
    return struct.pack(">HQ", exponent + 16383, mantissa)


def write_aiff(path, freq):
    s = samples(freq)
    data = b"".join(struct.pack(">h", x) for x in s)
    comm = struct.pack(">hIh", 1, len(s), 16) + ieee_extended(RATE)
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    with open(path, "wb") as f:
        f.write(b"FORM" + struct.pack(">I", len(body)) + body)


FILES = [
    ("clip.wav", write_wav, 440),
    ("Summer trip/Day 1/beach day.wav", write_wav, 494),
    ("Summer trip/Day 1/Sunset at the Beach.aiff", write_aiff, 523),
    ("Summer trip/Day 2/Beach Volleyball.au", write_au, 587),
    ("Summer trip/Day 2/harbour walk.wav", write_wav, 659),
    ("Musik/Café del Mar.wav", write_wav, 698),
    ("Musik/Ärger im Paradies.aiff", write_aiff, 784),
    ("Musik/Live/50% off #2.wav", write_wav, 880),
    ("Musik/Live/Tom & Jerry [live].au", write_au, 988),
    ("Archiv.2024/old clip.wav", write_wav, 330),
    ("Мир/Песня о море.wav", write_wav, 370),
    ("Мир/日本/海の歌.aiff", write_aiff, 415),
    ("Μουσική 🎵 θάλασσα.au", write_au, 554),
]


def main():
    root = sys.argv[1]
    for relative, writer, freq in FILES:
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        writer(path, freq)


if __name__ == "__main__":
    main()
