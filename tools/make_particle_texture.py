#!/usr/bin/env python3
"""Draws the default particle picture, media/Textures/particle1.bmp.

A soft round sprite: white in the middle, fading to nothing at the rim, in the
colour channels and in an alpha channel alike. The colour fade keeps the
sprite round where the alpha is not used (a particle drawn without an effect
blends by its material alpha only); the alpha fade serves the effects that
read it. The bitmap is 32 bits per pixel with a version 4 header whose bit
masks name the alpha channel, so that readers keep it.

Usage: tools/make_particle_texture.py [output folder]
"""
import math
import os
import struct
import sys

from make_effect_textures import clamp8, save

SIZE = 64


def falloff(x, y, size):
    """1 in the middle, 0 from the rim outwards, smooth in between."""
    r = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
    if r >= 1.0:
        return 0.0
    return (1.0 - r * r) ** 2


def write_bmp32(path, w, h, pixel):
    """A BI_BITFIELDS bitmap with a BITMAPV4HEADER: B, G, R, A bytes, bottom row first."""
    body = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = pixel(x, y)
            body.extend((clamp8(b), clamp8(g), clamp8(r), clamp8(a)))
    header_size = 108
    offset = 14 + header_size
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", header_size, w, h, 1, 32, 3, len(body), 2835, 2835, 0, 0)
    info += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    info += struct.pack("<I", 0x73524742)  # colour space "sRGB"
    info += b"\0" * (36 + 12)  # end points and gamma, unused for sRGB
    assert len(info) == header_size
    save(path, header + info + bytes(body))


def sprite(size):
    def pixel(x, y):
        f = falloff(x, y, size)
        return (255 * f, 255 * f, 255 * f, 255 * f)
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "media", "Textures")
    os.makedirs(out, exist_ok=True)
    write_bmp32(os.path.join(out, "particle1.bmp"), SIZE, SIZE, sprite(SIZE))


if __name__ == "__main__":
    main()
