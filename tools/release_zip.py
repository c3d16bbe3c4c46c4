#!/usr/bin/env python3
"""Writes the release zip and SHA256SUMS beside it, the same bytes from the same inputs.

Usage: release_zip.py --source CHECKOUT --zip OUT.zip FILE...

The entries go in the order given, stored under their base names, all dated from
SOURCE_DATE_EPOCH when set, else from the checkout's last commit, with fixed permissions and
compression. .txt entries get Windows line ends. SHA256SUMS holds the zip's line in the form
`sha256sum -c` reads.
"""
import argparse
import hashlib
import os
import subprocess
import sys
import time
import zipfile

# Zip times are calendar fields without a zone: UTC, so that the machine's zone cannot enter.
DOS_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold


def source_epoch(checkout):
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if value is None:
        try:
            value = subprocess.run(["git", "-C", checkout, "log", "-1", "--format=%ct"], check=True,
                                   capture_output=True, text=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError) as error:
            sys.exit(f"release_zip: no commit date in {checkout} ({error}); set SOURCE_DATE_EPOCH")
    return max(int(value), DOS_EPOCH)


def entry(name, data, epoch):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(epoch)[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the permission bits below are the ones unpacked
    info.external_attr = 0o100644 << 16
    return info, data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    epoch = source_epoch(args.source)

    entries = []
    for path in args.files:
        name = os.path.basename(path)
        with open(path, "rb") as f:
            data = f.read()
        if name.lower().endswith(".txt"):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        entries.append(entry(name, data, epoch))

    os.makedirs(os.path.dirname(os.path.abspath(args.zip)), exist_ok=True)
    temporary = args.zip + ".part"
    with zipfile.ZipFile(temporary, "w") as archive:
        for info, data in entries:
            archive.writestr(info, data, compresslevel=9)
    os.replace(temporary, args.zip)

    with open(args.zip, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    sums = os.path.join(os.path.dirname(os.path.abspath(args.zip)), "SHA256SUMS")
    with open(sums, "w", newline="\n") as f:
        f.write(f"{digest}  {os.path.basename(args.zip)}\n")
    print(f"{args.zip}: {os.path.getsize(args.zip):,} bytes, sha256 {digest}")


if __name__ == "__main__":
    main()
