#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora under fuzz/corpus/, from the shipped data
files, their CSV sources and a few hand-made cases. The layouts follow each
target's input reader; run again after changing one.

Usage: fuzz/make-seeds.py BUILD_DIR   (a build tree, where the data files are built)"""
import pathlib
import struct
import sys

FUZZ = pathlib.Path(__file__).resolve().parent
SHARE = FUZZ.parent / "share"
SHIPPED = pathlib.Path(sys.argv[1]) / "shipped"
TERRAIN = (SHIPPED / "Terrain.dat").read_bytes()
SPECIAL = (SHIPPED / "Special.dat").read_bytes()
TERRAIN_CSV = (SHARE / "terrain.csv").read_bytes()
SPECIAL_CSV = (SHARE / "special.csv").read_bytes()


def write(target, name, data):
    folder = FUZZ / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def terrain_record(name, *numbers):
    return name.encode("cp1252").ljust(10, b" ") + struct.pack("<8h", *numbers)


# fuzz_records: whole files and single records.
write("fuzz_records", "terrain.dat", TERRAIN)
write("fuzz_records", "special.dat", SPECIAL)
write("fuzz_records", "ocean", TERRAIN[10 * 26:11 * 26])
write("fuzz_records", "high-bytes", bytes(range(0x80, 0xA0)) + b"\xff" * 26)
write("fuzz_records", "utf16-name", b"\x07\x00" + "Ocean\u20ac\U0001F30A".encode("utf-16-le"))


# fuzz_loaders: flags, fault op, fault nth, fault error, selection (int32),
# Terrain.dat length (uint16), Terrain.dat, then Special.dat.
# flags: 1 no Terrain.dat, 2 no Special.dat, 4 nothing selected, 8 inject the
# fault, 16 data files named in another case, 32 Error.Log already present.
def loaders(flags, selection, terrain=TERRAIN, special=SPECIAL, fault=(0, 0, 0)):
    return bytes([flags, *fault]) + struct.pack("<iH", selection, len(terrain)) + terrain + special


write("fuzz_loaders", "shipped-first", loaders(0, 1))
write("fuzz_loaders", "shipped-ocean", loaders(32, 11))
write("fuzz_loaders", "no-selection", loaders(4, 0))
write("fuzz_loaders", "past-the-list", loaders(16, 12))
write("fuzz_loaders", "short-terrain", loaders(0, 3, TERRAIN[:5 * 26 + 7]))
write("fuzz_loaders", "no-special-file", loaders(2, 2))
write("fuzz_loaders", "bad-specials", loaders(0, 1, terrain_record("Odd", 1, 2, 3, 4, 5, 6, 0, -1) * 11))
# Fault: the 3rd read (FileOp::Read is 2) fails with 57 (index 3).
write("fuzz_loaders", "read-fault", loaders(8, 5, fault=(2, 2, 3)))


# fuzz_yield: a uint16 mask of one-byte yields, twelve yields (Terrain, Bonus,
# first special, second special), the boxes (uint16), the government, the
# special column selector and the name selector.
def yields(values, boxes, government, column, name):
    return struct.pack("<H", 0xFFFF) + struct.pack("<12b", *values) + struct.pack(
        "<HBBB", boxes, government, column, name)


RIVER, POLLUTED = 1, 2
IRRIGATION, MINING, ROAD = 4, 8, 16
FARM, RAILROAD, SUPERHWY, HARBOR, OFFSHORE = 32, 64, 128, 256, 512
# Name selectors: 7 "Grassland ", 2 "Ocean     ", 8 "Hills     ", 0 no terrain.
write("fuzz_yield", "example-a",
      yields([2, 0, 0, 1, 0, 1] + [0] * 6, RIVER | IRRIGATION | ROAD | FARM | SUPERHWY, 0, 0, 7))
write("fuzz_yield", "example-b",
      yields([1, 0, 2, 0, 0, 0] + [0] * 6,
             RIVER | IRRIGATION | ROAD | FARM | RAILROAD | SUPERHWY | HARBOR, 1, 0, 2))
write("fuzz_yield", "example-c",
      yields([1, 0, 0, 0, 3, 0] + [0] * 6, MINING | ROAD | RAILROAD | POLLUTED, 2, 0, 8))
write("fuzz_yield", "second-special", yields([1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 3, 5], POLLUTED, 0, 2, 9))
write("fuzz_yield", "overflow",
      struct.pack("<H", 0) + struct.pack("<12h", 32767, 21845, 32766, 1, 1, 1, *[0] * 6) +
      struct.pack("<HBBB", RIVER | RAILROAD, 0, 0, 0))


# fuzz_logentry: error number, fatal flag (int16 each), locale selector, mode,
# instant (int64 ms), description length (uint16), description, procedure.
# mode: 1 description as UTF-16, 2 any instant, 4 procedure as UTF-16.
def logentry(number, fatal, locale, mode, msecs, text, procedure):
    return struct.pack("<hhBBqH", number, fatal, locale, mode, msecs, len(text)) + text + procedure


NOON = 1797948309000  # 22 Dec 2026, 14:05:09 UTC
write("fuzz_logentry", "file-not-found", logentry(53, 0, 0, 0, NOON, b"File not found", b"FillTerrainCombo"))
write("fuzz_logentry", "negative", logentry(-5, -1, 2, 0, NOON, b"Overflow", b"CalculateOutput"))
write("fuzz_logentry", "line-breaks", logentry(63, 1, 4, 0, NOON, b"two\r\nlines", b"Get\rTerrain\nRecord"))
write("fuzz_logentry", "utf16", logentry(-32768, 32767, 6, 5, NOON,
                                         "caf\u00e9 \u20ac \u4e2d \U0001F30A".encode("utf-16-le"),
                                         "frmAbout(Form_Load)".encode("utf-16-le")))


# fuzz_csvbuild: mode (1 dump instead of build, 2 old record files present,
# 4 then every call of the build failing in turn: then the error index, a
# byte; 8 build with --keep-names), the first file's length (uint16), the
# first file, then the second.
def csvbuild(mode, first, second, fault=None):
    return bytes([mode, *(fault or ())]) + struct.pack("<H", len(first)) + first + second


HEADER = b"Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,SecondSpecial"
write("fuzz_csvbuild", "shipped-csv", csvbuild(0, TERRAIN_CSV, SPECIAL_CSV))
# Every call fails in turn, with error 75 (index 1), while old files are replaced.
write("fuzz_csvbuild", "every-call-fails", csvbuild(2 | 4, TERRAIN_CSV, SPECIAL_CSV, (1,)))
write("fuzz_csvbuild", "quoted-bom-crlf",
      csvbuild(0, b"\xef\xbb\xbf" + HEADER + b'\r\n"A,""B"" c", 1 ,0,2,0,0,0,1,2\r\n\r\n',
               b'Name,Food,Shields,Trade\r\n"Fi\r\nsh",2,0,0\r\nCaf\xc3\xa9,1,1,0'))
write("fuzz_csvbuild", "bad-lines",
      csvbuild(0, HEADER + b'\nHi"lls,1,0,0,0,3,0,1,0\nOcean,1.5,0,2,0,0,0,3,-1\n"open,1\n',
               b"Name,Food,Shields,Trade\nFish,2,0\nWhales,1,1,99999\n"))
# A byte-order mark inside a name is no Windows-1252 character.
write("fuzz_csvbuild", "bom-in-name", csvbuild(0, HEADER + b"\nO\xef\xbb\xbfn,1,0,2,0,0,0,1,0\n",
                                              b"Name,Food,Shields,Trade\nFish,2,0,0\n"))
# As spreadsheets save them: other separators and character sets, empty
# cells, double-encoded names, the specials' names beside their numbers.
SPECIALS = b"Name,Food,Shields,Trade\nFish,2,0,0\nWhales,1,1,0\n"
write("fuzz_csvbuild", "semicolons-quoted",
      csvbuild(0, HEADER.replace(b",", b";") + b'\n"Ocean";1;0;2;0;0;0;1;2\n',
               SPECIALS.replace(b",", b";")))
write("fuzz_csvbuild", "tabs-utf16",
      csvbuild(0, b"\xff\xfe" + (HEADER.replace(b",", b"\t") + b"\r\nOc\xc3\xa9an\t1\t0\t2\t0\t0\t0\t1\t2\r\n")
               .decode().encode("utf-16-le"), SPECIALS.decode().encode("utf-16-be")))
write("fuzz_csvbuild", "windows-1252",
      csvbuild(0, HEADER + b"\nCaf\xe9 \x80,1,0,2,0,0,0,1,2\n", SPECIALS))
write("fuzz_csvbuild", "double-encoded-kept",
      csvbuild(8, HEADER + b"\nPr\xc3\x83\xc2\xa9s,1,0,2,0,0,0,1,2\n", SPECIALS))
write("fuzz_csvbuild", "empty-cells",
      csvbuild(0, HEADER + b',\nOcean,1,0,2,0,0,0,1,2,""\n,,,,,,,,,\n', SPECIALS + b",,,\n"))
write("fuzz_csvbuild", "special-names",
      csvbuild(0, HEADER + b",FirstSpecialName,SecondSpecialName\nOcean,1,0,2,0,0,0,1,2,Fish,Whales\n"
               b"Hills,1,0,0,0,3,0,2,0,Fish,\n", SPECIALS))
write("fuzz_csvbuild", "shipped-dat", csvbuild(1, TERRAIN, SPECIAL))
write("fuzz_csvbuild", "partial-dat", csvbuild(1, TERRAIN[:100], SPECIAL[:40]))
# Names that read as double-encoded, held by the files built in place; and
# the shipped terrain.csv with a row emptied, which check refuses.
write("fuzz_csvbuild", "double-encoded-dat",
      csvbuild(1, b"Pr\xc3\xa9s     " + TERRAIN[10:], b"\xc3\x89pices    " + SPECIAL[10:]))
write("fuzz_csvbuild", "emptied-row",
      csvbuild(0, TERRAIN_CSV.replace(TERRAIN_CSV.splitlines(True)[5], b",,,,,,,,,,\n"), SPECIAL_CSV))
