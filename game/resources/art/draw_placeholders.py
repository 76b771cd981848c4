#!/usr/bin/env python3
"""Draws the game's placeholder art: one target icon for every hull, the station art, the trade screen's panel
frame and its goods' icons. Only the standard library is needed; run it from anywhere, then import the project once
with the engine so that the new files load. The fonts are real faces, beside their licences in game/resources/fonts.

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


if __name__ == "__main__":
    main()
