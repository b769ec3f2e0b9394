#!/usr/bin/env python3
"""Draws the program's icon: a map tile with a river and three yield bars.

Writes, beside this script:
  vellacort.ico          16 colours (the standard VGA palette), 32x32 and 16x16
  vellacort-16.png       the ico's 16x16 image, pixel for pixel
  vellacort-32.png       the ico's 32x32 image, pixel for pixel
  vellacort-48.png       the same picture, smoothed
  vellacort-128.png      the same picture, smoothed
  vellacort-256.png      the same picture, smoothed
  vellacort.svg          the same picture as vector shapes

The picture is defined by the shapes below, in a 32-unit square; the 16-pixel
image is drawn by hand after it. The 32-pixel image is sampled at pixel
centres in palette colours only, with a one-pixel black outline where two
outlined regions meet; the large ones are supersampled with an outline one
unit wide. Python standard library only.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The standard 16-colour palette, in the order icons use.
PALETTE = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, BROWN, DARK_GREY = 0, 3, 8
GREEN, BRIGHT_BLUE, YELLOW, BRIGHT_RED, BRIGHT_CYAN = 2, 12, 11, 9, 14


class Picture:
    """The shapes in a square of `units`: a tile, a river and three bars."""

    def __init__(self, units, top, left, right, river, river_width, bars):
        self.units = units
        # The tile: an isometric diamond (top face) on a slab of earth.
        self.top, self.left, self.right = top, left, right
        # The river winds across the top face, edge to edge.
        self.river, self.river_width = river, river_width
        # Food, Shields and Trade: three bars standing on the back of the tile.
        self.bars = bars
        # Regions, front to back for hit testing: (id, polygon or None, colour).
        self.regions = ([(10 + i, poly, colour) for i, (poly, colour) in enumerate(bars)]
                        + [(4, None, BRIGHT_BLUE), (1, top, GREEN), (2, left, BROWN),
                           (3, right, DARK_GREY)])
        self.order = [rid for rid, _, _ in self.regions]
        self.edges = [(q[i], q[(i + 1) % len(q)]) for q in [top, left, right] + [b for b, _ in bars]
                      for i in range(len(q))]


# The picture, drawn on a 32-unit grid: the 32-pixel image, the larger ones
# and the SVG.
PICTURE = Picture(
    32,
    top=[(16, 12), (31, 19.5), (16, 27), (1, 19.5)],
    left=[(1, 19.5), (16, 27), (16, 31), (1, 23.5)],
    right=[(16, 27), (31, 19.5), (31, 23.5), (16, 31)],
    river=[(3.5, 18.25), (9.5, 21.75), (15.5, 21), (24, 23.5)],
    river_width=2.4,
    bars=[([(8, 8), (12, 8), (12, 18.5), (8, 18.5)], YELLOW),
          ([(14, 2), (18, 2), (18, 17), (14, 17)], BRIGHT_RED),
          ([(20, 10), (24, 10), (24, 18.5), (20, 18.5)], BRIGHT_CYAN)])

# The same picture drawn by hand for 16 pixels, where outlines sampled from
# the shapes would swallow the bars. K black, R red, Y yellow, C cyan, G green,
# B blue, N brown, D dark grey, "." transparent.
PIXELS_16 = """
......KKKK......
...KKKKRRK......
...KYYKRRK......
...KYYKRRKKKK...
...KYYKRRKCCK...
...KYYKRRKCCK...
...KYYKRRKCCK...
.KKKYYKRRKCCKKK.
KGGGGGGGGGGGGGGK
KBBGGGGGGGGGGGGK
NKKBBBBGGGGGGKKD
NNNKKGGBBBBKKDDD
KNNNNKKGGKKDDDDK
.KKNNNNKKDDDDKK.
...KKNNNDDDKK...
.....KKKKKK.....
"""
KEY_16 = {".": None, "K": BLACK, "R": BRIGHT_RED, "Y": YELLOW, "C": BRIGHT_CYAN, "G": GREEN,
          "B": BRIGHT_BLUE, "N": BROWN, "D": DARK_GREY}


def pixels_16():
    rows = PIXELS_16.split()
    assert len(rows) == 16 and all(len(r) == 16 for r in rows)
    return [[KEY_16[ch] for ch in row] for row in rows]


# Where two regions meet without an outline: the river lies in the grass.
SOFT = {frozenset((1, 4))}


def inside(poly, x, y):
    hit = False
    n = len(poly)
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def segment_distance(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_river(pic, x, y):
    if not inside(pic.top, x, y):
        return False
    return any(segment_distance(x, y, pic.river[i], pic.river[i + 1]) < pic.river_width / 2
               for i in range(len(pic.river) - 1))


def region_at(pic, x, y):
    """(region id, palette index) at a point in units; id 0 is outside."""
    for rid, poly, colour in pic.regions:
        if poly is None:
            if in_river(pic, x, y):
                return rid, colour
        elif inside(poly, x, y):
            return rid, colour
    return 0, None


def pixel_art(pic, size):
    """Palette indexes (None: transparent) sampled at pixel centres."""
    scale = pic.units / size
    ids = [[region_at(pic, (c + 0.5) * scale, (r + 0.5) * scale) for c in range(size)]
           for r in range(size)]
    out = []
    for r in range(size):
        row = []
        for c in range(size):
            rid, colour = ids[r][c]
            if rid == 0:
                row.append(None)
                continue
            edge = False
            for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                rr, cc = r + dr, c + dc
                other = ids[rr][cc][0] if 0 <= rr < size and 0 <= cc < size else 0
                if other != rid and frozenset((rid, other)) not in SOFT:
                    # Each meeting is drawn once: by the front region, or by
                    # any region against the outside.
                    if other == 0 or pic.order.index(rid) < pic.order.index(other):
                        edge = True
            row.append(BLACK if edge else colour)
        out.append(row)
    return out


def smooth(pic, size, samples):
    """RGBA rows, supersampled, with an outline one unit wide."""
    scale = pic.units / size
    half = 0.5
    rows = []
    for r in range(size):
        row = []
        for c in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (c + (sx + 0.5) / samples) * scale
                    y = (r + (sy + 0.5) / samples) * scale
                    rid, colour = region_at(pic, x, y)
                    if rid == 0:
                        continue
                    if any(segment_distance(x, y, a, b) < half for a, b in pic.edges) and \
                            visible_edge(pic, x, y):
                        colour = BLACK
                    red, green, blue = PALETTE[colour]
                    acc[0] += red
                    acc[1] += green
                    acc[2] += blue
                    acc[3] += 1
            n = samples * samples
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(v / acc[3]) for v in acc[:3]) + (round(255 * acc[3] / n),))
        rows.append(row)
    return rows


def visible_edge(pic, x, y):
    """An edge near (x, y) is drawn unless it belongs to a shape hidden there."""
    for poly in [b for b, _ in pic.bars]:
        if inside(poly, x, y):
            return any(segment_distance(x, y, poly[i], poly[(i + 1) % 4]) < 0.5 for i in range(4))
    return True


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def art_rgba(art):
    return [[(0, 0, 0, 0) if i is None else PALETTE[i] + (255,) for i in row] for row in art]


def ico(arts):
    """A 4-bit icon file: each image with its XOR bitmap and AND mask."""
    images = []
    for art in arts:
        size = len(art)
        xor_stride = ((size * 4 + 31) // 32) * 4
        and_stride = ((size + 31) // 32) * 4
        xor = bytearray()
        mask = bytearray()
        for row in reversed(art):
            line = bytearray(xor_stride)
            bits = bytearray(and_stride)
            for c, i in enumerate(row):
                index = 0 if i is None else i
                line[c // 2] |= index << (4 if c % 2 == 0 else 0)
                if i is None:
                    bits[c // 8] |= 0x80 >> (c % 8)
            xor += line
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask),
                             0, 0, 16, 0)
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
        images.append((size, header + palette + bytes(xor) + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def hexcolour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def svg(pic):
    def points(poly):
        return " ".join("%g,%g" % p for p in poly)

    stroke = 'stroke="#000000" stroke-width="1" stroke-linejoin="round"'
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
        '  <title>Vellacort T.Y.C.</title>',
        '  <defs><clipPath id="top"><polygon points="%s"/></clipPath></defs>' % points(pic.top),
        '  <polygon points="%s" fill="%s" %s/>' % (points(pic.left), hexcolour(BROWN), stroke),
        '  <polygon points="%s" fill="%s" %s/>' % (points(pic.right), hexcolour(DARK_GREY), stroke),
        '  <polygon points="%s" fill="%s"/>' % (points(pic.top), hexcolour(GREEN)),
        '  <polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
        'stroke-linecap="round" stroke-linejoin="round" clip-path="url(#top)"/>'
        % (points(pic.river), hexcolour(BRIGHT_BLUE), pic.river_width),
        '  <polygon points="%s" fill="none" %s/>' % (points(pic.top), stroke),
    ]
    for poly, colour in pic.bars:
        parts.append('  <polygon points="%s" fill="%s" %s/>' % (points(poly), hexcolour(colour), stroke))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    small = {16: pixels_16(), 32: pixel_art(PICTURE, 32)}
    with open(os.path.join(HERE, "vellacort.ico"), "wb") as f:
        f.write(ico([small[32], small[16]]))
    images = {size: art_rgba(art) for size, art in small.items()}
    for size, samples in ((48, 6), (128, 4), (256, 3)):
        images[size] = smooth(PICTURE, size, samples)
    for size, rows in images.items():
        with open(os.path.join(HERE, "vellacort-%d.png" % size), "wb") as f:
            f.write(png(rows))
    with open(os.path.join(HERE, "vellacort.svg"), "w") as f:
        f.write(svg(PICTURE))


if __name__ == "__main__":
    main()
