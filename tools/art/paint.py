"""Drawing primitives shared by every picture: one palette, light from the top left,
dark brown outlines."""
import hashlib
import math
import random

import cairo
from PIL import Image

INK = (0.24, 0.11, 0.0)
PARCHMENT = (0.97, 0.89, 0.70)
WOOD = (0.58, 0.36, 0.18)
GOLD = (1.0, 0.80, 0.22)
STONE = (0.52, 0.52, 0.58)
WHITE = (1.0, 1.0, 1.0)

COLOURS = {
    "green": (0.38, 0.74, 0.27), "blue": (0.27, 0.55, 0.88), "orange": (0.96, 0.60, 0.16),
    "red": (0.86, 0.26, 0.20), "gold": (1.0, 0.78, 0.20), "grey": (0.62, 0.62, 0.64),
    "wood": WOOD, "purple": (0.62, 0.36, 0.86), "cyan": (0.30, 0.85, 0.95), "parchment": PARCHMENT,
    "dark": (0.20, 0.16, 0.22), "stone": STONE, "field": (1.0, 0.98, 0.92),
}


def rng(*keys):
    digest = hashlib.sha256("|".join(str(k) for k in keys).encode()).hexdigest()
    return random.Random(int(digest[:16], 16))


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def lighter(c, t=0.35):
    return mix(c, WHITE, t)


def darker(c, t=0.35):
    return mix(c, (0, 0, 0), t)


def grey_of(c):
    g = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return mix((g, g, g), (0.6, 0.6, 0.6), 0.4)


def hsv(h, s, v):
    h = (h % 1.0) * 6
    i = int(h)
    f = h - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i % 6]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def image(self):
        self.surface.flush()
        data = bytes(self.surface.get_data())
        return Image.frombuffer("RGBA", (self.w, self.h), data, "raw", "BGRa", self.surface.get_stride(), 1).copy()


def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgrad(y0, y1, top, bottom, alpha=1.0):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *top, alpha)
    g.add_color_stop_rgba(1, *bottom, alpha)
    return g


def rgrad(cx, cy, r, inner, outer, a0=1.0, a1=1.0):
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r)
    g.add_color_stop_rgba(0, *inner, a0)
    g.add_color_stop_rgba(1, *outer, a1)
    return g


def outline(ctx, width=3, colour=INK, alpha=1.0):
    ctx.set_source_rgba(*colour, alpha)
    ctx.set_line_width(width)
    ctx.stroke()


def fill_shaded(ctx, base, y0, y1, alpha=1.0, preserve=True):
    ctx.set_source(vgrad(y0, y1, lighter(base, 0.3), darker(base, 0.2), alpha))
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def ball(ctx, cx, cy, r, base, line=None):
    circle(ctx, cx, cy, r)
    ctx.set_source(rgrad(cx, cy, r, lighter(base, 0.45), darker(base, 0.25)))
    ctx.fill_preserve()
    outline(ctx, line if line is not None else max(1.5, r * 0.09))


def highlight(ctx, cx, cy, rx, ry, alpha=0.55):
    """The shine every rounded thing gets on its upper left."""
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def polygon(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


def text(ctx, s, cx, cy, size, colour=WHITE, line=INK, bold=True, max_w=None, font="DejaVu Sans"):
    """Captions only: the game's labels draw every other text."""
    ctx.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if max_w and ext.width > max_w:
        size = size * max_w / ext.width
        ctx.set_font_size(size)
        ext = ctx.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y)
    ctx.text_path(s)
    if line:
        ctx.set_source_rgb(*line)
        ctx.set_line_width(max(2, size * 0.16))
        ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.fill()


def drop_shadow(ctx, draw_path, dx=3, dy=4, alpha=0.35):
    ctx.save()
    ctx.translate(dx, dy)
    draw_path()
    ctx.set_source_rgba(0, 0, 0, alpha)
    ctx.fill()
    ctx.restore()
