"""A small anti-aliased vector rasteriser for the UI art (Python 3 standard library only).

Shapes are signed distance functions in pixels (negative inside), evaluated at pixel centres;
coverage is clamp(0.5 - d, 0, 1), which gives one pixel of anti-aliasing without supersampling.
Images are lists of premultiplied RGBA floats, y down (row 0 is the top row of the PNG).
"""

import math
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def hex_color(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c0, c1, t):
    t = clamp(t)
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


# ---- signed distance functions (each returns f(x, y) -> distance in pixels) ----


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rbox(x0, y0, x1, y1, r):
    """Rounded box from (x0, y0) to (x1, y1) with corner radius r."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hw, hh = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def f(x, y):
        qx = abs(x - cx) - hw
        qy = abs(y - cy) - hh
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    return f


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    dd = dx * dx + dy * dy or 1e-9

    def f(x, y):
        px, py = x - ax, y - ay
        h = clamp((px * dx + py * dy) / dd)
        return math.hypot(px - dx * h, py - dy * h) - r

    return f


def polygon(pts):
    """Exact distance to a closed polygon (any winding)."""
    n = len(pts)

    def f(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = pts[i]
            vjx, vjy = pts[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            ee = ex * ex + ey * ey or 1e-9
            h = clamp((wx * ex + wy * ey) / ee)
            bx, by = wx - ex * h, wy - ey * h
            d = min(d, bx * bx + by * by)
            c1 = y >= viy
            c2 = y < vjy
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)

    return f


def rounded(f, r):
    """Grows a shape by r (rounds its corners)."""
    return lambda x, y: f(x, y) - r


def ring(f, width):
    """The outline of a shape, `width` pixels wide, centred on its edge."""
    return lambda x, y: abs(f(x, y)) - width / 2.0


def union(*fs):
    return lambda x, y: min(g(x, y) for g in fs)


def smooth_union(a, b, k):
    def f(x, y):
        da, db = a(x, y), b(x, y)
        h = clamp(0.5 + 0.5 * (db - da) / k)
        return db + (da - db) * h - k * h * (1.0 - h)

    return f


def intersect(*fs):
    return lambda x, y: max(g(x, y) for g in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def translate(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def rotate(f, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def g(x, y):
        px, py = x - cx, y - cy
        return f(cx + c * px + s * py, cy - s * px + c * py)

    return g


def shear(f, cy, k):
    """Slants a shape: points above cy move right by k per pixel (italics)."""
    return lambda x, y: f(x + (y - cy) * k, y)


def arc_band(cx, cy, r0, r1, a0, a1):
    """A band between radii r0 < r1 over the angles a0..a1 (degrees, 0 = right, counter-clockwise
    on screen, i.e. with y up)."""
    mid = (r0 + r1) / 2.0
    half = (r1 - r0) / 2.0

    def f(x, y):
        ang = math.degrees(math.atan2(cy - y, x - cx))
        radial = abs(math.hypot(x - cx, y - cy) - mid) - half
        if a0 <= ang <= a1:
            return radial
        # Outside the angular range: distance to the nearer end cap (a straight cut).
        best = 1e9
        for a in (a0, a1):
            ux, uy = math.cos(math.radians(a)), -math.sin(math.radians(a))
            px, py = x - cx, y - cy
            t = clamp(px * ux + py * uy, r0, r1)
            best = min(best, math.hypot(px - ux * t, py - uy * t))
        return max(radial, best)

    return f


# ---- paints (each returns p(x, y) -> straight RGBA) ----


def solid(c):
    return lambda x, y: c


def vgradient(y0, y1, c0, c1):
    return lambda x, y: mix(c0, c1, (y - y0) / ((y1 - y0) or 1))


def hgradient(x0, x1, c0, c1):
    return lambda x, y: mix(c0, c1, (x - x0) / ((x1 - x0) or 1))


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def draw(self, sdf, paint, blur=1.0, alpha=1.0, bbox=None):
        """Composites a shape over the image. `blur` widens the edge (soft shadows)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        px = self.px
        w = self.w
        for y in range(y0, y1):
            fy = y + 0.5
            row = y * w
            for x in range(x0, x1):
                fx = x + 0.5
                d = sdf(fx, fy)
                if blur <= 1.0:
                    cov = 0.5 - d
                else:
                    cov = 0.5 - d / blur
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                if blur > 1.0:
                    cov = cov * cov * (3.0 - 2.0 * cov)
                r, g, b, a = paint(fx, fy)
                a *= cov * alpha
                if a <= 0.0:
                    continue
                i = (row + x) * 4
                k = 1.0 - a
                px[i] = r * a + px[i] * k
                px[i + 1] = g * a + px[i + 1] * k
                px[i + 2] = b * a + px[i + 2] * k
                px[i + 3] = a + px[i + 3] * k

    def blit(self, other, ox, oy):
        """Copies another image into this one at (ox, oy) (no blending)."""
        for y in range(other.h):
            src = y * other.w * 4
            dst = ((oy + y) * self.w + ox) * 4
            self.px[dst:dst + other.w * 4] = other.px[src:src + other.w * 4]

    def png_bytes(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                i = (y * self.w + x) * 4
                a = self.px[i + 3]
                if a > 0.0:
                    r, g, b = self.px[i] / a, self.px[i + 1] / a, self.px[i + 2] / a
                else:
                    r = g = b = 0.0
                raw.extend((round(clamp(r) * 255), round(clamp(g) * 255), round(clamp(b) * 255),
                            round(clamp(a) * 255)))

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))
