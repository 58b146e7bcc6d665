#!/usr/bin/env python3
"""Writes the generated seed files of the fuzz corpora: pictures of every format the
texture loader reads (PNG, DDS, run-length TARGA and BMP; the JPEG seed is made by
make_jpeg_seed.c), a reader-program answer and a movie that claims an absurd frame size. Run from this folder."""
import struct
import zlib


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def dds(width, height, pixel_format, data, caps2=0, depth=0, mips=1):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x20000 if mips > 1 else 0) | (0x800000 if depth else 0)
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, height, width, 0, depth, mips)
    header += b"\x00" * 44 + pixel_format + struct.pack("<IIIII", 0x1000 | (0x8 if caps2 else 0), caps2, 0, 0, 0)
    return header + data


ARGB = struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
DXT1 = struct.pack("<II4sIIIII", 32, 0x4, b"DXT1", 0, 0, 0, 0, 0)
DXT5 = struct.pack("<II4sIIIII", 32, 0x4, b"DXT5", 0, 0, 0, 0, 0)

seeds = {
    "picture/rgba_4x3.png": png(4, 3, [255, 0, 0, 128]),
    "picture/argb_4x4.dds": dds(4, 4, ARGB, bytes(range(64))),
    "picture/dxt1_8x8_mips.dds": dds(8, 8, DXT1, bytes(8 * 4 + 8 + 8 + 8), mips=4),
    "picture/dxt5_4x4.dds": dds(4, 4, DXT5, bytes(range(16))),
    "picture/cube_argb_2x2.dds": dds(2, 2, ARGB, bytes(6 * 16), caps2=0x200 | 0xFC00),
    "picture/volume_argb_2x2x2.dds": dds(2, 2, ARGB, bytes(2 * 16), caps2=0x200000, depth=2),
    # Run-length TARGA, 24 bits, origin at the top: one run of 4 and 4 raw pixels.
    "picture/rle24_4x2.tga": bytes([0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 24, 0x20]) +
    bytes([0x83, 1, 2, 3, 0x03]) + bytes(range(12)),
    # Eight-bit run-length BMP, 4 x 2, a palette of two colours.
    "picture/rle8_4x2.bmp": b"BM" + struct.pack("<IHHI", 14 + 40 + 8 + 12, 0, 0, 14 + 40 + 8) +
    struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 8, 1, 12, 0, 0, 2, 0) + bytes([0, 0, 255, 0, 0, 255, 0, 0]) +
    bytes([4, 1, 0, 0, 4, 0, 0, 1]),
}

# The answer of the .X reader program for one triangle with one textured material.
vertices = [(0, 0, 0, 0, 0, -1, 0, 0), (1, 0, 0, 0, 0, -1, 1, 0), (0, 1, 0, 0, 0, -1, 0, 1)]
answer = b"ZMXMESH1" + struct.pack("<III", 3, 1, 1)
answer += b"".join(struct.pack("<8f", *v) for v in vertices) + struct.pack("<III", 0, 1, 2) + struct.pack("<I", 0)
answer += struct.pack("<13f", 1, 0.5, 0.25, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8) + struct.pack("<I", 8) + b"wood.bmp"
seeds["xfile_answer/triangle.bin"] = answer


def claiming_size(movie, width, height):
    """The AVI movie with a main header and video format that claim width x height:
    a small file whose frames the media source must not allocate at that size."""
    data = bytearray(movie)
    avih = data.find(b"avih")
    struct.pack_into("<II", data, avih + 8 + 32, width, height)
    strf = data.find(b"strf", data.find(b"vids"))
    struct.pack_into("<ii", data, strf + 8 + 4, width, height)
    return bytes(data)


with open("corpus/media/movie.avi", "rb") as f:
    seeds["media/movie-claims-16000x16000.avi"] = claiming_size(f.read(), 16000, 16000)

for name, data in seeds.items():
    with open("corpus/" + name, "wb") as f:
        f.write(data)
