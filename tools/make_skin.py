#!/usr/bin/env python3
"""Draws the default skin bitmap of the toolbars: 42 icons of 32 x 32 pixels,
each as vector shapes rasterised with 4 x 4 supersampling, laid out as the
skin format wants it (1387 x 100 pixels, 24 bits):

  icon i occupies columns 1 + 33 i .. 32 + 33 i;
  rows 1..32 the normal image, rows 34..65 the hover image,
  rows 67..98 the mask (grey; its blue byte is the opacity);
  the separating rows and columns are a neutral grey and never read.

usage: make_skin.py OUT.bmp [PREVIEW.png]
Pure Python 3, no packages needed.
"""
import math
import struct
import sys
import zlib

S = 4  # samples per pixel and axis
N = 32
WIDTH, HEIGHT = 1387, 100


# ---------------------------------------------------------------- canvas
class Icon:
    def __init__(self):
        # premultiplied-free straight RGBA in floats 0..1
        self.r = [[0.0] * N for _ in range(N)]
        self.g = [[0.0] * N for _ in range(N)]
        self.b = [[0.0] * N for _ in range(N)]
        self.a = [[0.0] * N for _ in range(N)]

    def paint(self, inside, bbox, fill, opacity=1.0):
        x0, y0, x1, y1 = bbox
        x0 = max(0, int(math.floor(x0)) - 1)
        y0 = max(0, int(math.floor(y0)) - 1)
        x1 = min(N, int(math.ceil(x1)) + 1)
        y1 = min(N, int(math.ceil(y1)) + 1)
        step = 1.0 / S
        offs = [(k + 0.5) * step for k in range(S)]
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for oy in offs:
                    for ox in offs:
                        if inside(px + ox, py + oy):
                            hits += 1
                if not hits:
                    continue
                cov = hits / (S * S) * opacity
                cr, cg, cb = fill(px + 0.5, py + 0.5)
                a0 = self.a[py][px]
                a = cov + a0 * (1 - cov)
                if a <= 0:
                    continue
                self.r[py][px] = (cr * cov + self.r[py][px] * a0 * (1 - cov)) / a
                self.g[py][px] = (cg * cov + self.g[py][px] * a0 * (1 - cov)) / a
                self.b[py][px] = (cb * cov + self.b[py][px] * a0 * (1 - cov)) / a
                self.a[py][px] = a


def rgb(h):
    return ((h >> 16) & 255) / 255.0, ((h >> 8) & 255) / 255.0, (h & 255) / 255.0


def solid(h):
    c = rgb(h)
    return lambda x, y: c


def grad(h0, h1, x0=0, y0=0, x1=0, y1=32):
    """Linear gradient from colour h0 at (x0, y0) to h1 at (x1, y1)."""
    c0, c1 = rgb(h0), rgb(h1)
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1.0

    def f(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / ll
        t = min(1.0, max(0.0, t))
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return f


def vgrad(h0, h1, top, bottom):
    return grad(h0, h1, 0, top, 0, bottom)


def rgrad(h0, h1, cx, cy, r):
    c0, c1 = rgb(h0), rgb(h1)

    def f(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / r)
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return f


# ---------------------------------------------------------------- shapes
def poly_inside(pts):
    n = len(pts)

    def inside(x, y):
        wn = 0
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            if ay <= y:
                if by > y and (bx - ax) * (y - ay) - (x - ax) * (by - ay) > 0:
                    wn += 1
            elif by <= y and (bx - ax) * (y - ay) - (x - ax) * (by - ay) < 0:
                wn -= 1
        return wn != 0
    return inside


def bbox_of(pts, pad=0.0):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


def poly(ic, pts, fill, opacity=1.0):
    ic.paint(poly_inside(pts), bbox_of(pts), fill, opacity)


def seg_dist2(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
    qx, qy = ax + t * dx - x, ay + t * dy - y
    return qx * qx + qy * qy


def line(ic, pts, width, fill, closed=False, opacity=1.0):
    segs = list(zip(pts, pts[1:]))
    if closed:
        segs.append((pts[-1], pts[0]))
    r2 = (width / 2.0) ** 2

    def inside(x, y):
        for (ax, ay), (bx, by) in segs:
            if seg_dist2(x, y, ax, ay, bx, by) <= r2:
                return True
        return False
    ic.paint(inside, bbox_of(pts, width), fill, opacity)


def circle(ic, cx, cy, r, fill, opacity=1.0):
    r2 = r * r
    ic.paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2, (cx - r, cy - r, cx + r, cy + r), fill, opacity)


def ellipse(ic, cx, cy, rx, ry, fill, opacity=1.0):
    ic.paint(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
             (cx - rx, cy - ry, cx + rx, cy + ry), fill, opacity)


def ring(ic, cx, cy, r, width, fill, opacity=1.0):
    lo, hi = (r - width / 2.0) ** 2, (r + width / 2.0) ** 2
    ic.paint(lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi,
             (cx - r - width, cy - r - width, cx + r + width, cy + r + width), fill, opacity)


def arc(ic, cx, cy, r, a0, a1, width, fill, opacity=1.0):
    """Stroke along the circle from angle a0 to a1 (degrees, counter-clockwise
    on screen with y down means clockwise visually), round caps."""
    pts = []
    steps = max(8, int(abs(a1 - a0) / 6))
    for i in range(steps + 1):
        t = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + r * math.cos(t), cy - r * math.sin(t)))
    line(ic, pts, width, fill, opacity=opacity)
    return pts


def rrect_inside(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def rrect(ic, x0, y0, x1, y1, r, fill, opacity=1.0):
    ic.paint(rrect_inside(x0, y0, x1, y1, r), (x0, y0, x1, y1), fill, opacity)


def framed_rrect(ic, x0, y0, x1, y1, r, edge, fill, w=1.0):
    rrect(ic, x0, y0, x1, y1, r, edge)
    rrect(ic, x0 + w, y0 + w, x1 - w, y1 - w, max(0.0, r - w), fill)


def framed_poly(ic, pts, edge, fill, w=1.0):
    poly(ic, pts, fill)
    line(ic, pts, w, edge, closed=True)


def framed_circle(ic, cx, cy, r, edge, fill, w=1.0):
    circle(ic, cx, cy, r, edge)
    circle(ic, cx, cy, r - w, fill)


def gloss(ic, cx, cy, rx, ry, opacity=0.45):
    """A soft white highlight on the upper part of a round shape."""
    ellipse(ic, cx, cy, rx, ry, solid(0xFFFFFF), opacity)


# ---------------------------------------------------------------- palette
BLUE = (0x6FB2F2, 0x1F62C0, 0x16458A)      # light, dark, edge
GREEN = (0x7ED87A, 0x2E9A35, 0x1E6B24)
RED = (0xF47A6C, 0xC8281E, 0x8A1812)
AMBER = (0xFFD76A, 0xF09A1A, 0xA8620A)
VIOLET = (0xC39AF0, 0x6E3FC0, 0x4A2788)
TEAL = (0x6FE0DA, 0x14A0A0, 0x0C6B6B)
GREY = (0xF4F6F9, 0xC9D0DA, 0x5C6675)
INK = 0x2E3440


def ball(ic, cx, cy, r, pal):
    framed_circle(ic, cx, cy, r, solid(pal[2]), rgrad(pal[0], pal[1], cx - r * 0.3, cy - r * 0.4, r * 1.5))
    gloss(ic, cx, cy - r * 0.45, r * 0.62, r * 0.38, 0.35)


def page(ic, x0=7, y0=3, x1=25, y1=29, fold=6):
    pts = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    framed_poly(ic, pts, solid(0x6A7483), vgrad(0xFFFFFF, 0xE3E8EF, y0, y1))
    poly(ic, [(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], vgrad(0xE8ECF2, 0xC4CCD7, y0, y0 + fold))
    line(ic, [(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], 1.0, solid(0x6A7483))


def badge_plus(ic, cx=24, cy=24, r=6.5):
    ball(ic, cx, cy, r, GREEN)
    line(ic, [(cx - 3.3, cy), (cx + 3.3, cy)], 2.2, solid(0xFFFFFF))
    line(ic, [(cx, cy - 3.3), (cx, cy + 3.3)], 2.2, solid(0xFFFFFF))


def badge_cross(ic, cx=24, cy=24, r=6.5):
    ball(ic, cx, cy, r, RED)
    d = 2.5
    line(ic, [(cx - d, cy - d), (cx + d, cy + d)], 2.2, solid(0xFFFFFF))
    line(ic, [(cx - d, cy + d), (cx + d, cy - d)], 2.2, solid(0xFFFFFF))


def badge_link(ic, cx=23, cy=24):
    """Two chain links, the sign of attaching."""
    for (ox, oy) in ((-2.6, 2.6), (2.6, -2.6)):
        pts = []
        for i in range(0, 361, 15):
            t = math.radians(i)
            x = 3.4 * math.cos(t)
            y = 1.9 * math.sin(t)
            # rotate by -45 degrees
            pts.append((cx + ox + (x + y) * 0.7071, cy + oy + (-x + y) * 0.7071))
        line(ic, pts, 3.2, solid(0x4A5360))
        line(ic, pts, 1.6, vgrad(0xE9EEF4, 0xA9B3C1, cy - 6, cy + 6))


def diamond(ic, cx, cy, r, pal=AMBER):
    pts = [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]
    framed_poly(ic, pts, solid(pal[2]), grad(pal[0], pal[1], cx - r, cy - r, cx + r * 0.6, cy + r))
    poly(ic, [(cx, cy - r + 1.8), (cx + r * 0.45, cy - r * 0.45 + 0.9), (cx, cy), (cx - r * 0.45, cy - r * 0.45 + 0.9)],
         solid(0xFFFFFF), 0.35)


def arrow(ic, x0, x1, cy, pal, head=7.0, shaft=4.0):
    """A horizontal block arrow from x0 to x1 (the head at x1)."""
    d = 1 if x1 > x0 else -1
    hx = x1 - d * head
    h = shaft / 2.0
    pts = [(x0, cy - h), (hx, cy - h), (hx, cy - head * 0.9), (x1, cy), (hx, cy + head * 0.9), (hx, cy + h), (x0, cy + h)]
    framed_poly(ic, pts, solid(pal[2]), vgrad(pal[0], pal[1], cy - head, cy + head))


def triangle(ic, tipx, cy, base_x, half, pal):
    pts = [(base_x, cy - half), (tipx, cy), (base_x, cy + half)]
    framed_poly(ic, pts, solid(pal[2]), vgrad(pal[0], pal[1], cy - half, cy + half))


def bar(ic, x, cy, half, pal, w=3.0):
    framed_rrect(ic, x, cy - half, x + w, cy + half, 0.8, solid(pal[2]), vgrad(pal[0], pal[1], cy - half, cy + half))


def layer_sheet(ic, x0, y0, w, h, skew, pal, edge=None):
    """A parallelogram sheet seen at an angle: the sign of a layer."""
    pts = [(x0 + skew, y0), (x0 + w + skew, y0), (x0 + w, y0 + h), (x0, y0 + h)]
    framed_poly(ic, pts, solid(edge or pal[2]), grad(pal[0], pal[1], x0, y0, x0 + w, y0 + h))


def letter_t(ic, x0, y0, s, pal):
    pts = [(x0, y0), (x0 + 14 * s, y0), (x0 + 14 * s, y0 + 4 * s), (x0 + 9 * s, y0 + 4 * s), (x0 + 9 * s, y0 + 18 * s),
           (x0 + 5 * s, y0 + 18 * s), (x0 + 5 * s, y0 + 4 * s), (x0, y0 + 4 * s)]
    framed_poly(ic, pts, solid(pal[2]), vgrad(pal[0], pal[1], y0, y0 + 18 * s))


def letter_a(ic, x0, y0, s, pal):
    outer = [(x0 + 6 * s, y0), (x0 + 10 * s, y0), (x0 + 16 * s, y0 + 18 * s), (x0 + 12 * s, y0 + 18 * s),
             (x0 + 10.8 * s, y0 + 14 * s), (x0 + 5.2 * s, y0 + 14 * s), (x0 + 4 * s, y0 + 18 * s), (x0, y0 + 18 * s)]
    framed_poly(ic, outer, solid(pal[2]), vgrad(pal[0], pal[1], y0, y0 + 18 * s))
    hole = [(x0 + 8 * s, y0 + 4.5 * s), (x0 + 9.9 * s, y0 + 11 * s), (x0 + 6.1 * s, y0 + 11 * s)]
    framed_poly(ic, hole, solid(pal[2]), solid(0xF0F0F0))


# ---------------------------------------------------------------- icons
def logo(ic, round_=False):
    if round_:
        ball(ic, 16, 16, 14.5, BLUE)
    else:
        framed_rrect(ic, 2, 2, 30, 30, 6, solid(0x16458A), grad(0x6FB2F2, 0x1F4FA8, 2, 2, 30, 30))
        rrect(ic, 3.5, 3.5, 28.5, 14, 5, solid(0xFFFFFF), 0.22)
    z = [(9, 8.5), (23, 8.5), (23, 11.5), (14, 21), (23.5, 21), (23.5, 24), (8.5, 24), (8.5, 21), (17.5, 11.5), (9, 11.5)]
    poly(ic, [(x + 0.8, y + 0.9) for x, y in z], solid(0x0B2550), 0.45)
    framed_poly(ic, z, solid(0xB0620A), vgrad(0xFFE79A, 0xF5A623, 8, 24))


def icon_new(ic):
    page(ic)
    for y in (12, 16, 20):
        line(ic, [(10.5, y), (20.5, y)], 1.2, solid(0xAEB7C4))
    # sparkle
    cx, cy = 23.5, 8.5
    poly(ic, [(cx, cy - 6), (cx + 1.6, cy - 1.6), (cx + 6, cy), (cx + 1.6, cy + 1.6), (cx, cy + 6), (cx - 1.6, cy + 1.6),
              (cx - 6, cy), (cx - 1.6, cy - 1.6)], rgrad(0xFFFBE0, 0xF5B700, cx, cy, 6))
    line(ic, [(cx, cy - 6), (cx + 1.6, cy - 1.6), (cx + 6, cy), (cx + 1.6, cy + 1.6), (cx, cy + 6), (cx - 1.6, cy + 1.6),
              (cx - 6, cy), (cx - 1.6, cy - 1.6)], 0.8, solid(0xC58A00), closed=True)


def icon_open(ic):
    back = [(3, 7), (11, 7), (13.5, 9.5), (27, 9.5), (27, 26), (3, 26)]
    framed_poly(ic, back, solid(0x9A6A10), vgrad(0xF2C15A, 0xD99A2B, 7, 26))
    page_pts = [(7, 5), (23, 5), (23, 20), (7, 20)]
    framed_poly(ic, page_pts, solid(0x8A94A3), solid(0xFFFFFF))
    for y in (9, 12, 15):
        line(ic, [(10, y), (20, y)], 1.1, solid(0xB4BDC9))
    front = [(2, 14), (26, 14), (30, 26.5), (4.5, 26.5)]
    front = [(5.5, 13), (30, 13), (27, 26.5), (3, 26.5)]
    framed_poly(ic, front, solid(0x9A6A10), vgrad(0xFFE08A, 0xF0B23C, 13, 26.5))
    line(ic, [(6.5, 14.6), (28.6, 14.6)], 1.0, solid(0xFFFFFF), opacity=0.6)


def icon_save(ic):
    body = [(4, 4), (24, 4), (28, 8), (28, 28), (4, 28)]
    framed_poly(ic, body, solid(0x16458A), vgrad(0x5E9BE6, 0x1E56A8, 4, 28))
    framed_rrect(ic, 9, 4, 23, 13, 0.5, solid(0x16458A), vgrad(0xF3F5F8, 0xC7CED8, 4, 13))
    rrect(ic, 18, 5.5, 21, 11.5, 0.5, solid(0x3B4A60))
    framed_rrect(ic, 8, 17, 24, 28, 1, solid(0x16458A), vgrad(0xFFFFFF, 0xE4E9F0, 17, 28))
    for y in (20.5, 23.5):
        line(ic, [(11, y), (21, y)], 1.0, solid(0x9AA6B6))


def curved_arrow(ic, left):
    # a three-quarter arc ending in an arrow head
    pal = BLUE
    cx, cy, r = 16.5, 17.5, 8.5
    a0, a1 = (200, -40) if left else (-20, 220)
    pts = []
    for i in range(41):
        t = math.radians(a0 + (a1 - a0) * i / 40)
        pts.append((cx + r * math.cos(t), cy - r * math.sin(t)))
    line(ic, pts, 6.0, solid(pal[2]))
    line(ic, pts, 4.0, vgrad(pal[0], pal[1], 8, 27))
    # arrow head at the start of the arc, pointing along the tangent
    sx, sy = pts[0]
    t = math.radians(a0)
    # tangent direction going backwards along the arc (towards where the arrow points)
    d = -1 if left else 1
    tx, ty = -math.sin(t) * (1 if a1 > a0 else -1), -math.cos(t) * (1 if a1 > a0 else -1)
    tx, ty = -tx, -ty
    nx, ny = -ty, tx
    h = 7.5
    tip = (sx + tx * h, sy + ty * h)
    p1 = (sx + nx * h * 0.85 - tx * 1.0, sy + ny * h * 0.85 - ty * 1.0)
    p2 = (sx - nx * h * 0.85 - tx * 1.0, sy - ny * h * 0.85 - ty * 1.0)
    framed_poly(ic, [p1, tip, p2], solid(pal[2]), vgrad(pal[0], pal[1], min(p1[1], p2[1], tip[1]), max(p1[1], p2[1], tip[1])))
    del d


def icon_length(ic):
    # stopwatch
    rrect(ic, 13.5, 2, 18.5, 5.5, 1, solid(0x5C6675))
    line(ic, [(24, 7), (26.5, 4.5)], 2.5, solid(0x5C6675))
    framed_circle(ic, 16, 17.5, 12, solid(0x3B4656), rgrad(0xFFFFFF, 0xD5DCE6, 13, 13, 14), 1.6)
    for k in range(12):
        t = math.radians(k * 30)
        r0 = 8.3 if k % 3 else 7.3
        line(ic, [(16 + r0 * math.cos(t), 17.5 + r0 * math.sin(t)), (16 + 9.6 * math.cos(t), 17.5 + 9.6 * math.sin(t))],
             1.1 if k % 3 else 1.6, solid(0x5C6675))
    poly(ic, [(16, 17.5), (16 + 8 * math.cos(math.radians(-90)), 17.5 + 8 * math.sin(math.radians(-90))),
              (16 + 8 * math.cos(math.radians(-30)), 17.5 + 8 * math.sin(math.radians(-30)))],
         solid(0x2E9A35), 0.45)
    line(ic, [(16, 17.5), (16, 10.5)], 1.8, solid(0x2E3440))
    line(ic, [(16, 17.5), (21.5, 20.5)], 1.6, solid(RED[1]))
    circle(ic, 16, 17.5, 1.8, solid(0x2E3440))


def icon_size(ic):
    framed_rrect(ic, 3, 6, 29, 26, 2, solid(0x3B4656), vgrad(0x4A5568, 0x232A36, 6, 26), 1.2)
    rrect(ic, 5, 8, 27, 24, 1, vgrad(0x7FB9F0, 0x2A66B8, 8, 24))
    # resize arrows along the diagonal
    for (ax, ay, bx, by) in ((9, 20, 23, 10),):
        line(ic, [(ax, ay), (bx, by)], 2.0, solid(0xFFFFFF))
    poly(ic, [(23.8, 9.2), (17.5, 9.6), (23.4, 15.5)], solid(0xFFFFFF))
    poly(ic, [(8.2, 20.8), (14.5, 20.4), (8.6, 14.5)], solid(0xFFFFFF))


def icon_text_layer(ic):
    layer_sheet(ic, 2, 20, 20, 8, 6, GREY, 0x8A94A3)
    letter_t(ic, 5, 2, 1.15, BLUE)
    badge_plus(ic)


def icon_picture_layer(ic):
    framed_rrect(ic, 2, 4, 26, 24, 1.5, solid(0x5C6675), vgrad(0xA8D4FF, 0xE6F3FF, 5, 16), 1.2)
    circle(ic, 19, 10, 3, rgrad(0xFFF6B0, 0xF5B700, 18, 9, 3.5))
    poly(ic, [(3.2, 22.8), (10, 12), (15, 18), (18, 15), (24.8, 22.8)], vgrad(0x7ED87A, 0x2E7D32, 12, 23))
    badge_plus(ic)


def icon_plasma_layer(ic):
    framed_rrect(ic, 2, 4, 26, 24, 2, solid(0x4A2788), grad(0xFF6FB5, 0x4A6CF7, 2, 4, 26, 24), 1.2)
    for k, col in enumerate((0xFFE066, 0x66F0FF, 0xFFFFFF)):
        pts = []
        for i in range(25):
            x = 3.5 + i * 21 / 24
            pts.append((x, 10 + k * 5 + 2.4 * math.sin(i * 0.55 + k * 1.3)))
        line(ic, pts, 2.0 if k < 2 else 1.2, solid(col), opacity=0.85)
    badge_plus(ic)


def sparkle(ic, cx, cy, r, col):
    pts = []
    for k in range(8):
        rr = r if k % 2 == 0 else r * 0.33
        t = math.radians(k * 45 - 90)
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    poly(ic, pts, rgrad(0xFFFFFF, col, cx, cy, r))


def particles(ic):
    for (x, y, r, c) in ((6, 8, 2.2, 0xF09A1A), (13, 5, 1.6, 0xE0408A), (19, 9, 2.6, 0x2E9A35), (8, 16, 1.8, 0x1F62C0),
                         (16, 15, 2.0, 0xF5B700), (4, 23, 1.5, 0x6E3FC0), (12, 22, 1.4, 0xC8281E)):
        circle(ic, x, y, r + 0.7, solid(0x3B4656), 0.6)
        circle(ic, x, y, r, rgrad(0xFFFFFF, c, x - r * 0.4, y - r * 0.4, r * 1.6))
    sparkle(ic, 22, 18, 4.5, 0xF5B700)


def icon_particle_layer(ic):
    particles(ic)
    badge_plus(ic)


def border_frame(ic):
    framed_rrect(ic, 2, 3, 27, 25, 3, solid(0x7A4A0A), grad(0xF6C768, 0xB8741B, 2, 3, 27, 25), 1.0)
    framed_rrect(ic, 6.5, 7.5, 22.5, 20.5, 1.0, solid(0x7A4A0A), vgrad(0xDDEBFA, 0xFFFFFF, 7, 20), 1.0)


def icon_attach_border(ic):
    border_frame(ic)
    badge_link(ic)


def icon_attach_particle(ic):
    particles(ic)
    badge_link(ic)


def plasma_wave(ic):
    framed_rrect(ic, 2, 3, 26, 22, 2, solid(0x4A2788), grad(0xFF6FB5, 0x4A6CF7, 2, 3, 26, 22), 1.2)
    for k, col in enumerate((0xFFE066, 0x66F0FF)):
        pts = [(3.5 + i * 21 / 24, 9 + k * 6 + 2.4 * math.sin(i * 0.55 + k * 1.3)) for i in range(25)]
        line(ic, pts, 2.0, solid(col), opacity=0.85)


def icon_attach_plasma(ic):
    plasma_wave(ic)
    badge_link(ic)


def icon_delete_attached(ic):
    badge_link(ic, 13, 13)
    badge_cross(ic)


def layer_stack(ic, pal_top=BLUE):
    layer_sheet(ic, 2, 17, 18, 8, 7, GREY, 0x8A94A3)
    layer_sheet(ic, 2, 11.5, 18, 8, 7, (0xDDEBFA, 0x9DC3EE, 0x5C7EA8))
    layer_sheet(ic, 2, 6, 18, 8, 7, pal_top)


def icon_delete_layer(ic):
    layer_stack(ic)
    badge_cross(ic)


def icon_clone_layer(ic):
    framed_rrect(ic, 3, 3, 19, 19, 2, solid(0x16458A), vgrad(0x9DC7F5, 0x3E7CCB, 3, 19), 1.0)
    framed_rrect(ic, 12, 12, 28, 28, 2, solid(0x1E6B24), vgrad(0xA5E6A1, 0x3FA845, 12, 28), 1.0)
    rrect(ic, 13.5, 13.5, 26.5, 19, 1.5, solid(0xFFFFFF), 0.25)
    rrect(ic, 4.5, 4.5, 17.5, 10, 1.5, solid(0xFFFFFF), 0.25)


def icon_font(ic):
    letter_a(ic, 2, 5, 1.2, BLUE)
    # a small lowercase "a" as a ring with a stem
    ring(ic, 24, 21, 3.6, 2.4, solid(VIOLET[1]))
    line(ic, [(27.6, 16.5), (27.6, 24.8)], 2.4, solid(VIOLET[1]))


def icon_texture(ic):
    framed_rrect(ic, 3, 3, 29, 29, 1.5, solid(0x3B4656), solid(0xFFFFFF), 1.2)
    for j in range(4):
        for i in range(4):
            if (i + j) % 2 == 0:
                x0, y0 = 4.2 + i * 6.2, 4.2 + j * 6.2
                rrect(ic, x0, y0, x0 + 6.2, y0 + 6.2, 0.2, grad(0xF6C768, 0xC8281E, 4, 4, 28, 28))
    rrect(ic, 4.2, 4.2, 27.8, 12, 1.0, solid(0xFFFFFF), 0.25)


def icon_effect(ic):
    # magic wand
    line(ic, [(5, 27), (19, 13)], 5.0, solid(0x1F2430))
    line(ic, [(5, 27), (19, 13)], 3.0, grad(0x5C6675, 0x2E3440, 5, 27, 19, 13))
    line(ic, [(16.5, 15.5), (19.5, 12.5)], 3.0, solid(0xFFFFFF))
    sparkle(ic, 22, 9, 7.0, 0xF5B700)
    sparkle(ic, 10, 7, 3.2, 0xE0408A)
    sparkle(ic, 27, 20, 3.0, 0x14A0A0)


def icon_help(ic):
    ball(ic, 16, 16, 14, BLUE)
    arc(ic, 16, 12.5, 4.6, 160, -90, 3.4, solid(0xFFFFFF))
    line(ic, [(16, 17), (16, 19.2)], 3.4, solid(0xFFFFFF))
    circle(ic, 16, 24, 2.1, solid(0xFFFFFF))


def icon_first(ic):
    bar(ic, 4, 16, 8, BLUE)
    triangle(ic, 8, 16, 17, 8, BLUE)
    triangle(ic, 17, 16, 26, 8, BLUE)


def icon_last(ic):
    triangle(ic, 15, 16, 6, 8, BLUE)
    triangle(ic, 24, 16, 15, 8, BLUE)
    bar(ic, 25, 16, 8, BLUE)


def icon_prev(ic):
    bar(ic, 7, 16, 8, BLUE)
    triangle(ic, 11, 16, 24, 9, BLUE)


def icon_next(ic):
    triangle(ic, 21, 16, 8, 9, BLUE)
    bar(ic, 22, 16, 8, BLUE)


def icon_play(ic):
    ball(ic, 16, 16, 14, GREEN)
    pts = [(12, 8.5), (24, 16), (12, 23.5)]
    poly(ic, [(x + 0.6, y + 0.8) for x, y in pts], solid(0x0F4A14), 0.4)
    poly(ic, pts, solid(0xFFFFFF))


def icon_stop(ic):
    ball(ic, 16, 16, 14, (0x8A94A3, 0x3B4656, 0x232A36))
    rrect(ic, 10.6, 10.8, 21.6, 21.8, 1.2, solid(0x0B0F16), 0.4)
    rrect(ic, 10, 10, 22, 22, 1.2, solid(0xFFFFFF))


def icon_create_key(ic):
    diamond(ic, 13, 14, 10)
    badge_plus(ic, 24, 24, 6.5)


def icon_delete_key(ic):
    diamond(ic, 13, 14, 10)
    badge_cross(ic, 24, 24, 6.5)


def icon_copy_key(ic):
    diamond(ic, 11, 12, 8.5, (0xFFE9A8, 0xF5C15A, 0xB07A12))
    diamond(ic, 20, 20, 8.5)


def icon_paste_key(ic):
    framed_rrect(ic, 4, 5, 24, 29, 2, solid(0x6B4A1C), vgrad(0xD9A45A, 0xA8702A, 5, 29), 1.0)
    rrect(ic, 6.5, 8, 21.5, 26.5, 1, solid(0xFFFFFF))
    framed_rrect(ic, 9, 2.5, 19, 7.5, 1.5, solid(0x3B4656), vgrad(0xE1E6ED, 0x9AA6B6, 2.5, 7.5), 1.0)
    diamond(ic, 21, 21, 7.5)


def icon_move_left(ic):
    diamond(ic, 21, 16, 8)
    arrow(ic, 17, 2, 16, BLUE, head=6.5, shaft=4.0)


def icon_move_right(ic):
    diamond(ic, 11, 16, 8)
    arrow(ic, 15, 30, 16, BLUE, head=6.5, shaft=4.0)


def icon_remove_time(ic):
    # arrows pointing at each other (-><-) around a centre line
    line(ic, [(16, 6), (16, 26)], 2.0, solid(RED[1]))
    arrow(ic, 1.5, 14.2, 16, RED, head=6.5, shaft=4.0)
    arrow(ic, 30.5, 17.8, 16, RED, head=6.5, shaft=4.0)


def icon_insert_time(ic):
    # arrows pointing away (<->) from a centre line
    line(ic, [(16, 6), (16, 26)], 2.0, solid(GREEN[1]))
    arrow(ic, 14.2, 1.5, 16, GREEN, head=6.5, shaft=4.0)
    arrow(ic, 17.8, 30.5, 16, GREEN, head=6.5, shaft=4.0)


def icon_back(ic):
    ball(ic, 16, 16, 14, BLUE)
    pts = [(6.5, 16), (15, 7.5), (15, 12.5), (25, 12.5), (25, 19.5), (15, 19.5), (15, 24.5)]
    poly(ic, [(x + 0.6, y + 0.8) for x, y in pts], solid(0x0B2550), 0.4)
    poly(ic, pts, solid(0xFFFFFF))


def icon_forward(ic):
    ball(ic, 16, 16, 14, BLUE)
    pts = [(25.5, 16), (17, 7.5), (17, 12.5), (7, 12.5), (7, 19.5), (17, 19.5), (17, 24.5)]
    poly(ic, [(x + 0.6, y + 0.8) for x, y in pts], solid(0x0B2550), 0.4)
    poly(ic, pts, solid(0xFFFFFF))


def icon_stop_loading(ic):
    pts = []
    for k in range(8):
        t = math.radians(22.5 + k * 45)
        pts.append((16 + 14 * math.cos(t), 16 + 14 * math.sin(t)))
    framed_poly(ic, pts, solid(RED[2]), rgrad(RED[0], RED[1], 12, 10, 18), 1.2)
    gloss(ic, 16, 9.5, 9, 4.5, 0.3)
    line(ic, [(10.5, 10.5), (21.5, 21.5)], 3.6, solid(0xFFFFFF))
    line(ic, [(10.5, 21.5), (21.5, 10.5)], 3.6, solid(0xFFFFFF))


def icon_home(ic):
    framed_poly(ic, [(6, 15), (26, 15), (26, 28), (6, 28)], solid(0x7A4A0A), vgrad(0xFFF1D6, 0xE9CFA0, 15, 28))
    framed_rrect(ic, 13, 19, 19, 28, 0.8, solid(0x7A4A0A), vgrad(0xC98A3C, 0x8F5A1C, 19, 28))
    framed_rrect(ic, 20.5, 18, 24, 21.5, 0.3, solid(0x5C6675), solid(0xA8D4FF))
    roof = [(16, 3), (30, 16.5), (26.5, 16.5), (16, 7.2), (5.5, 16.5), (2, 16.5)]
    framed_poly(ic, roof, solid(RED[2]), vgrad(RED[0], RED[1], 3, 16.5))
    rrect(ic, 21, 4.5, 24, 10.5, 0.3, solid(0x8A4A2A))


def icon_refresh(ic):
    pal = GREEN
    cx, cy, r = 16, 16, 9.5
    for a0, a1 in ((100, 250), (280, 430)):
        pts = []
        for i in range(31):
            t = math.radians(a0 + (a1 - a0) * i / 30)
            pts.append((cx + r * math.cos(t), cy - r * math.sin(t)))
        line(ic, pts, 6.0, solid(pal[2]))
        line(ic, pts, 4.0, vgrad(pal[0], pal[1], 6, 26))
        ex, ey = pts[-1]
        t = math.radians(a1)
        tx, ty = -math.sin(t), -math.cos(t)  # direction of travel (y down)
        nx, ny = -ty, tx
        h = 6.5
        tip = (ex + tx * h, ey + ty * h)
        p1 = (ex + nx * h * 0.9, ey + ny * h * 0.9)
        p2 = (ex - nx * h * 0.9, ey - ny * h * 0.9)
        framed_poly(ic, [p1, tip, p2], solid(pal[2]), solid(pal[1]))


ICONS = [
    logo, icon_new, icon_open, icon_save, lambda ic: curved_arrow(ic, True), lambda ic: curved_arrow(ic, False),
    icon_length, icon_size, icon_text_layer, icon_picture_layer, icon_plasma_layer, icon_particle_layer,
    icon_attach_border, icon_attach_particle, icon_attach_plasma, icon_delete_attached, icon_delete_layer,
    icon_clone_layer, icon_font, icon_texture, icon_effect, icon_help,
    icon_first, icon_last, icon_prev, icon_next, icon_play, icon_stop, icon_create_key, icon_delete_key,
    icon_copy_key, icon_paste_key, icon_move_left, icon_move_right, icon_remove_time, icon_insert_time,
    icon_back, icon_forward, icon_stop_loading, icon_home, icon_refresh, lambda ic: logo(ic, True),
]
assert len(ICONS) == 42


# ---------------------------------------------------------------- states
def normal_pixel(ic, x, y):
    return ic.r[y][x], ic.g[y][x], ic.b[y][x]


def hover_pixel(ic, x, y):
    # lit: lighter and a touch warmer, so the button under the mouse glows
    r, g, b = normal_pixel(ic, x, y)
    r = r + (1 - r) * 0.28
    g = g + (1 - g) * 0.24
    b = b + (1 - b) * 0.16
    return r, g, b


def build():
    rows = [[(0x80, 0x80, 0x80)] * WIDTH for _ in range(HEIGHT)]
    for i, draw in enumerate(ICONS):
        ic = Icon()
        draw(ic)
        x0 = 1 + 33 * i
        for y in range(N):
            for x in range(N):
                a = ic.a[y][x]
                if a <= 0:
                    # transparent: the colour underneath is never seen; keep it neutral
                    rows[1 + y][x0 + x] = (0xF0, 0xF0, 0xF0)
                    rows[34 + y][x0 + x] = (0xF0, 0xF0, 0xF0)
                    rows[67 + y][x0 + x] = (0, 0, 0)
                    continue
                n = normal_pixel(ic, x, y)
                h = hover_pixel(ic, x, y)
                rows[1 + y][x0 + x] = tuple(int(round(min(1.0, max(0.0, c)) * 255)) for c in n)
                rows[34 + y][x0 + x] = tuple(int(round(min(1.0, max(0.0, c)) * 255)) for c in h)
                m = int(round(min(1.0, a) * 255))
                rows[67 + y][x0 + x] = (m, m, m)
    return rows


def write_bmp(path, rows):
    w, h = WIDTH, HEIGHT
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):  # bottom row first
        line_ = bytearray()
        for (r, g, b) in rows[y]:
            line_ += bytes((b, g, r))
        line_ += b"\0" * (stride - len(line_))
        data += line_
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_preview(path, rows, first=0, count=42, scale=3):
    """The three states as the toolbar shows them over a 240-grey face."""
    F = 240
    out_h = 3 * 34
    img = [[(F, F, F)] * WIDTH for _ in range(out_h)]
    for i in range(42):
        x0 = 1 + 33 * i
        for y in range(32):
            for x in range(32):
                a = rows[67 + y][x0 + x][2]
                for s, src_row in enumerate((1 + y, 34 + y, None)):
                    c = rows[src_row][x0 + x] if src_row is not None else (int(F * 0.9),) * 3
                    img[s * 34 + y][x0 + x] = tuple((255 - a) * F // 255 + a * c[k] // 255 for k in range(3))
    raw = bytearray()
    x_lo, x_hi = 33 * first, 33 * (first + count) + 1
    for row in img:
        row = row[x_lo:x_hi]
        line_ = bytearray()
        for px in row:
            line_ += bytes(px) * scale
        for _ in range(scale):
            raw += b"\0" + line_

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", (x_hi - x_lo) * scale, out_h * scale, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    pixels = build()
    write_bmp(sys.argv[1], pixels)
    if len(sys.argv) > 2:
        base = sys.argv[2][:-4] if sys.argv[2].endswith(".png") else sys.argv[2]
        write_preview(base + ".png", pixels, scale=1)
        for part in range(3):
            write_preview("%s_%d.png" % (base, part), pixels, 14 * part, 14, 4)
