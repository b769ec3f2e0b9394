#!/usr/bin/env python3
"""Builds share/Terrain.dat and share/Special.dat from their readable sources."""
import pathlib
import struct

SHARE = pathlib.Path(__file__).resolve().parent.parent / "share"


def records(source):
    for line in (SHARE / source).read_text(encoding="cp1252").splitlines():
        if line.strip() and not line.startswith("#"):
            name, *numbers = (field.strip() for field in line.split("|"))
            yield name, [int(n) for n in numbers]


def encode(name, numbers):
    raw = name.encode("cp1252")[:10].ljust(10, b" ")
    return raw + struct.pack("<%dh" % len(numbers), *numbers)


for source, target, width in (("terrain.txt", "Terrain.dat", 8), ("special.txt", "Special.dat", 3)):
    data = b"".join(encode(n, v) for n, v in records(source) if len(v) == width)
    (SHARE / target).write_bytes(data)
    print(target, len(data), "bytes")
