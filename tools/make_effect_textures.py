#!/usr/bin/env python3
"""Draws the default textures of the effect catalogue into media/Textures.

Wood.jpg (colour map), bix.png (second colour map), ReflectionMap_Gold.jpg
(sphere map), cartoon_red.bmp (shading ramp), bumpmap_crusty.png (normal map),
tonalartmap_crisscross.png (hatching tones in R, G and B) and Cubemap.dds
(six faces, uncompressed A8R8G8B8). Every picture is computed here from
formulas and a fixed-seed generator, so a rerun writes the same files.
PNG, BMP and DDS are written directly; JPEG goes through ImageMagick's
convert from a PPM.

Usage: tools/make_effect_textures.py [output folder]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib


class Rng:
    """The C runtime's linear congruential generator: repeatable everywhere."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def unit(self):
        return self.next() / 32767.0


def clamp8(v):
    return max(0, min(255, int(round(v))))


def write_png(path, w, h, pixel, alpha=False):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            p = pixel(x, y)
            rows.extend(clamp8(c) for c in (p[:4] if alpha else p[:3]))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    save(path, data)


def write_bmp(path, w, h, pixel):
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for y in range(h - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)[:3]
            row.extend((clamp8(b), clamp8(g), clamp8(r)))
        row.extend(b"\0" * (stride - w * 3))
        body.extend(row)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    save(path, header + info + bytes(body))


def write_jpeg(path, w, h, pixel):
    ppm = bytearray(b"P6\n%d %d\n255\n" % (w, h))
    for y in range(h):
        for x in range(w):
            ppm.extend(clamp8(c) for c in pixel(x, y)[:3])
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as f:
        f.write(ppm)
        name = f.name
    try:
        tmp = path + ".tmp.jpg"
        subprocess.run(["convert", name, "-quality", "90", "-strip", tmp], check=True)
        os.replace(tmp, path)
    finally:
        os.unlink(name)


def write_cube_dds(path, edge, face_pixel):
    """A cube map of six faces (+X, -X, +Y, -Y, +Z, -Z), one level each."""
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000  # caps, height, width, pitch, pixel format
    pf = struct.pack("<II4sIIIII", 32, 0x41, b"\0\0\0\0", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    caps = struct.pack("<IIII", 0x1008, 0xFE00, 0, 0)  # complex texture; cube map with all six faces
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, edge, edge, edge * 4, 0, 1)
    header += b"\0" * 44 + pf + caps + b"\0" * 4
    body = bytearray()
    for face in range(6):
        for y in range(edge):
            for x in range(edge):
                r, g, b = face_pixel(face, x, y)
                body.extend((clamp8(b), clamp8(g), clamp8(r), 255))
    save(path, header + bytes(body))


def save(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def smooth_noise(seed, cells):
    """Value noise on a cells x cells lattice, wrapping, sampled in 0..1."""
    rng = Rng(seed)
    grid = [[rng.unit() for _ in range(cells)] for _ in range(cells)]
    def sample(u, v):
        x, y = u * cells, v * cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        def g(i, j):
            return grid[j % cells][i % cells]
        a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx
        b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx
        return a + (b - a) * fy
    return sample


def wood(size):
    n = smooth_noise(7, 8)
    def pixel(x, y):
        u, v = x / size, y / size
        d = math.hypot(u - 0.5, (v - 0.5) * 0.35) * 18 + n(u, v) * 3.0
        ring = 0.5 + 0.5 * math.sin(d * math.pi * 2)
        grain = n(u * 4 % 1, v * 0.5 % 1) * 0.25
        t = ring * 0.7 + grain
        return (120 + 90 * t, 70 + 55 * t, 30 + 25 * t)
    return pixel


def bix(size):
    # Coloured tiles ("bricks") with mortar lines, the colours from a fixed sequence.
    rng = Rng(11)
    palette = [(60 + rng.next() % 190, 60 + rng.next() % 190, 60 + rng.next() % 190) for _ in range(64)]
    def pixel(x, y):
        row = y // (size // 8)
        shift = (size // 16) if row % 2 else 0
        col = ((x + shift) // (size // 4)) % 4
        if y % (size // 8) < 3 or (x + shift) % (size // 4) < 3:
            return (225, 220, 210, 255)
        r, g, b = palette[(row * 4 + col) % 64]
        return (r, g, b, 255)
    return pixel


def gold_sphere_map(size):
    # A gold world seen in a mirror ball: a bright sky above, a dark floor below, a sun highlight.
    def pixel(x, y):
        u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        r2 = u * u + v * v
        if r2 > 1:
            return (60, 40, 10)
        nz = math.sqrt(1 - r2)
        # Reflected direction of the ball normal seen along -z.
        ry = -v * 2 * nz
        sky = max(0.0, ry)
        floor = max(0.0, -ry)
        sun = max(0.0, (-u * 0.5 - v * 0.6 + nz * 0.6)) ** 24
        t = 0.35 + 0.6 * sky - 0.25 * floor
        return (255 * min(1, t * 1.05 + sun), 200 * min(1, t * 0.95 + sun), 70 * min(1, t * 0.6 + sun))
    return pixel


def cartoon_red(width):
    # Shading ramp along u: three flat bands of red and a small white highlight.
    def pixel(x, y):
        u = x / (width - 1)
        if u < 0.3:
            return (90, 10, 15)
        if u < 0.65:
            return (170, 25, 30)
        if u < 0.93:
            return (235, 60, 55)
        return (255, 235, 230)
    return pixel


def crusty_normals(size):
    # A height field of random craters and warts turned into a tangent-space normal map.
    rng = Rng(3)
    bumps = [(rng.unit(), rng.unit(), 0.02 + 0.06 * rng.unit(), rng.unit() * 2 - 1) for _ in range(90)]
    n = smooth_noise(5, 16)
    def height(u, v):
        h = n(u % 1, v % 1) * 0.3
        for bx, by, r, s in bumps:
            dx = (u - bx + 0.5) % 1 - 0.5
            dy = (v - by + 0.5) % 1 - 0.5
            d2 = (dx * dx + dy * dy) / (r * r)
            if d2 < 1:
                h += s * (1 - d2) ** 2
        return h
    heights = [[height(x / size, y / size) for x in range(size)] for y in range(size)]
    def pixel(x, y):
        hx = heights[y][(x + 1) % size] - heights[y][(x - 1) % size]
        hy = heights[(y + 1) % size][x] - heights[(y - 1) % size][x]
        nx, ny, nz = -hx * 6, -hy * 6, 1.0
        l = math.sqrt(nx * nx + ny * ny + nz * nz)
        return (127.5 + 127.5 * nx / l, 127.5 + 127.5 * ny / l, 127.5 + 127.5 * nz / l)
    return pixel


def tonal_art_map(size):
    # Hatching tones: R light strokes one way, G crossing strokes, B dense criss-cross.
    # 255 is paper, 0 is ink.
    def stroke(coord, period, width):
        return 0 if (coord % period) < width else 255
    def pixel(x, y):
        r = stroke(x + y, 16, 2)
        g = min(r, stroke(x - y + size, 16, 2))
        b = min(g, stroke(x + y + 8, 16, 2), stroke(x - y + size + 8, 16, 2), stroke(y, 8, 1))
        return (r, g, b)
    return pixel


def cube_face(edge):
    tints = [(255, 120, 100), (100, 220, 255), (250, 250, 230), (90, 70, 50), (130, 255, 140), (200, 140, 255)]
    def pixel(face, x, y):
        u, v = (x + 0.5) / edge, (y + 0.5) / edge
        tr, tg, tb = tints[face]
        shade = 0.55 + 0.45 * (1 - v) if face not in (2, 3) else (1.0 if face == 2 else 0.45)
        grid = 0.55 if (x % (edge // 4) < 2 or y % (edge // 4) < 2) else 1.0
        spot = math.exp(-((u - 0.5) ** 2 + (v - 0.5) ** 2) * 10) * 0.35
        return (tr * shade * grid + 255 * spot, tg * shade * grid + 255 * spot, tb * shade * grid + 255 * spot)
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "media", "Textures")
    os.makedirs(out, exist_ok=True)
    write_jpeg(os.path.join(out, "Wood.jpg"), 256, 256, wood(256))
    write_png(os.path.join(out, "bix.png"), 128, 128, bix(128), alpha=True)
    write_jpeg(os.path.join(out, "ReflectionMap_Gold.jpg"), 256, 256, gold_sphere_map(256))
    write_bmp(os.path.join(out, "cartoon_red.bmp"), 64, 4, cartoon_red(64))
    write_png(os.path.join(out, "bumpmap_crusty.png"), 128, 128, crusty_normals(128))
    write_png(os.path.join(out, "tonalartmap_crisscross.png"), 128, 128, tonal_art_map(128))
    write_cube_dds(os.path.join(out, "Cubemap.dds"), 64, cube_face(64))


if __name__ == "__main__":
    main()
