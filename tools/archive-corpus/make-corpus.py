#!/usr/bin/env python3
"""Writes small .z archives for the archive_reader fuzz corpus, straight from the layout:
entry blocks, 532-byte directory entries (plain or as one zlib stream), 36-byte trailer.
Usage: make-corpus.py OUTPUT_FOLDER"""
import os
import struct
import sys
import zlib


def text_field(s: bytes) -> bytes:
    return (bytes([len(s)]) + s).ljust(256, b"\0") if s else bytes(256)


def archive(files, compress_dir: bool, level: int = 9) -> bytes:
    data, directory = b"", b""
    for name, path, content in files:
        packed = zlib.compress(content, level)
        stored = len(packed) >= len(content)
        block = content if stored else packed
        directory += text_field(name) + text_field(path)
        directory += struct.pack("<IIII", len(content), len(block), len(data), zlib.crc32(content))
        directory += bytes([1 if stored else 0, 0 if stored else 3, 0, 0])
        data += block
    written = zlib.compress(directory, level) if compress_dir else directory
    body = data + written
    trailer = struct.pack("<IIIII", zlib.crc32(body), len(files), 1, len(written), len(data))
    trailer += bytes([1 if compress_dir else 0]) + bytes(15)
    return body + trailer


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rows = b"".join(b"row %d of the table\n" % i for i in range(40))
    cases = {
        "plain_dir.z": ([(b"Factory.DAT", b"", rows), (b"Config.DAT", b"", b"\x01\x02\x03")], False),
        "plain_dir_paths.z": ([(b"Routes.DAT", b"\\Data\\Plant\\", rows), (b"\xc4\xe0\xed.txt", b"\\", b"x" * 30)], False),
        "plain_dir_empty.z": ([], False),
        "packed_dir_one.z": ([(b"Masks.BLB", b"", rows * 3)], True),
    }
    for name, (files, packed) in cases.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(archive(files, packed))


if __name__ == "__main__":
    main()
