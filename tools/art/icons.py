"""Symbols: each says what it is (coin, diamond, soul, skills, relic types...).
icon(ctx, name, cx, cy, r) draws inside a circle of radius r."""
import math

from paint import (INK, GOLD, WHITE, PARCHMENT, WOOD, STONE, COLOURS, ball, circle, ellipse, highlight, lighter,
                   darker, outline, polygon, rrect, star_path, vgrad, rgrad, fill_shaded, mix)

DIAMOND = (0.35, 0.85, 1.0)
SOUL = (0.72, 0.45, 1.0)
RED = COLOURS["red"]


def coin(ctx, cx, cy, r):
    ball(ctx, cx, cy, r, GOLD)
    circle(ctx, cx, cy, r * 0.68)
    outline(ctx, max(1, r * 0.07), darker(GOLD, 0.35))
    star_path(ctx, cx, cy, r * 0.42, r * 0.2)
    ctx.set_source_rgb(*darker(GOLD, 0.25))
    ctx.fill()
    highlight(ctx, cx - r * 0.35, cy - r * 0.4, r * 0.28, r * 0.16)


def diamond(ctx, cx, cy, r, base=DIAMOND):
    top, mid, bot = cy - r * 0.7, cy - r * 0.2, cy + r * 0.85
    pts = [(cx - r * 0.5, top), (cx + r * 0.5, top), (cx + r * 0.95, mid), (cx, bot), (cx - r * 0.95, mid)]
    polygon(ctx, pts)
    ctx.set_source(vgrad(top, bot, lighter(base, 0.5), darker(base, 0.3)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    ctx.set_line_width(max(1, r * 0.05))
    ctx.set_source_rgba(*darker(base, 0.45), 0.8)
    ctx.move_to(cx - r * 0.95, mid); ctx.line_to(cx + r * 0.95, mid)
    ctx.move_to(cx - r * 0.5, top); ctx.line_to(cx - r * 0.25, mid); ctx.line_to(cx, bot)
    ctx.move_to(cx + r * 0.5, top); ctx.line_to(cx + r * 0.25, mid); ctx.line_to(cx, bot)
    ctx.move_to(cx, top); ctx.line_to(cx - r * 0.25, mid)
    ctx.move_to(cx, top); ctx.line_to(cx + r * 0.25, mid)
    ctx.stroke()
    polygon(ctx, [(cx - r * 0.45, top + r * 0.08), (cx - r * 0.05, top + r * 0.08), (cx - r * 0.3, mid - r * 0.05)])
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


def soul(ctx, cx, cy, r, base=SOUL):
    ctx.move_to(cx, cy - r)
    ctx.curve_to(cx + r * 0.35, cy - r * 0.45, cx + r * 0.85, cy - r * 0.1, cx + r * 0.75, cy + r * 0.35)
    ctx.curve_to(cx + r * 0.65, cy + r * 0.85, cx - r * 0.65, cy + r * 0.85, cx - r * 0.75, cy + r * 0.35)
    ctx.curve_to(cx - r * 0.85, cy - r * 0.05, cx - r * 0.2, cy - r * 0.25, cx, cy - r)
    ctx.close_path()
    ctx.set_source(rgrad(cx, cy + r * 0.25, r, lighter(base, 0.6), darker(base, 0.2)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08), darker(base, 0.55))
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * r * 0.25, cy + r * 0.3, r * 0.1, r * 0.16)
        ctx.set_source_rgb(*darker(base, 0.7))
        ctx.fill()
    highlight(ctx, cx - r * 0.3, cy - r * 0.05, r * 0.15, r * 0.25, 0.5)


def star(ctx, cx, cy, r, lit=True):
    star_path(ctx, cx, cy, r, r * 0.45)
    base = GOLD if lit else (0.55, 0.5, 0.45)
    ctx.set_source(vgrad(cy - r, cy + r, lighter(base, 0.4), darker(base, 0.15)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.09))


def lock(ctx, cx, cy, r):
    ctx.set_line_width(r * 0.22)
    ctx.arc(cx, cy - r * 0.15, r * 0.42, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*darker(STONE, 0.2))
    ctx.stroke_preserve()
    ctx.set_line_width(r * 0.34)
    ctx.set_source_rgb(*INK)
    ctx.stroke()
    ctx.set_line_width(r * 0.2)
    ctx.arc(cx, cy - r * 0.15, r * 0.42, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*lighter(STONE, 0.3))
    ctx.stroke()
    rrect(ctx, cx - r * 0.7, cy - r * 0.2, r * 1.4, r * 1.05, r * 0.15)
    fill_shaded(ctx, GOLD, cy - r * 0.2, cy + r * 0.85)
    outline(ctx, max(1.5, r * 0.08))
    circle(ctx, cx, cy + r * 0.2, r * 0.14)
    ctx.set_source_rgb(*INK)
    ctx.fill()
    ctx.rectangle(cx - r * 0.05, cy + r * 0.25, r * 0.1, r * 0.3)
    ctx.fill()


def key(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-math.pi / 4)
    circle(ctx, -r * 0.45, 0, r * 0.38)
    circle(ctx, -r * 0.45, 0, r * 0.16)
    ctx.set_fill_rule(1)
    ctx.set_source_rgb(*GOLD)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    ctx.set_fill_rule(0)
    polygon(ctx, [(-r * 0.1, -r * 0.1), (r * 0.95, -r * 0.1), (r * 0.95, r * 0.35), (r * 0.75, r * 0.35),
                  (r * 0.75, r * 0.1), (r * 0.55, r * 0.1), (r * 0.55, r * 0.3), (r * 0.38, r * 0.3),
                  (r * 0.38, r * 0.1), (-r * 0.1, r * 0.1)])
    ctx.set_source_rgb(*GOLD)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.07))
    ctx.restore()


def exclaim(ctx, cx, cy, r):
    ball(ctx, cx, cy, r * 0.92, RED)
    rrect(ctx, cx - r * 0.13, cy - r * 0.62, r * 0.26, r * 0.75, r * 0.12)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    circle(ctx, cx, cy + r * 0.45, r * 0.15)
    ctx.fill()


def clock(ctx, cx, cy, r):
    ball(ctx, cx, cy, r * 0.9, (0.95, 0.95, 0.9))
    ctx.set_line_width(r * 0.12)
    ctx.set_source_rgb(*INK)
    ctx.move_to(cx, cy); ctx.line_to(cx, cy - r * 0.55)
    ctx.move_to(cx, cy); ctx.line_to(cx + r * 0.4, cy + r * 0.1)
    ctx.stroke()
    for i in range(12):
        a = i * math.pi / 6
        circle(ctx, cx + math.cos(a) * r * 0.7, cy + math.sin(a) * r * 0.7, r * 0.05)
        ctx.fill()


def skull(ctx, cx, cy, r):
    ball(ctx, cx, cy - r * 0.1, r * 0.75, (0.95, 0.93, 0.88))
    rrect(ctx, cx - r * 0.4, cy + r * 0.35, r * 0.8, r * 0.45, r * 0.1)
    ctx.set_source_rgb(0.92, 0.9, 0.85)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    for sx in (-1, 1):
        circle(ctx, cx + sx * r * 0.3, cy - r * 0.05, r * 0.2)
        ctx.set_source_rgb(*RED)
        ctx.fill()


def heart(ctx, cx, cy, r):
    ctx.move_to(cx, cy + r * 0.8)
    ctx.curve_to(cx - r * 1.3, cy - r * 0.1, cx - r * 0.6, cy - r * 1.0, cx, cy - r * 0.35)
    ctx.curve_to(cx + r * 0.6, cy - r * 1.0, cx + r * 1.3, cy - r * 0.1, cx, cy + r * 0.8)
    ctx.close_path()
    ctx.set_source(rgrad(cx, cy, r, lighter(RED, 0.4), darker(RED, 0.2)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    highlight(ctx, cx - r * 0.45, cy - r * 0.35, r * 0.18, r * 0.12)


def arrow(ctx, cx, cy, r, direction, base=GOLD):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate({"right": 0, "down": math.pi / 2, "left": math.pi, "up": -math.pi / 2}[direction])
    polygon(ctx, [(-r * 0.8, -r * 0.3), (r * 0.1, -r * 0.3), (r * 0.1, -r * 0.75), (r * 0.9, 0),
                  (r * 0.1, r * 0.75), (r * 0.1, r * 0.3), (-r * 0.8, r * 0.3)])
    ctx.restore()
    ctx.set_source(vgrad(cy - r, cy + r, lighter(base, 0.4), darker(base, 0.1)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))


def swipe(ctx, cx, cy, r, direction):
    sign = -1 if direction == "left" else 1
    for i, a in enumerate((0.25, 0.5, 1.0)):
        x = cx + sign * (-r * 0.6 + i * r * 0.45)
        ctx.save()
        ctx.translate(x, cy)
        ctx.scale(sign, 1)
        polygon(ctx, [(-r * 0.25, -r * 0.6), (r * 0.2, 0), (-r * 0.25, r * 0.6), (-r * 0.05, 0)])
        ctx.restore()
        ctx.set_source_rgba(1.0, 0.92, 0.4, a)
        ctx.fill_preserve()
        outline(ctx, max(1.5, r * 0.06), INK, a)


def streak(ctx, cx, cy, r):
    g = rgrad(cx, cy, r, (1, 1, 0.8), (1.0, 0.85, 0.2), 1.0, 0.0)
    circle(ctx, cx, cy, r)
    ctx.set_source(g)
    ctx.fill()


def chest(ctx, cx, cy, r, wings=False, opened=False):
    if wings:
        for sx in (-1, 1):
            ctx.move_to(cx + sx * r * 0.55, cy - r * 0.1)
            ctx.curve_to(cx + sx * r * 1.05, cy - r * 0.9, cx + sx * r * 1.0, cy - r * 0.2, cx + sx * r * 0.98, cy + r * 0.1)
            ctx.curve_to(cx + sx * r * 0.8, cy, cx + sx * r * 0.7, cy + r * 0.15, cx + sx * r * 0.55, cy + r * 0.2)
            ctx.close_path()
            ctx.set_source_rgb(0.98, 0.98, 1.0)
            ctx.fill_preserve()
            outline(ctx, max(1.5, r * 0.06))
    w = r * (1.2 if wings else 1.6)
    x0, y0 = cx - w / 2, cy - r * 0.5
    rrect(ctx, x0, cy - r * 0.1, w, r * 0.8, r * 0.08)
    fill_shaded(ctx, WOOD, cy - r * 0.1, cy + r * 0.7)
    outline(ctx, max(1.5, r * 0.07))
    ctx.move_to(x0, cy - r * 0.1)
    ctx.curve_to(x0, y0 - r * 0.25, x0 + w, y0 - r * 0.25, x0 + w, cy - r * 0.1)
    ctx.close_path()
    fill_shaded(ctx, lighter(WOOD, 0.15), y0 - r * 0.2, cy - r * 0.1)
    outline(ctx, max(1.5, r * 0.07))
    for fx in (0.18, 0.82):
        ctx.rectangle(x0 + w * fx - r * 0.06, y0 - r * 0.15, r * 0.12, r * 1.35)
        ctx.set_source_rgb(*GOLD)
        ctx.fill_preserve()
        outline(ctx, max(1, r * 0.04))
    rrect(ctx, cx - r * 0.13, cy - r * 0.2, r * 0.26, r * 0.3, r * 0.05)
    ctx.set_source_rgb(*GOLD)
    ctx.fill_preserve()
    outline(ctx, max(1, r * 0.05))


def red_bag(ctx, cx, cy, r, opened=False):
    base = (0.88, 0.15, 0.12)
    ctx.move_to(cx - r * 0.3, cy - r * 0.55)
    ctx.curve_to(cx - r * 1.0, cy - r * 0.2, cx - r * 0.95, cy + r * 0.9, cx, cy + r * 0.9)
    ctx.curve_to(cx + r * 0.95, cy + r * 0.9, cx + r * 1.0, cy - r * 0.2, cx + r * 0.3, cy - r * 0.55)
    ctx.close_path()
    ctx.set_source(rgrad(cx, cy + r * 0.2, r, lighter(base, 0.35), darker(base, 0.25)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.07))
    polygon(ctx, [(cx - r * 0.3, cy - r * 0.55), (cx - r * 0.45, cy - r * 0.9), (cx + r * 0.45, cy - r * 0.9), (cx + r * 0.3, cy - r * 0.55)])
    ctx.set_source_rgb(*base)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.07))
    ctx.rectangle(cx - r * 0.4, cy - r * 0.62, r * 0.8, r * 0.12)
    ctx.set_source_rgb(*GOLD)
    ctx.fill_preserve()
    outline(ctx, max(1, r * 0.04))
    if opened:
        # The prize is written on a note above the open bag, so it needs a
        # light, quiet place to read on; the coins spill over the body.
        rrect(ctx, cx - r * 0.78, cy - r * 1.24, r * 1.56, r * 0.62, r * 0.08)
        ctx.set_source_rgb(*PARCHMENT)
        ctx.fill_preserve()
        outline(ctx, max(1, r * 0.04))
        for i in range(3):
            coin(ctx, cx - r * 0.35 + i * r * 0.35, cy + r * 0.3 - (i % 2) * r * 0.15, r * 0.22)
    else:
        coin(ctx, cx, cy + r * 0.25, r * 0.3)


def pickaxe(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-math.pi / 5)
    rrect(ctx, -r * 0.08, -r * 0.6, r * 0.16, r * 1.5, r * 0.06)
    fill_shaded(ctx, WOOD, -r * 0.6, r * 0.9)
    outline(ctx, max(1.5, r * 0.06))
    ctx.move_to(-r * 0.95, -r * 0.35)
    ctx.curve_to(-r * 0.4, -r * 0.85, r * 0.4, -r * 0.85, r * 0.95, -r * 0.35)
    ctx.curve_to(r * 0.4, -r * 0.62, -r * 0.4, -r * 0.62, -r * 0.95, -r * 0.35)
    ctx.close_path()
    fill_shaded(ctx, (0.75, 0.78, 0.85), -r * 0.8, -r * 0.4)
    outline(ctx, max(1.5, r * 0.06))
    ctx.restore()


def sword(ctx, cx, cy, r, base=(0.82, 0.85, 0.92)):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.pi / 4)
    polygon(ctx, [(-r * 0.12, r * 0.35), (-r * 0.12, -r * 0.75), (0, -r * 0.95), (r * 0.12, -r * 0.75), (r * 0.12, r * 0.35)])
    ctx.set_source(vgrad(-r, r * 0.35, lighter(base, 0.5), darker(base, 0.15)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.07))
    rrect(ctx, -r * 0.42, r * 0.33, r * 0.84, r * 0.14, r * 0.06)
    ctx.set_source_rgb(*GOLD)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.06))
    rrect(ctx, -r * 0.08, r * 0.47, r * 0.16, r * 0.38, r * 0.05)
    ctx.set_source_rgb(*WOOD)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.06))
    circle(ctx, 0, r * 0.9, r * 0.1)
    ctx.set_source_rgb(*GOLD)
    ctx.fill_preserve()
    outline(ctx, max(1, r * 0.05))
    ctx.restore()


def bolt(ctx, cx, cy, r, base=(1.0, 0.9, 0.25)):
    polygon(ctx, [(cx + r * 0.15, cy - r * 0.95), (cx - r * 0.55, cy + r * 0.1), (cx - r * 0.05, cy + r * 0.1),
                  (cx - r * 0.2, cy + r * 0.95), (cx + r * 0.55, cy - r * 0.15), (cx + r * 0.05, cy - r * 0.15)])
    ctx.set_source(vgrad(cy - r, cy + r, lighter(base, 0.5), darker(base, 0.1)))
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))


def shield(ctx, cx, cy, r, base=COLOURS["blue"]):
    ctx.move_to(cx, cy - r * 0.9)
    ctx.curve_to(cx + r * 0.5, cy - r * 0.7, cx + r * 0.8, cy - r * 0.75, cx + r * 0.8, cy - r * 0.75)
    ctx.curve_to(cx + r * 0.85, cy + r * 0.2, cx + r * 0.4, cy + r * 0.7, cx, cy + r * 0.95)
    ctx.curve_to(cx - r * 0.4, cy + r * 0.7, cx - r * 0.85, cy + r * 0.2, cx - r * 0.8, cy - r * 0.75)
    ctx.curve_to(cx - r * 0.8, cy - r * 0.75, cx - r * 0.5, cy - r * 0.7, cx, cy - r * 0.9)
    ctx.close_path()
    fill_shaded(ctx, base, cy - r, cy + r)
    outline(ctx, max(2, r * 0.1))
    ctx.move_to(cx, cy - r * 0.75); ctx.line_to(cx, cy + r * 0.75)
    ctx.move_to(cx - r * 0.65, cy - r * 0.2); ctx.line_to(cx + r * 0.65, cy - r * 0.2)
    outline(ctx, max(2, r * 0.12), GOLD)


def helmet(ctx, cx, cy, r, base=(0.78, 0.8, 0.86)):
    # dome with cheek guards
    ctx.move_to(cx - r * 0.8, cy + r * 0.75)
    ctx.line_to(cx - r * 0.8, cy - r * 0.05)
    ctx.curve_to(cx - r * 0.8, cy - r * 0.95, cx + r * 0.8, cy - r * 0.95, cx + r * 0.8, cy - r * 0.05)
    ctx.line_to(cx + r * 0.8, cy + r * 0.75)
    ctx.line_to(cx + r * 0.4, cy + r * 0.75)
    ctx.line_to(cx + r * 0.35, cy + r * 0.15)
    ctx.line_to(cx - r * 0.35, cy + r * 0.15)
    ctx.line_to(cx - r * 0.4, cy + r * 0.75)
    ctx.close_path()
    fill_shaded(ctx, base, cy - r * 0.8, cy + r * 0.75)
    outline(ctx, max(2, r * 0.09))
    # eye slit and nose guard
    rrect(ctx, cx - r * 0.55, cy - r * 0.12, r * 1.1, r * 0.2, r * 0.08)
    ctx.set_source_rgb(*INK)
    ctx.fill()
    ctx.rectangle(cx - r * 0.08, cy - r * 0.15, r * 0.16, r * 0.55)
    ctx.set_source_rgb(*darker(base, 0.1))
    ctx.fill_preserve()
    outline(ctx, max(1, r * 0.05))
    ctx.move_to(cx, cy - r * 0.72)
    ctx.curve_to(cx + r * 0.3, cy - r * 1.15, cx + r * 0.8, cy - r * 1.0, cx + r * 0.95, cy - r * 0.7)
    outline(ctx, max(2, r * 0.2), RED)
    highlight(ctx, cx - r * 0.45, cy - r * 0.45, r * 0.12, r * 0.22, 0.5)


def ring(ctx, cx, cy, r):
    circle(ctx, cx, cy + r * 0.2, r * 0.6)
    circle(ctx, cx, cy + r * 0.2, r * 0.42)
    ctx.set_fill_rule(1)
    fill_shaded(ctx, GOLD, cy - r * 0.4, cy + r * 0.8)
    outline(ctx, max(1.5, r * 0.07))
    ctx.set_fill_rule(0)
    diamond(ctx, cx, cy - r * 0.5, r * 0.38, (1.0, 0.35, 0.45))


def gear(ctx, cx, cy, r, base=(0.85, 0.85, 0.88)):
    pts = []
    for i in range(32):
        a = i * math.pi / 16
        rr = r * (0.9 if (i // 2) % 2 == 0 else 0.68)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    polygon(ctx, pts)
    circle(ctx, cx, cy, r * 0.3)
    ctx.set_fill_rule(1)
    fill_shaded(ctx, base, cy - r, cy + r)
    outline(ctx, max(1.5, r * 0.08))
    ctx.set_fill_rule(0)


def book(ctx, cx, cy, r):
    rrect(ctx, cx - r * 0.75, cy - r * 0.8, r * 1.5, r * 1.6, r * 0.1)
    fill_shaded(ctx, COLOURS["red"], cy - r, cy + r)
    outline(ctx, max(1.5, r * 0.08))
    ctx.rectangle(cx - r * 0.75, cy + r * 0.5, r * 1.5, r * 0.3)
    ctx.set_source_rgb(*PARCHMENT)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.06))
    star(ctx, cx, cy - r * 0.15, r * 0.4)


def trophy(ctx, cx, cy, r):
    ctx.move_to(cx - r * 0.6, cy - r * 0.8)
    ctx.line_to(cx + r * 0.6, cy - r * 0.8)
    ctx.curve_to(cx + r * 0.6, cy + r * 0.1, cx + r * 0.2, cy + r * 0.2, cx + r * 0.12, cy + r * 0.3)
    ctx.line_to(cx + r * 0.12, cy + r * 0.55)
    ctx.line_to(cx + r * 0.45, cy + r * 0.85)
    ctx.line_to(cx - r * 0.45, cy + r * 0.85)
    ctx.line_to(cx - r * 0.12, cy + r * 0.55)
    ctx.line_to(cx - r * 0.12, cy + r * 0.3)
    ctx.curve_to(cx - r * 0.2, cy + r * 0.2, cx - r * 0.6, cy + r * 0.1, cx - r * 0.6, cy - r * 0.8)
    ctx.close_path()
    fill_shaded(ctx, GOLD, cy - r, cy + r)
    outline(ctx, max(1.5, r * 0.08))
    for sx in (-1, 1):
        ctx.arc(cx + sx * r * 0.62, cy - r * 0.45, r * 0.25, -math.pi / 2, math.pi / 2) if sx > 0 else \
            ctx.arc_negative(cx - r * 0.62, cy - r * 0.45, r * 0.25, -math.pi / 2, math.pi / 2)
        outline(ctx, max(2, r * 0.1), darker(GOLD, 0.2))
        ctx.new_path()


def message(ctx, cx, cy, r):
    rrect(ctx, cx - r * 0.85, cy - r * 0.7, r * 1.7, r * 1.2, r * 0.3)
    ctx.move_to(cx - r * 0.3, cy + r * 0.45)
    ctx.line_to(cx - r * 0.55, cy + r * 0.9)
    ctx.line_to(cx + r * 0.1, cy + r * 0.45)
    ctx.set_source_rgb(*WHITE)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    for i in range(3):
        circle(ctx, cx - r * 0.45 + i * r * 0.45, cy - r * 0.1, r * 0.12)
        ctx.set_source_rgb(*INK)
        ctx.fill()


def share(ctx, cx, cy, r):
    pts = [(cx + r * 0.55, cy - r * 0.55), (cx - r * 0.55, cy), (cx + r * 0.55, cy + r * 0.55)]
    ctx.move_to(*pts[0]); ctx.line_to(*pts[1]); ctx.line_to(*pts[2])
    outline(ctx, max(2, r * 0.14))
    for p in pts:
        ball(ctx, p[0], p[1], r * 0.3, COLOURS["green"])


def coinplus(ctx, cx, cy, r):
    coin(ctx, cx - r * 0.1, cy + r * 0.05, r * 0.75)
    plus(ctx, cx + r * 0.55, cy - r * 0.55, r * 0.4)


def plus(ctx, cx, cy, r, base=COLOURS["green"]):
    polygon(ctx, [(cx - r * 0.3, cy - r), (cx + r * 0.3, cy - r), (cx + r * 0.3, cy - r * 0.3), (cx + r, cy - r * 0.3),
                  (cx + r, cy + r * 0.3), (cx + r * 0.3, cy + r * 0.3), (cx + r * 0.3, cy + r), (cx - r * 0.3, cy + r),
                  (cx - r * 0.3, cy + r * 0.3), (cx - r, cy + r * 0.3), (cx - r, cy - r * 0.3), (cx - r * 0.3, cy - r * 0.3)])
    fill_shaded(ctx, base, cy - r, cy + r)
    outline(ctx, max(1.5, r * 0.15))


def question(ctx, cx, cy, r):
    ctx.set_line_width(r * 0.28)
    ctx.arc(cx, cy - r * 0.3, r * 0.38, math.pi * 1.05, math.pi * 2.3)
    ctx.line_to(cx, cy + r * 0.25)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(r * 0.4)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*WHITE)
    ctx.set_line_width(r * 0.2)
    ctx.stroke()
    circle(ctx, cx, cy + r * 0.62, r * 0.15)
    ctx.set_source_rgb(*WHITE)
    ctx.fill_preserve()
    outline(ctx, max(1, r * 0.06))


def speaker(ctx, cx, cy, r, on=True):
    polygon(ctx, [(cx - r * 0.75, cy - r * 0.25), (cx - r * 0.4, cy - r * 0.25), (cx + r * 0.05, cy - r * 0.7),
                  (cx + r * 0.05, cy + r * 0.7), (cx - r * 0.4, cy + r * 0.25), (cx - r * 0.75, cy + r * 0.25)])
    ctx.set_source_rgb(*WHITE)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    if on:
        for k in (0.35, 0.6):
            ctx.arc(cx + r * 0.05, cy, r * k + r * 0.1, -math.pi / 4, math.pi / 4)
            outline(ctx, max(2, r * 0.12), WHITE)
            ctx.new_path()
    else:
        ctx.move_to(cx + r * 0.3, cy - r * 0.35); ctx.line_to(cx + r * 0.85, cy + r * 0.35)
        ctx.move_to(cx + r * 0.85, cy - r * 0.35); ctx.line_to(cx + r * 0.3, cy + r * 0.35)
        outline(ctx, max(2, r * 0.16), RED)


def close(ctx, cx, cy, r):
    ctx.move_to(cx - r * 0.45, cy - r * 0.45); ctx.line_to(cx + r * 0.45, cy + r * 0.45)
    ctx.move_to(cx + r * 0.45, cy - r * 0.45); ctx.line_to(cx - r * 0.45, cy + r * 0.45)
    outline(ctx, r * 0.36)
    ctx.move_to(cx - r * 0.45, cy - r * 0.45); ctx.line_to(cx + r * 0.45, cy + r * 0.45)
    ctx.move_to(cx + r * 0.45, cy - r * 0.45); ctx.line_to(cx - r * 0.45, cy + r * 0.45)
    outline(ctx, r * 0.2, WHITE)


def copy(ctx, cx, cy, r):
    for dx, dy in ((-0.2, -0.2), (0.2, 0.2)):
        rrect(ctx, cx + r * dx - r * 0.45, cy + r * dy - r * 0.55, r * 0.9, r * 1.1, r * 0.12)
        ctx.set_source_rgb(*WHITE)
        ctx.fill_preserve()
        outline(ctx, max(1.5, r * 0.09))


def open_icon(ctx, cx, cy, r):
    rrect(ctx, cx - r * 0.75, cy - r * 0.45, r * 1.1, r * 1.1, r * 0.12)
    outline(ctx, max(2, r * 0.14), WHITE)
    arrow(ctx, cx + r * 0.25, cy - r * 0.2, r * 0.6, "up", COLOURS["green"])


def stats(ctx, cx, cy, r):
    for i, hgt in enumerate((0.5, 0.9, 1.3)):
        x = cx - r * 0.7 + i * r * 0.5
        rrect(ctx, x, cy + r * 0.7 - r * hgt, r * 0.38, r * hgt, r * 0.06)
        fill_shaded(ctx, [COLOURS["green"], COLOURS["blue"], COLOURS["red"]][i], cy - r, cy + r)
        outline(ctx, max(1.5, r * 0.06))


def qrcode(ctx, cx, cy, r):
    from paint import rng
    rand = rng("qr")
    s = r * 1.7
    x0, y0 = cx - s / 2, cy - s / 2
    ctx.rectangle(x0, y0, s, s)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    n = 21
    c = s / n
    ctx.set_source_rgb(0.1, 0.1, 0.1)
    for yy in range(n):
        for xx in range(n):
            corner = (xx < 7 and yy < 7) or (xx > 13 and yy < 7) or (xx < 7 and yy > 13)
            if corner:
                dx, dy = xx % 14 if xx > 13 else xx, yy % 14 if yy > 13 else yy
                dx, dy = (xx - 14 if xx > 13 else xx), (yy - 14 if yy > 13 else yy)
                on = dx in (0, 6) or dy in (0, 6) or (2 <= dx <= 4 and 2 <= dy <= 4)
            else:
                on = rand.random() < 0.45
            if on:
                ctx.rectangle(x0 + xx * c, y0 + yy * c, c + 0.3, c + 0.3)
    ctx.fill()


def frame_corners(ctx, cx, cy, r):
    s = r * 0.95
    for sx in (-1, 1):
        for sy in (-1, 1):
            ctx.move_to(cx + sx * s, cy + sy * s * 0.4)
            ctx.line_to(cx + sx * s, cy + sy * s)
            ctx.line_to(cx + sx * s * 0.4, cy + sy * s)
    outline(ctx, max(2, r * 0.12), COLOURS["green"])


def dot(ctx, cx, cy, r, lit=True):
    ball(ctx, cx, cy, r * 0.5, GOLD if lit else (0.55, 0.5, 0.45))


def onekey(ctx, cx, cy, r):
    ball(ctx, cx, cy, r * 0.9, COLOURS["orange"])
    bolt(ctx, cx - r * 0.15, cy, r * 0.6)
    plus(ctx, cx + r * 0.45, cy - r * 0.45, r * 0.3)


def diamond_pile(ctx, cx, cy, r):
    for dx, dy, s in ((-0.45, 0.3, 0.45), (0.45, 0.3, 0.45), (0, 0.35, 0.4), (0, -0.15, 0.6)):
        diamond(ctx, cx + r * dx, cy + r * dy, r * s)


def coins(ctx, cx, cy, r):
    for i in range(4):
        ellipse(ctx, cx - r * 0.2, cy + r * 0.6 - i * r * 0.22, r * 0.55, r * 0.2)
        ctx.set_source_rgb(*darker(GOLD, 0.1))
        ctx.fill_preserve()
        outline(ctx, max(1.5, r * 0.06))
    coin(ctx, cx + r * 0.35, cy - r * 0.1, r * 0.55)


def card(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(0.15)
    rrect(ctx, -r * 0.55, -r * 0.8, r * 1.1, r * 1.6, r * 0.12)
    fill_shaded(ctx, COLOURS["purple"], -r, r)
    outline(ctx, max(1.5, r * 0.08))
    rrect(ctx, -r * 0.4, -r * 0.62, r * 0.8, r * 1.0, r * 0.08)
    ctx.set_source_rgb(*PARCHMENT)
    ctx.fill()
    star(ctx, 0, -r * 0.12, r * 0.3)
    ctx.restore()


def gift(ctx, cx, cy, r, base=COLOURS["red"], ribbon=GOLD):
    rrect(ctx, cx - r * 0.8, cy - r * 0.2, r * 1.6, r * 1.0, r * 0.08)
    fill_shaded(ctx, base, cy - r * 0.2, cy + r * 0.8)
    outline(ctx, max(1.5, r * 0.07))
    rrect(ctx, cx - r * 0.9, cy - r * 0.5, r * 1.8, r * 0.38, r * 0.08)
    fill_shaded(ctx, lighter(base, 0.15), cy - r * 0.5, cy - r * 0.12)
    outline(ctx, max(1.5, r * 0.07))
    ctx.rectangle(cx - r * 0.12, cy - r * 0.5, r * 0.24, r * 1.3)
    ctx.set_source_rgb(*ribbon)
    ctx.fill_preserve()
    outline(ctx, max(1, r * 0.04))
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * r * 0.3, cy - r * 0.68, r * 0.3, r * 0.17)
        ctx.set_source_rgb(*ribbon)
        ctx.fill_preserve()
        outline(ctx, max(1.5, r * 0.06))


def up_soul(ctx, cx, cy, r):
    soul(ctx, cx - r * 0.1, cy + r * 0.1, r * 0.8)
    arrow(ctx, cx + r * 0.55, cy - r * 0.45, r * 0.4, "up", COLOURS["green"])


def people(ctx, cx, cy, r):
    for dx, c in ((-0.35, COLOURS["blue"]), (0.35, COLOURS["green"]), (0, COLOURS["orange"])):
        ellipse(ctx, cx + r * dx, cy + r * 0.55, r * 0.38, r * 0.3)
        fill_shaded(ctx, c, cy + r * 0.25, cy + r * 0.85)
        outline(ctx, max(1.5, r * 0.06))
        ball(ctx, cx + r * dx, cy - r * (0.05 if dx == 0 else -0.05), r * 0.25, (1.0, 0.82, 0.66))


def circle_ring(ctx, cx, cy, r):
    for k, c in ((0.85, COLOURS["green"]), (0.55, GOLD), (0.25, COLOURS["red"])):
        circle(ctx, cx, cy, r * k)
        fill_shaded(ctx, c, cy - r, cy + r)
        outline(ctx, max(1.5, r * 0.06))


def hourglass(ctx, cx, cy, r):
    polygon(ctx, [(cx - r * 0.55, cy - r * 0.8), (cx + r * 0.55, cy - r * 0.8), (cx + r * 0.08, cy),
                  (cx + r * 0.55, cy + r * 0.8), (cx - r * 0.55, cy + r * 0.8), (cx - r * 0.08, cy)])
    ctx.set_source_rgb(0.85, 0.95, 1.0)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.07))
    polygon(ctx, [(cx - r * 0.35, cy + r * 0.75), (cx + r * 0.35, cy + r * 0.75), (cx, cy + r * 0.35)])
    ctx.set_source_rgb(*GOLD)
    ctx.fill()
    for y in (-0.85, 0.85):
        rrect(ctx, cx - r * 0.7, cy + r * y - r * 0.08, r * 1.4, r * 0.16, r * 0.05)
        ctx.set_source_rgb(*WOOD)
        ctx.fill_preserve()
        outline(ctx, max(1, r * 0.05))


def cursor(ctx, cx, cy, r):
    polygon(ctx, [(cx - r * 0.4, cy - r * 0.8), (cx + r * 0.55, cy + r * 0.15), (cx + r * 0.08, cy + r * 0.2),
                  (cx + r * 0.35, cy + r * 0.75), (cx + r * 0.1, cy + r * 0.85), (cx - r * 0.15, cy + r * 0.3),
                  (cx - r * 0.45, cy + r * 0.55)])
    ctx.set_source_rgb(*WHITE)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))


def clover(ctx, cx, cy, r):
    g = (0.3, 0.75, 0.3)
    for a in range(4):
        ang = a * math.pi / 2 + math.pi / 4
        ball(ctx, cx + math.cos(ang) * r * 0.38, cy + math.sin(ang) * r * 0.38 - r * 0.1, r * 0.33, g)
    ctx.move_to(cx, cy); ctx.curve_to(cx + r * 0.1, cy + r * 0.5, cx + r * 0.3, cy + r * 0.7, cx + r * 0.45, cy + r * 0.85)
    outline(ctx, max(2, r * 0.1), darker(g, 0.3))


def magnet(ctx, cx, cy, r):
    ctx.set_line_cap(0)
    ctx.arc(cx, cy - r * 0.05, r * 0.55, 0, math.pi)
    ctx.set_line_width(r * 0.5)
    ctx.set_source_rgb(*INK)
    ctx.stroke_preserve()
    ctx.set_line_width(r * 0.36)
    ctx.set_source_rgb(*RED)
    ctx.stroke()
    ctx.set_line_cap(1)
    for sx in (-1, 1):
        ctx.rectangle(cx + sx * r * 0.55 - r * 0.18, cy - r * 0.75, r * 0.36, r * 0.7)
        ctx.set_source_rgb(*darker(RED, 0.1))
        ctx.fill_preserve()
        outline(ctx, max(1.5, r * 0.07))
        ctx.rectangle(cx + sx * r * 0.55 - r * 0.18, cy - r * 0.85, r * 0.36, r * 0.25)
        ctx.set_source_rgb(0.85, 0.85, 0.9)
        ctx.fill_preserve()
        outline(ctx, max(1.5, r * 0.07))


def moon(ctx, cx, cy, r):
    circle(ctx, cx, cy, r * 0.8)
    circle(ctx, cx + r * 0.35, cy - r * 0.25, r * 0.65)
    ctx.set_fill_rule(1)
    ctx.set_source_rgb(*COLOURS["purple"])
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    ctx.set_fill_rule(0)
    star(ctx, cx + r * 0.45, cy + r * 0.35, r * 0.25)


def fist(ctx, cx, cy, r):
    rrect(ctx, cx - r * 0.6, cy - r * 0.45, r * 1.2, r * 0.95, r * 0.3)
    fill_shaded(ctx, (1.0, 0.8, 0.6), cy - r * 0.5, cy + r * 0.5)
    outline(ctx, max(1.5, r * 0.08))
    for i in range(3):
        ctx.move_to(cx - r * 0.3 + i * r * 0.3, cy - r * 0.45)
        ctx.line_to(cx - r * 0.3 + i * r * 0.3, cy - r * 0.05)
    outline(ctx, max(1, r * 0.06))
    for i in range(3):
        ctx.move_to(cx - r * 0.7 + i * r * 0.2, cy - r * 0.9 + i * r * 0.05)
        ctx.line_to(cx - r * 0.5 + i * r * 0.2, cy - r * 0.6)
    outline(ctx, max(2, r * 0.08), GOLD)


def battery(ctx, cx, cy, r):
    rrect(ctx, cx - r * 0.45, cy - r * 0.7, r * 0.9, r * 1.5, r * 0.12)
    ctx.set_source_rgb(0.95, 0.95, 0.95)
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.08))
    ctx.rectangle(cx - r * 0.18, cy - r * 0.85, r * 0.36, r * 0.15)
    ctx.set_source_rgb(*INK)
    ctx.fill()
    rrect(ctx, cx - r * 0.32, cy - r * 0.1, r * 0.64, r * 0.78, r * 0.06)
    ctx.set_source_rgb(*COLOURS["green"])
    ctx.fill()
    bolt(ctx, cx, cy - r * 0.05, r * 0.45)


def reload(ctx, cx, cy, r):
    ctx.arc(cx, cy, r * 0.6, -math.pi * 0.2, math.pi * 1.4)
    outline(ctx, r * 0.32)
    ctx.arc(cx, cy, r * 0.6, -math.pi * 0.2, math.pi * 1.4)
    outline(ctx, r * 0.18, COLOURS["cyan"])
    a = -math.pi * 0.2
    x, y = cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6
    polygon(ctx, [(x - r * 0.3, y - r * 0.05), (x + r * 0.3, y - r * 0.1), (x + r * 0.05, y + r * 0.35)])
    ctx.set_source_rgb(*COLOURS["cyan"])
    ctx.fill_preserve()
    outline(ctx, max(1.5, r * 0.06))


SKILL_ICONS = ["cursor_storm", "bolt", "clover", "magnet", "coins", "moon", "fist", "battery", "reload"]


def skill_icon(ctx, index, cx, cy, r):
    kind = SKILL_ICONS[(index - 1) % len(SKILL_ICONS)]
    if kind == "cursor_storm":
        for dx, dy, s in ((-0.35, -0.3, 0.5), (0.3, -0.25, 0.45), (0, 0.25, 0.6)):
            cursor(ctx, cx + r * dx, cy + r * dy, r * s)
    else:
        ICONS[kind](ctx, cx, cy, r * 0.85)


ICONS = {
    "coin": coin, "diamond": diamond, "soul": soul, "star": star,
    "star_dim": lambda c, x, y, r: star(c, x, y, r, False), "lock": lock, "key": key, "exclaim": exclaim,
    "clock": clock, "skull": skull, "heart": heart,
    "arrow_right": lambda c, x, y, r: arrow(c, x, y, r, "right"), "arrow_up": lambda c, x, y, r: arrow(c, x, y, r, "up"),
    "arrow_down": lambda c, x, y, r: arrow(c, x, y, r, "down"),
    "swipe_left": lambda c, x, y, r: swipe(c, x, y, r, "left"), "swipe_right": lambda c, x, y, r: swipe(c, x, y, r, "right"),
    "streak": streak, "chest": chest, "chest_wings": lambda c, x, y, r: chest(c, x, y, r, True),
    "red_bag": red_bag, "red_bag_open": lambda c, x, y, r: red_bag(c, x, y, r, True), "pickaxe": pickaxe,
    "qrcode": qrcode, "frame_corners": frame_corners, "sword": sword, "bolt": bolt, "shield": shield, "helmet": helmet,
    "ring": ring, "gear": gear, "book": book, "trophy": trophy, "message": message, "share": share,
    "coinplus": coinplus, "handbook_more": question, "question": question,
    "sound_on": lambda c, x, y, r: speaker(c, x, y, r, True), "sound_off": lambda c, x, y, r: speaker(c, x, y, r, False),
    "close": close, "copy": copy, "open": open_icon, "stats": stats, "dot": dot,
    "dot_dim": lambda c, x, y, r: dot(c, x, y, r, False), "onekey": onekey, "diamond_pile": diamond_pile,
    "coins": coins, "card": card, "gift": gift, "up_soul": up_soul, "people": people, "circle_ring": circle_ring,
    "hourglass": hourglass, "cursor": cursor, "clover": clover, "magnet": magnet, "moon": moon, "fist": fist,
    "battery": battery, "reload": reload, "plus": plus,
}


def icon(ctx, name, cx, cy, r):
    ICONS[name](ctx, cx, cy, r)
