#!/usr/bin/env python3
"""The release folder tools/release.sh wrote: the zip's exact entries, dates and permissions, the
SHA256SUMS line, stripped PE files with no link time and no build path, and the .debug files
their .gnu_debuglink sections name.

Usage: release_files_test.py RELEASE_FOLDER CHECKOUT VERSION
"""
import hashlib
import os
import struct
import subprocess
import sys
import time
import unittest
import zipfile
import zlib

RELEASE, CHECKOUT, VERSION = sys.argv[1:4]
BIN = os.path.join(RELEASE, "win32", "bin")
ZIP = os.path.join(RELEASE, f"plomak-{VERSION}-win32.zip")
BINARIES = ["plomak.exe", "AES256.DLL"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Pe:
    """The headers of a PE file: COFF header, data directories and sections (long names resolved)."""

    def __init__(self, data):
        self.data = data
        offset = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[offset:offset + 4] == b"PE\0\0"
        (self.machine, count, self.timestamp, self.symbol_table, self.symbol_count, optional_size,
         _) = struct.unpack_from("<HHIIIHH", data, offset + 4)
        optional = offset + 24
        assert struct.unpack_from("<H", data, optional)[0] == 0x10B, "not a PE32 file"
        directory_count = struct.unpack_from("<I", data, optional + 92)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(directory_count)]
        strings = self.symbol_table + 18 * self.symbol_count
        self.sections = {}
        for i in range(count):
            at = optional + optional_size + 40 * i
            raw_name = data[at:at + 8].rstrip(b"\0")
            if raw_name.startswith(b"/"):
                start = strings + int(raw_name[1:])
                raw_name = data[start:data.index(b"\0", start)]
            virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            self.sections[raw_name.decode()] = (address, virtual_size, raw_at, raw_size)

    def section(self, name):
        _, size, at, raw_size = self.sections[name]
        return self.data[at:at + min(size, raw_size)]

    def at_address(self, address):
        for start, size, at, raw_size in self.sections.values():
            if start <= address < start + max(size, raw_size):
                return at + address - start
        raise KeyError(hex(address))


def resource_stamps(pe):
    """The TimeDateStamp of every directory of the resource tree."""
    base = pe.at_address(pe.directories[2][0])
    stamps, pending = [], [0]
    while pending:
        at = base + pending.pop()
        stamps.append(struct.unpack_from("<I", pe.data, at + 4)[0])
        named, numbered = struct.unpack_from("<HH", pe.data, at + 12)
        for i in range(named + numbered):
            target = struct.unpack_from("<I", pe.data, at + 16 + 8 * i + 4)[0]
            if target & 0x80000000:
                pending.append(target & 0x7FFFFFFF)
    return stamps


class ZipTest(unittest.TestCase):
    def test_holds_exactly_the_three_files_dated_from_the_commit(self):
        epoch = int(subprocess.run(["git", "-C", CHECKOUT, "log", "-1", "--format=%ct"], check=True,
                                   capture_output=True, text=True).stdout)
        dos = time.gmtime(epoch)[:5] + (time.gmtime(epoch).tm_sec // 2 * 2,)
        with zipfile.ZipFile(ZIP) as archive:
            self.assertEqual(archive.namelist(), ["plomak.exe", "AES256.DLL", "README.txt"])
            for info in archive.infolist():
                with self.subTest(entry=info.filename):
                    self.assertEqual(info.date_time, dos)
                    self.assertEqual(info.external_attr >> 16, 0o100644)
                    self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
                    self.assertEqual(info.extra, b"")
            for name in BINARIES:
                with self.subTest(binary=name):
                    self.assertEqual(archive.read(name), read(os.path.join(BIN, name)),
                                     "the zip's copy differs from the build folder's")
            readme = archive.read("README.txt")
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "README.txt needs Windows line ends")
        for phrase in [f"plomak {VERSION}", "plomak.exe", "AES256.DLL", 'plomak "D:\\Music\\"', "plomak /backup",
                       "%APPDATA%", "vlcrun.exe", ".m3u8", f"certutil -hashfile plomak-{VERSION}-win32.zip SHA256"]:
            with self.subTest(phrase=phrase):
                self.assertIn(phrase.encode(), readme)
        self.assertTrue(all(b < 0x80 for b in readme), "README.txt should be plain ASCII for every code page")

    def test_sha256sums_names_the_zip_with_its_hash(self):
        digest = hashlib.sha256(read(ZIP)).hexdigest()
        self.assertEqual(read(os.path.join(RELEASE, "SHA256SUMS")).decode(),
                         f"{digest}  plomak-{VERSION}-win32.zip\n")
        subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=RELEASE, check=True)


class BinaryTest(unittest.TestCase):
    def test_stripped_with_no_link_time_and_a_debug_file_linked(self):
        for name in BINARIES:
            with self.subTest(binary=name):
                pe = Pe(read(os.path.join(BIN, name)))
                self.assertEqual(pe.machine, 0x14C)  # i386
                # The string table stays: it holds the long name ".gnu_debuglink".
                self.assertEqual(pe.symbol_count, 0, "symbols left in")
                self.assertEqual([s for s in pe.sections if s.startswith(".debug")], [])
                self.assertEqual(pe.timestamp, 0)
                self.assertEqual(set(resource_stamps(pe)), {0})
                if name.endswith(".DLL"):
                    export = pe.at_address(pe.directories[0][0])
                    self.assertEqual(struct.unpack_from("<I", pe.data, export + 4)[0], 0)

                # .gnu_debuglink: the file name, zero padding to 4 bytes, then the CRC-32 of the file.
                link = pe.section(".gnu_debuglink")
                debug_name = link[:link.index(b"\0")].decode()
                self.assertEqual(debug_name, name + ".debug")
                crc_at = (len(debug_name) + 1 + 3) // 4 * 4
                debug = read(os.path.join(BIN, debug_name))
                self.assertEqual(struct.unpack_from("<I", link, crc_at)[0], zlib.crc32(debug))
                debug_pe = Pe(debug)
                for section in [".debug_info", ".debug_line", ".debug_str"]:
                    self.assertIn(section, debug_pe.sections)
                self.assertEqual(debug_pe.timestamp, 0)

    def test_no_build_folder_enters_a_binary_or_its_debug_file(self):
        folders = {os.path.realpath(CHECKOUT), os.path.realpath(RELEASE)}
        for name in BINARIES + [b + ".debug" for b in BINARIES]:
            data = read(os.path.join(BIN, name))
            for folder in folders:
                for form in [folder, folder.replace("/", "\\")]:
                    with self.subTest(file=name, folder=form):
                        at = data.find(form.encode())
                        self.assertEqual(at, -1, f"{form} found in {name} at offset {at:#x}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
