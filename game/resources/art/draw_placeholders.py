#!/usr/bin/env python3
"""Draws the game's placeholder art: one target icon for every hull, the station art, the trade screen's panel
frame and its goods' icons, and a pixel face in the place of the interface's two fonts and of its fixed-width face. Only the standard library is needed; run it from anywhere, then import the project once
with the engine so that the new files load.

    python3 game/resources/art/draw_placeholders.py

Hulls come from the content table (core/src/def/tables/hulls.cpp) and take the colour of their scene's hull; goods
come from the trade catalogue (core/src/ui/catalog.cpp). Station art is named by the target panel's table."""
import math
import pathlib
import re
import struct
import zlib

ART = pathlib.Path(__file__).resolve().parent
GAME = ART.parent.parent
ROOT = GAME.parent

# Station art keys, as the target panel names them (core/src/ui/zone_queries.cpp), and the colour of each.
STATIONS = {
    "starbase1": (0.35, 0.6, 0.95),
    "starbase2": (0.95, 0.45, 0.3),
    "player_starbase1": (0.4, 0.85, 0.5),
    "player_starbase2": (0.85, 0.75, 0.3),
    "player_starbase3": (0.7, 0.45, 0.9),
}


def png(width, height, pixels):
    """An 8-bit RGBA PNG of rows of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(
        b"IEND", b"")


def inside(polygon, x, y):
    hit = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def raster(size, layers, samples=4):
    """Layers of (test(x, y) -> bool, colour) painted in order, x and y in 0..1, smoothed by supersampling."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for test, c in layers:
                        if test(x, y):
                            colour = c
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + colour[3]
            n = samples * samples
            row.append((r / a if a else 0, g / a if a else 0, b / a if a else 0, a / n))
        rows.append(row)
    return rows


def rotated(points, angle):
    c, s = math.cos(angle), math.sin(angle)
    return [(0.5 + (x - 0.5) * c - (y - 0.5) * s, 0.5 + (x - 0.5) * s + (y - 0.5) * c) for x, y in points]


def shade(colour, k, alpha=1.0):
    return tuple(min(1.0, v * k) for v in colour) + (alpha,)


def hull_icon(colour, seed):
    """A ship seen from above, nose up and to the left, as the target panel expects its icons."""
    sweep = 0.12 + 0.1 * (seed % 3)  # hulls differ a little in the sweep of their wings
    body = [(0.5, 0.08), (0.5 + sweep + 0.18, 0.82), (0.5, 0.68), (0.5 - sweep - 0.18, 0.82)]
    cockpit = [(0.5, 0.26), (0.56, 0.46), (0.5, 0.52), (0.44, 0.46)]
    turn = -math.pi / 4
    body, cockpit = rotated(body, turn), rotated(cockpit, turn)
    return raster(64, [(lambda x, y: inside(body, x, y), shade(colour, 1.0)),
                       (lambda x, y: inside(cockpit, x, y), shade(colour, 1.6))])


def good_icon(index):
    """A crate in a colour of its own, with a band across it."""
    hue = index / 10.0
    colour = tuple(0.55 + 0.4 * math.cos(2 * math.pi * (hue + k / 3)) for k in range(3))
    def crate(x, y):
        return 0.14 < x < 0.86 and 0.14 < y < 0.86
    def band(x, y):
        return 0.14 < x < 0.86 and 0.44 < y < 0.56
    def edge(x, y):
        return crate(x, y) and not (0.2 < x < 0.8 and 0.2 < y < 0.8)
    return raster(48, [(crate, shade(colour, 0.8)), (band, shade(colour, 1.3)), (edge, shade(colour, 0.5))])


def hex_colour(colour):
    return "#" + "".join(f"{round(v * 255):02x}" for v in colour)


def station_svg(colour, arms):
    light, dark = hex_colour(colour), hex_colour(tuple(v * 0.45 for v in colour))
    spokes = "".join(
        f'<rect x="58" y="14" width="12" height="36" rx="3" fill="{light}" transform="rotate({360 * i / arms} 64 64)"/>'
        for i in range(arms))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
            f'<circle cx="64" cy="64" r="50" fill="none" stroke="{light}" stroke-width="8"/>{spokes}'
            f'<circle cx="64" cy="64" r="22" fill="{dark}" stroke="{light}" stroke-width="4"/></svg>\n')


# The trade screen's panels stretch this frame with six pixels of margin on every side.
PANEL_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
             '<rect x="1" y="1" width="30" height="30" rx="4" fill="#141a26" fill-opacity="0.92" '
             'stroke="#7f93b5" stroke-width="2"/></svg>\n')


def hull_ids():
    text = (ROOT / "core/src/def/tables/hulls.cpp").read_text()
    return re.findall(r'\{\s*\.id = "([a-z0-9_]+)"', text)


def hull_colour(hull):
    scene = GAME / "scenes/ships" / f"{hull}.tscn"
    found = re.search(r'name="Hull"[^\[]*?color = Color\(([^)]*)\)', scene.read_text()) if scene.exists() else None
    if not found:
        return (0.7, 0.72, 0.78)
    return tuple(float(v) for v in found.group(1).split(",")[:3])


def goods():
    text = (ROOT / "core/src/ui/catalog.cpp").read_text()
    return re.findall(r'\.icon = "res://resources/art/ui_icons/([a-z0-9_]+)\.png"', text)


# A five-by-seven pixel face for printable ASCII: eight rows a glyph, top first, the eighth below the baseline;
# bit 4 is the leftmost column.
PIXELS = {
    " ": "0000000000000000", "!": "0404040404000400", '"': "0A0A0A0000000000", "#": "0A0A1F0A1F0A0A00",
    "$": "040F140E051E0400", "%": "1819020408130300", "&": "0C12140815120D00", "'": "0C04080000000000",
    "(": "0204080808040200", ")": "0804020202040800", "*": "0004150E15040000", "+": "0004041F04040000",
    ",": "000000000C040800", "-": "0000001F00000000", ".": "00000000000C0C00", "/": "0001020408100000",
    "0": "0E11131519110E00", "1": "040C040404040E00", "2": "0E11010204081F00", "3": "1F02040201110E00",
    "4": "02060A121F020200", "5": "1F101E0101110E00", "6": "0608101E11110E00", "7": "1F01020408080800",
    "8": "0E11110E11110E00", "9": "0E11110F01020C00", ":": "000C0C000C0C0000", ";": "000C0C000C040800",
    "<": "0204081008040200", "=": "00001F001F000000", ">": "0804020102040800", "?": "0E11010204000400",
    "@": "0E11010D15150E00", "A": "0E1111111F111100", "B": "1E11111E11111E00", "C": "0E11101010110E00",
    "D": "1C12111111121C00", "E": "1F10101E10101F00", "F": "1F10101E10101000", "G": "0E11101711110F00",
    "H": "1111111F11111100", "I": "0E04040404040E00", "J": "0702020202120C00", "K": "1112141814121100",
    "L": "1010101010101F00", "M": "111B151511111100", "N": "1111191513111100", "O": "0E11111111110E00",
    "P": "1E11111E10101000", "Q": "0E11111115120D00", "R": "1E11111E14121100", "S": "0F10100E01011E00",
    "T": "1F04040404040400", "U": "1111111111110E00", "V": "11111111110A0400", "W": "1111111515150A00",
    "X": "11110A040A111100", "Y": "1111110A04040400", "Z": "1F01020408101F00", "[": "0E08080808080E00",
    "\\": "0010080402010000", "]": "0E02020202020E00", "^": "040A110000000000", "_": "0000000000001F00",
    "`": "0804020000000000", "a": "00000E010F110F00", "b": "1010161911111E00", "c": "00000E1010110E00",
    "d": "01010D1311110F00", "e": "00000E111F100E00", "f": "0609081C08080800", "g": "00000F11110F010E",
    "h": "1010161911111100", "i": "04000C0404040E00", "j": "020006020202120C", "k": "1010121418141200",
    "l": "0C04040404040E00", "m": "00001A1515111100", "n": "0000161911111100", "o": "00000E1111110E00",
    "p": "00001E11111E1010", "q": "00000F11110F0101", "r": "0000161910101000", "s": "00000E100E011E00",
    "t": "08081C0808090600", "u": "0000111111130D00", "v": "00001111110A0400", "w": "0000111115150A00",
    "x": "0000110A040A1100", "y": "00001111110F010E", "z": "00001F0204081F00", "{": "0204040804040200",
    "|": "0404040404040400", "}": "0804040204040800", "~": "0000081502000000",
}

PIXEL = 100  # font units a pixel; a glyph's cell is six pixels wide, the face seven tall above the baseline


def glyph_boxes(rows, bold):
    """The glyph's ink as boxes (x0, y0, x1, y1) in font units: one box a run of pixels in a row."""
    boxes = []
    for r, bits in enumerate(rows):
        c = 0
        while c < 5:
            if bits & (0x10 >> c):
                start = c
                while c < 5 and bits & (0x10 >> c):
                    c += 1
                y0 = (6 - r) * PIXEL
                boxes.append((start * PIXEL + 50, y0, c * PIXEL + 50 + (60 if bold else 0), y0 + PIXEL))
            else:
                c += 1
    return boxes


def glyf_record(boxes):
    if not boxes:
        return b""
    xs = [v for b in boxes for v in (b[0], b[2])]
    ys = [v for b in boxes for v in (b[1], b[3])]
    out = struct.pack(">hhhhh", len(boxes), min(xs), min(ys), max(xs), max(ys))
    out += b"".join(struct.pack(">H", 4 * i + 3) for i in range(len(boxes)))
    out += struct.pack(">H", 0)  # no instructions
    points = [p for x0, y0, x1, y1 in boxes for p in ((x0, y0), (x0, y1), (x1, y1), (x1, y0))]  # clockwise
    out += b"\x01" * len(points)  # every point on the outline, coordinates as 16-bit deltas
    last = 0
    for x, _ in points:
        out += struct.pack(">h", x - last)
        last = x
    last = 0
    for _, y in points:
        out += struct.pack(">h", y - last)
        last = y
    return out


def table_sum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def ttf(family, bold):
    chars = [chr(c) for c in range(0x20, 0x7F)]
    notdef = [(50, 0, 450, 700)]
    boxes_of = [notdef] + [glyph_boxes([int(PIXELS[ch][i:i + 2], 16) for i in range(0, 16, 2)], bold)
                           for ch in chars]
    records = [glyf_record(b) for b in boxes_of]
    advance = 650 if bold else 600

    glyf, loca = b"", []
    for rec in records:
        loca.append(len(glyf))
        glyf += rec + b"\0" * (-len(rec) % 4)
    loca.append(len(glyf))
    all_boxes = [b for b in boxes_of if b]
    max_points = max(4 * len(b) for b in all_boxes)
    max_contours = max(len(b) for b in all_boxes)
    x_max = max(b[2] for bs in all_boxes for b in bs)
    y_min = min(b[1] for bs in all_boxes for b in bs)
    y_max = max(b[3] for bs in all_boxes for b in bs)
    count = len(records)
    style = "Bold" if bold else "Regular"

    def name_table():
        names = {1: family, 2: style, 3: f"{family} {style}", 4: f"{family} {style}",
                 6: f"{family.replace(' ', '')}-{style}"}
        strings, entries = b"", b""
        for name_id, text in names.items():
            data = text.encode("utf-16-be")
            entries += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(data), len(strings))
            strings += data
        return struct.pack(">HHH", 0, len(names), 6 + 12 * len(names)) + entries + strings

    # One segment maps the printable characters to glyphs 1 on; the closing segment is the format's own.
    segments = struct.pack(">HHH", 0x7E, 0xFFFF, 0) + struct.pack(">HH", 0x20, 0xFFFF)
    segments += struct.pack(">HH", (1 - 0x20) & 0xFFFF, 1) + struct.pack(">HH", 0, 0)
    cmap_sub = struct.pack(">HHHHHHH", 4, 14 + len(segments), 0, 4, 4, 1, 0) + segments
    cmap = struct.pack(">HH", 0, 2) + struct.pack(">HHI", 0, 3, 20) + struct.pack(">HHI", 3, 1, 20) + cmap_sub

    tables = {
        b"OS/2": struct.pack(">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHHII", 4, advance, 700 if bold else 400, 5, 0,
                             650, 700, 0, 140, 650, 700, 0, 480, 50, 350, 0, b"\0" * 10, 1, 0, 0, 0, b"NONE",
                             0x20 if bold else 0x40, 0x20, 0x7E, 800, -200, 100, 900, 200, 1, 0)
                  + struct.pack(">hhHHH", 500, 700, 0, 32, 1),
        b"cmap": cmap,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0, 0,
                             y_min, x_max, y_max, 1 if bold else 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 100, advance, 0, 0, x_max, 1, 0, 0, 0, 0,
                             0, 0, 0, count),
        b"hmtx": b"".join(struct.pack(">Hh", advance, 50) for _ in range(count)),
        b"loca": b"".join(struct.pack(">I", v) for v in loca),
        b"maxp": struct.pack(">I14H", 0x00010000, count, max_points, max_contours, 0, 0, 2, 0, 0, 0, 0,
                             0, 0, 0, 0),
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 1, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    entry_selector = max(i for i in range(8) if 2 ** i <= len(tags))
    search_range = 16 * 2 ** entry_selector
    header = struct.pack(">IHHHH", 0x00010000, len(tags), search_range, entry_selector, 16 * len(tags) - search_range)
    offset = len(header) + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, table_sum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    head_at = offset + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index(b"head")])
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - table_sum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode())


def main():
    for seed, hull in enumerate(hull_ids()):
        write(ART / "icons" / f"{hull}.png", png(64, 64, hull_icon(hull_colour(hull), seed)))
    for arms, (key, colour) in enumerate(STATIONS.items(), start=3):
        write(ART / "bases" / f"{key}.svg", station_svg(colour, arms))
    write(ART / "ui" / "square-panel.svg", PANEL_SVG)
    for index, good in enumerate(goods()):
        write(ART / "ui_icons" / f"{good}.png", png(48, 48, good_icon(index)))
    for bold, style in ((False, "Regular"), (True, "Bold")):
        write(GAME / "resources/fonts" / f"TitilliumWeb-{style}.ttf", ttf("Placeholder Pixel", bold))
    # The fixed-width face of tables whose columns a line of text sets out with spaces; a face in its place must keep
    # every character's advance the same.
    write(GAME / "resources/fonts" / "Mono-Regular.ttf", ttf("Placeholder Pixel Mono", False))


if __name__ == "__main__":
    main()
