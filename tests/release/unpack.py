#!/usr/bin/env python3
"""Unpacks a zip into a folder made fresh for it, as a user's unzip tool would. Usage: unpack.py ZIP FOLDER"""
import shutil
import sys
import zipfile

zip_path, folder = sys.argv[1:3]
shutil.rmtree(folder, ignore_errors=True)
with zipfile.ZipFile(zip_path) as archive:
    archive.extractall(folder)
print(f"unpacked {zip_path} into {folder}")
