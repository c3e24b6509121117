"""One drawing function per picture kind of the catalogue."""
import math

from PIL import Image

import creatures
import icons
from paint import (INK, GOLD, WHITE, PARCHMENT, WOOD, STONE, COLOURS, Canvas, rng, hsv, lighter, darker, mix,
                   grey_of, circle, ellipse, highlight, outline, polygon, rrect, star_path, vgrad, rgrad,
                   fill_shaded, ball, text)

THEMES = {
    # sky top, sky bottom, far hills, near ground, accent
    "meadow": ((0.45, 0.72, 0.98), (0.82, 0.93, 1.0), (0.45, 0.7, 0.4), (0.36, 0.66, 0.25), (1.0, 0.9, 0.3)),
    "woods": ((0.35, 0.6, 0.75), (0.75, 0.88, 0.85), (0.2, 0.45, 0.3), (0.28, 0.5, 0.22), (0.55, 0.35, 0.2)),
    "marsh": ((0.45, 0.55, 0.5), (0.75, 0.8, 0.7), (0.35, 0.45, 0.3), (0.35, 0.42, 0.25), (0.4, 0.6, 0.55)),
    "hills": ((0.95, 0.65, 0.4), (1.0, 0.88, 0.65), (0.7, 0.55, 0.35), (0.75, 0.6, 0.32), (0.9, 0.4, 0.2)),
    "catacombs": ((0.18, 0.16, 0.22), (0.38, 0.33, 0.4), (0.3, 0.28, 0.32), (0.42, 0.38, 0.36), (0.9, 0.6, 0.2)),
    "ember": ((0.35, 0.1, 0.08), (0.95, 0.45, 0.15), (0.3, 0.15, 0.12), (0.35, 0.2, 0.15), (1.0, 0.55, 0.1)),
    "frost": ((0.55, 0.75, 0.95), (0.9, 0.96, 1.0), (0.75, 0.85, 0.95), (0.92, 0.96, 1.0), (0.6, 0.85, 1.0)),
    "clockwork": ((0.5, 0.45, 0.35), (0.85, 0.75, 0.55), (0.55, 0.45, 0.3), (0.6, 0.5, 0.35), (0.9, 0.75, 0.3)),
    "storm": ((0.2, 0.25, 0.38), (0.5, 0.55, 0.65), (0.3, 0.35, 0.45), (0.35, 0.4, 0.42), (1.0, 0.95, 0.5)),
    "shadow": ((0.1, 0.05, 0.18), (0.35, 0.2, 0.45), (0.2, 0.1, 0.3), (0.25, 0.15, 0.32), (0.75, 0.4, 1.0)),
    "starfall": ((0.05, 0.05, 0.2), (0.25, 0.2, 0.5), (0.15, 0.15, 0.35), (0.3, 0.25, 0.45), (1.0, 0.95, 0.6)),
}


def _hills(ctx, w, h, y, amp, colour, seed, n=5):
    r = rng("hills", seed, y)
    ctx.move_to(0, h)
    ctx.line_to(0, y)
    xs = [w * i / n for i in range(n + 1)]
    for i in range(n):
        x0, x1 = xs[i], xs[i + 1]
        ctx.curve_to(x0 + (x1 - x0) * 0.3, y - amp * r.random(), x0 + (x1 - x0) * 0.7, y - amp * r.random(), x1, y - amp * 0.3 * r.random())
    ctx.line_to(w, h)
    ctx.close_path()
    ctx.set_source(vgrad(y - amp, h, lighter(colour, 0.15), darker(colour, 0.2)))
    ctx.fill()


def _decor(ctx, theme, w, h, seed, ground_y, scale=1.0):
    r = rng("decor", seed)
    t = THEMES[theme]
    for _ in range(6):
        x = r.random() * w
        y = ground_y + r.random() * (h - ground_y) * 0.5
        s = (10 + r.random() * 14) * scale
        if theme in ("meadow", "woods", "marsh"):
            ctx.move_to(x, y)
            ctx.line_to(x, y - s * 3)
            outline(ctx, max(2, s * 0.4), WOOD if theme != "marsh" else (0.35, 0.3, 0.2))
            circle(ctx, x, y - s * 3.3, s * 1.5)
            fill_shaded(ctx, darker(t[2], 0.05), y - s * 5, y - s * 2)
            outline(ctx, 2)
        elif theme in ("frost",):
            polygon(ctx, [(x - s, y), (x, y - s * 3), (x + s, y)])
            ctx.set_source_rgb(0.95, 0.98, 1.0)
            ctx.fill_preserve()
            outline(ctx, 2, (0.5, 0.65, 0.8))
        elif theme in ("ember",):
            ellipse(ctx, x, y, s * 1.2, s * 0.4)
            ctx.set_source_rgb(1.0, 0.5, 0.1)
            ctx.fill()
        elif theme in ("clockwork",):
            icons.gear(ctx, x, y - s, s * 1.2, (0.8, 0.65, 0.35))
        elif theme in ("starfall", "shadow", "storm"):
            polygon(ctx, [(x - s * 0.6, y), (x - s * 0.2, y - s * 2.5), (x + s * 0.4, y - s * 1.8), (x + s * 0.7, y)])
            fill_shaded(ctx, t[4] if theme != "storm" else (0.6, 0.6, 0.7), y - s * 2.5, y)
            outline(ctx, 2)
        else:
            ellipse(ctx, x, y, s * 1.1, s * 0.7)
            fill_shaded(ctx, STONE, y - s, y + s)
            outline(ctx, 2)


def background(item):
    w, h = item["size"]
    theme = item["params"]["theme"]
    t = THEMES[theme]
    c = Canvas(w, h)
    ctx = c.ctx
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h * 0.7, t[0], t[1]))
    ctx.fill()
    # the light comes from the top left
    lit = theme not in ("catacombs", "shadow", "starfall")
    circle(ctx, w * 0.15, h * 0.16, h * 0.09)
    ctx.set_source_rgba(1, 1, 0.85, 0.95 if lit else 0.7)
    ctx.fill()
    if not lit:
        r = rng("stars", theme)
        for _ in range(60):
            circle(ctx, r.random() * w, r.random() * h * 0.55, 1 + r.random() * 1.5)
            ctx.set_source_rgba(1, 1, 0.9, 0.5 + r.random() * 0.5)
            ctx.fill()
    else:
        r = rng("clouds", theme)
        for _ in range(4):
            x, y = r.random() * w, h * (0.1 + r.random() * 0.25)
            for k in range(4):
                circle(ctx, x + k * 28, y + (k % 2) * 8, 26 + (k % 2) * 8)
            ctx.set_source_rgba(1, 1, 1, 0.7)
            ctx.fill()
    _hills(ctx, w, h, h * 0.55, h * 0.18, mix(t[2], t[1], 0.45), theme + "far")
    _hills(ctx, w, h, h * 0.68, h * 0.12, t[2], theme + "mid")
    _hills(ctx, w, h, h * 0.8, h * 0.06, t[3], theme + "near", 3)
    _decor(ctx, theme, w, h, theme + str(item["params"].get("index", 0)), h * 0.8)
    return c.image()


def zone(item, scale=1.0):
    w, h = item["size"]
    theme = item["params"]["theme"]
    t = THEMES[theme]
    c = Canvas(w, h)
    ctx = c.ctx
    cx, cy = w / 2, h * 0.58
    # an island of ground: the stage the monster stands on
    ellipse(ctx, cx, cy + h * 0.12, w * 0.47, h * 0.3)
    fill_shaded(ctx, darker(t[3], 0.45), cy, cy + h * 0.4)
    outline(ctx, max(2, 3 * scale))
    ellipse(ctx, cx, cy, w * 0.48, h * 0.3)
    ctx.set_source(rgrad(cx, cy, w * 0.48, lighter(t[3], 0.3), darker(t[3], 0.1)))
    ctx.fill_preserve()
    outline(ctx, max(2, 3 * scale))
    ctx.save()
    ellipse(ctx, cx, cy, w * 0.48, h * 0.3)
    ctx.clip()
    # The five zones of a block share their template's picture.
    seed = item["params"].get("seed", item["name"])
    r = rng("zone", seed)
    for _ in range(14):
        ellipse(ctx, cx + (r.random() - 0.5) * w * 0.8, cy + (r.random() - 0.5) * h * 0.45, w * 0.03, h * 0.015)
        ctx.set_source_rgba(*darker(t[3], 0.25), 0.5)
        ctx.fill()
    ctx.restore()
    _decor(ctx, theme, w * 0.28, h * 0.7, seed + "L", h * 0.42, scale)
    ctx.save()
    ctx.translate(w * 0.72, 0)
    _decor(ctx, theme, w * 0.28, h * 0.7, seed + "R", h * 0.42, scale)
    ctx.restore()
    return c.image()


def zone_mini(item):
    w, h = item["size"]
    theme = item["params"]["theme"]
    big = background({"size": [w * 3, h * 3], "params": {"theme": theme, "index": item["params"]["index"]}})
    big = big.resize((w, h), Image.LANCZOS)
    c = Canvas(w, h)
    ctx = c.ctx
    base = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    mask = Canvas(w, h)
    rrect(mask.ctx, 3, 3, w - 6, h - 6, 10)
    mask.ctx.set_source_rgb(1, 1, 1)
    mask.ctx.fill()
    base.paste(big, (0, 0), mask.image())
    rrect(ctx, 3, 3, w - 6, h - 6, 10)
    outline(ctx, 4, INK)
    rrect(ctx, 5, 5, w - 10, h - 10, 8)
    outline(ctx, 1.5, WHITE, 0.6)
    return Image.alpha_composite(base, c.image())


def panel(item):
    w, h = item["size"]
    style = item["params"].get("style", "parchment")
    c = Canvas(w, h)
    ctx = c.ctx
    base = {"parchment": PARCHMENT, "wood": WOOD, "dark": (0.22, 0.17, 0.24), "gold": mix(PARCHMENT, GOLD, 0.5),
            "grey": (0.72, 0.72, 0.72), "field": (1.0, 0.98, 0.93), "stone": STONE}[style]
    rad = min(w, h) * (0.18 if style != "field" else 0.3)
    rad = min(rad, 28)
    b = 3 if min(w, h) < 80 else 4
    rrect(ctx, b, b, w - 2 * b, h - 2 * b, rad)
    if style == "field":
        ctx.set_source(vgrad(0, h, darker(base, 0.08), base))
    else:
        ctx.set_source(vgrad(0, h, lighter(base, 0.25), darker(base, 0.12)))
    ctx.fill_preserve()
    outline(ctx, b * 1.6 if style != "gold" else b * 2, INK if style != "gold" else darker(GOLD, 0.45))
    if style == "wood":
        ctx.save()
        rrect(ctx, b, b, w - 2 * b, h - 2 * b, rad)
        ctx.clip()
        r = rng("grain", item["name"])
        for i in range(max(2, int(h / 14))):
            y = (i + 0.5) * h / max(2, int(h / 14)) + r.random() * 4
            ctx.move_to(0, y)
            ctx.curve_to(w * 0.3, y + r.random() * 6 - 3, w * 0.6, y + r.random() * 6 - 3, w, y)
            outline(ctx, 1.5, darker(WOOD, 0.25), 0.45)
        ctx.restore()
        for x, y in ((b * 4, b * 4), (w - b * 4, b * 4), (b * 4, h - b * 4), (w - b * 4, h - b * 4)):
            if w > 60 and h > 40:
                ball(ctx, x, y, min(5, h / 10), GOLD, 1.5)
    if style in ("parchment", "gold", "grey") and min(w, h) > 60:
        rrect(ctx, b * 3.2, b * 3.2, w - 6.4 * b, h - 6.4 * b, max(2, rad - b * 2))
        outline(ctx, 2, darker(base, 0.3), 0.6)
    if style in ("parchment", "gold") and min(w, h) >= 200:
        # gilt corner pieces mark the big popups
        k = min(w, h) * 0.09
        for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            x = b * 3.2 + (w - 6.4 * b) * sx
            y = b * 3.2 + (h - 6.4 * b) * sy
            dx, dy = (1 if sx == 0 else -1), (1 if sy == 0 else -1)
            polygon(ctx, [(x, y), (x + dx * k * 1.6, y), (x + dx * k * 0.5, y + dy * k * 0.5), (x, y + dy * k * 1.6)])
            ctx.set_source(vgrad(y - k, y + k, lighter(GOLD, 0.3), darker(GOLD, 0.2)))
            ctx.fill_preserve()
            outline(ctx, 2, darker(GOLD, 0.5))
    if style == "dark":
        rrect(ctx, b * 2.5, b * 2.5, w - 5 * b, h - 5 * b, max(2, rad - b))
        outline(ctx, 1.5, GOLD, 0.6)
    # upper-left shine along the top edge
    rrect(ctx, b * 2.2, b * 2.2, w - 4.4 * b, min(h * 0.18, 24), max(2, rad - b))
    ctx.set_source_rgba(1, 1, 1, 0.18 if style != "field" else 0.0)
    ctx.fill()
    return c.image()


def banner(item):
    """A title sign over the top edge of a form panel. The sign fills only the top
    "band" pixels; the rest stays clear, so a picture centred low on the panel
    still caps its edge without hiding what lies under it."""
    w, h = item["size"]
    band = min(h, item["params"].get("band", h))
    c = Canvas(w, h)
    ctx = c.ctx
    # ribbon tails behind the sign
    red = COLOURS["red"]
    for side in (0, 1):
        x0 = 4 if side == 0 else w - 4
        d = 1 if side == 0 else -1
        pts = [(x0, band * 0.3), (x0 + d * w * 0.16, band * 0.3), (x0 + d * w * 0.16, band * 0.82),
               (x0, band * 0.82), (x0 + d * w * 0.05, band * 0.56)]
        polygon(ctx, pts)
        fill_shaded(ctx, red, band * 0.3, band * 0.82)
        outline(ctx, 4)
    inset = int(w * 0.09)
    sign_h = int(band * 0.9)
    sign = panel({"name": item["name"], "size": [w - 2 * inset, sign_h], "params": {"style": "wood"}})
    img = c.image()
    img.alpha_composite(sign, (inset, int(band * 0.04)))
    c2 = Canvas(w, h)
    text(c2.ctx, item["params"]["caption"], w / 2, band * 0.04 + sign_h / 2, sign_h * 0.42, GOLD, INK,
         max_w=(w - 2 * inset) * 0.8)
    img.alpha_composite(c2.image())
    return img


def slot(item):
    w, h = item["size"]
    style = item["params"].get("style", "parchment")
    base = {"parchment": PARCHMENT, "gold": mix(PARCHMENT, GOLD, 0.6), "stone": STONE}[style]
    c = Canvas(w, h)
    ctx = c.ctx
    rrect(ctx, 3, 3, w - 6, h - 6, min(w, h) * 0.2)
    ctx.set_source(vgrad(0, h, darker(base, 0.15), lighter(base, 0.2)))
    ctx.fill_preserve()
    outline(ctx, 5 if style == "gold" else 4, darker(GOLD, 0.4) if style == "gold" else INK)
    rrect(ctx, 8, 8, w - 16, h - 16, min(w, h) * 0.14)
    outline(ctx, 2, WHITE, 0.4)
    if style == "stone":
        ctx.move_to(w * 0.2, h * 0.3); ctx.line_to(w * 0.35, h * 0.45); ctx.line_to(w * 0.3, h * 0.6)
        outline(ctx, 2, darker(STONE, 0.3))
    return c.image()


def ring(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    if item["name"].startswith("sel_mask"):
        rrect(ctx, 2, 2, w - 4, h - 4, w * 0.2)
        ctx.set_source(rgrad(w / 2, h / 2, w * 0.6, (1, 1, 1), (1, 1, 0.8), 0.2, 0.6))
        ctx.fill_preserve()
        outline(ctx, 5, WHITE, 0.95)
    else:
        # white so the game can tint it with the rarity colour
        rrect(ctx, 4, 4, w - 8, h - 8, w * 0.2)
        outline(ctx, 8, (1, 1, 1))
        rrect(ctx, 4, 4, w - 8, h - 8, w * 0.2)
        outline(ctx, 2, (0.6, 0.6, 0.6))
    return c.image()


def bar(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    if item["params"]["part"] == "frame":
        rrect(ctx, 2, 2, w - 4, h - 4, h / 2 - 2)
        ctx.set_source(vgrad(0, h, (0.2, 0.15, 0.12), (0.35, 0.28, 0.22)))
        ctx.fill_preserve()
        outline(ctx, 4)
        rrect(ctx, 4, 4, w - 8, h - 8, h / 2 - 4)
        outline(ctx, 2, GOLD, 0.8)
    else:
        col = COLOURS[item["params"]["colour"]]
        rrect(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
        ctx.set_source(vgrad(0, h, lighter(col, 0.45), darker(col, 0.2)))
        ctx.fill()
        rrect(ctx, 4, 3, w - 8, h * 0.3, h * 0.15)
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
    return c.image()


def button(item):
    w, h = item["size"]
    p = item["params"]
    state = p.get("state", "normal")
    base = COLOURS[p.get("colour", "green")]
    if state == "disabled":
        base = grey_of(base)
    if state == "pressed":
        base = darker(base, 0.18)
    c = Canvas(w, h)
    ctx = c.ctx
    round_ = p.get("shape") == "round"
    pad = 3
    drop = 0 if state == "pressed" else max(3, h * 0.07)
    dy = max(3, h * 0.07) if state == "pressed" else 0
    bw, bh = w - 2 * pad, h - 2 * pad - max(3, h * 0.07)
    if round_:
        rad = min(bw, bh) / 2
        shape = lambda y: ellipse(ctx, w / 2, pad + y + bh / 2, bw / 2, bh / 2)
    else:
        rad = min(bh * 0.35, 18)
        shape = lambda y: rrect(ctx, pad, pad + y, bw, bh, rad)
    if drop:
        shape(dy + drop)
        ctx.set_source_rgb(*darker(base, 0.45))
        ctx.fill_preserve()
        outline(ctx, 3)
    shape(dy)
    ctx.set_source(vgrad(pad + dy, pad + dy + bh, lighter(base, 0.35 if state != "pressed" else 0.1), darker(base, 0.1)))
    ctx.fill_preserve()
    outline(ctx, 3.5 if state != "selected" else 5, INK if state != "selected" else darker(GOLD, 0.3))
    if state != "pressed" and state != "disabled":
        if round_:
            highlight(ctx, w * 0.38, pad + dy + bh * 0.28, bw * 0.22, bh * 0.12, 0.45)
        else:
            rrect(ctx, pad + 6, pad + dy + 4, bw - 12, bh * 0.32, rad * 0.6)
            ctx.set_source_rgba(1, 1, 1, 0.3)
            ctx.fill()
    if state == "selected":
        shape(dy)
        outline(ctx, 2, (1, 1, 0.8))
    ic = p.get("icon")
    if ic:
        r = min(bw, bh) * 0.34
        ctx.save()
        icons.icon(ctx, ic, w / 2, pad + dy + bh / 2, r)
        ctx.restore()
        if state == "disabled":
            shape(dy)
            ctx.set_source_rgba(0.6, 0.6, 0.6, 0.45)
            ctx.fill()
    return c.image()


def check(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    rrect(ctx, 6, 6, w - 12, h - 12, 10)
    ctx.set_source(vgrad(0, h, (1, 1, 0.95), (0.85, 0.8, 0.7)))
    ctx.fill_preserve()
    outline(ctx, 4)
    if item["params"]["state"] == "on":
        ctx.move_to(w * 0.25, h * 0.5); ctx.line_to(w * 0.45, h * 0.72); ctx.line_to(w * 0.8, h * 0.25)
        outline(ctx, w * 0.16)
        ctx.move_to(w * 0.25, h * 0.5); ctx.line_to(w * 0.45, h * 0.72); ctx.line_to(w * 0.8, h * 0.25)
        outline(ctx, w * 0.09, COLOURS["green"])
    return c.image()


def line(item):
    # A white rule with rounded ends that the code tints: underlines and
    # strike-throughs.
    w, h = item["size"]
    c = Canvas(w, h)
    c.ctx.set_source_rgba(1, 1, 1, 1)
    c.ctx.set_line_width(h)
    c.ctx.move_to(h / 2, h / 2)
    c.ctx.line_to(w - h / 2, h / 2)
    c.ctx.stroke()
    return c.image()


def swatch(item):
    w, h = item["size"]
    c = Canvas(w, h)
    col = tuple(v / 255 for v in item["params"]["colour"])
    ball(c.ctx, w / 2, h / 2, w * 0.42, col, 3.5)
    highlight(c.ctx, w * 0.38, h * 0.35, w * 0.12, h * 0.07, 0.6)
    return c.image()


def icon_picture(item):
    w, h = item["size"]
    c = Canvas(w, h)
    r = min(w, h) * 0.44
    icons.icon(c.ctx, item["params"]["icon"], w / 2, h / 2, r)
    return c.image()


def shadow(item):
    """A soft ellipse; with "ground" it is that high and lies at the bottom of the
    picture, so a picture centred above the ground puts it under the feet."""
    w, h = item["size"]
    e = item["params"].get("ground", h)
    c = Canvas(w, h)
    ctx = c.ctx
    ctx.save()
    ctx.translate(w / 2, h - e / 2)
    ctx.scale(w / 2, e / 2)
    g = rgrad(0, 0, 1, (0, 0, 0), (0, 0, 0), 0.5, 0.0)
    g = __import__("cairo").RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.5)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    circle(ctx, 0, 0, 1)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()
    return c.image()


def card_frame(ctx, w, h, gold, boss):
    edge = darker(GOLD, 0.35) if gold else INK
    rrect(ctx, 4, 4, w - 8, h - 8, 14)
    ctx.set_source(vgrad(0, h, lighter(GOLD, 0.2) if gold else (0.55, 0.42, 0.7), darker(GOLD, 0.2) if gold else (0.3, 0.2, 0.45)))
    ctx.fill_preserve()
    outline(ctx, 6, edge)
    rrect(ctx, 14, 14, w - 28, h - 60, 8)
    ctx.set_source(vgrad(14, h - 46, (0.85, 0.92, 1.0), (0.55, 0.7, 0.5) if not boss else (0.85, 0.55, 0.45)))
    ctx.fill_preserve()
    outline(ctx, 3, edge)


def compose_monster(parts, scale):
    """Puts the bone pictures together in their set-up pose (centre x, feet at the bottom)."""
    top = max(y + im.size[1] / 2 for _, im, _, y in parts)
    half = max(abs(x) + im.size[0] / 2 for _, im, x, _ in parts)
    W, H = int(half * 2 + 4), int(top + 4)
    out = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    for _, im, x, y in parts:
        out.alpha_composite(im, (int(W / 2 + x - im.size[0] / 2), int(H - y - im.size[1] / 2)))
    if scale != 1.0:
        out = out.resize((max(1, int(W * scale)), max(1, int(H * scale))), Image.LANCZOS)
    return out


def card(item):
    w, h = item["size"]
    p = item["params"]
    c = Canvas(w, h)
    card_frame(c.ctx, w, h, p["gold"], p["boss"])
    ctx = c.ctx
    rrect(ctx, 24, h - 40, w - 48, 22, 8)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.fill()
    base = c.image()
    _, parts = creatures.monster_parts(p["monster"], p["boss"], p.get("index"))
    mon = compose_monster(parts, 1.0)
    k = min((w - 40) / mon.size[0], (h - 80) / mon.size[1])
    mon = mon.resize((max(1, int(mon.size[0] * k)), max(1, int(mon.size[1] * k))), Image.LANCZOS)
    base.alpha_composite(mon, (int((w - mon.size[0]) / 2), int(h - 50 - mon.size[1])))
    if p["gold"]:
        over = Canvas(w, h)
        for sx, sy in ((0.2, 0.15), (0.82, 0.2), (0.78, 0.62)):
            star_path(over.ctx, w * sx, h * sy, 10, 4, 4)
            over.ctx.set_source_rgb(1, 1, 0.8)
            over.ctx.fill()
        icons.skull(over.ctx, w / 2, h - 29, 12)
        base.alpha_composite(over.image())
    return base


def card_back(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    rrect(ctx, 4, 4, w - 8, h - 8, 14)
    ctx.set_source(vgrad(0, h, (0.45, 0.3, 0.65), (0.22, 0.12, 0.35)))
    ctx.fill_preserve()
    outline(ctx, 6)
    rrect(ctx, 16, 16, w - 32, h - 32, 10)
    outline(ctx, 3, GOLD)
    if item["name"].startswith("default"):
        icons.question(ctx, w / 2, h / 2, w * 0.3)
    else:
        star_path(ctx, w / 2, h / 2, w * 0.3, w * 0.12)
        ctx.set_source_rgb(*GOLD)
        ctx.fill_preserve()
        outline(ctx, 3)
    return c.image()


def portrait(item):
    w, h = item["size"]
    p = item["params"]
    return creatures.portrait(w, h, p["seed"], p.get("gilded", False), "hero", p.get("index"))


def ancient(item):
    w, h = item["size"]
    return creatures.portrait(w, h, item["params"]["seed"], False, "ancient", item["params"].get("index"))


def figure(item):
    w, h = item["size"]
    return creatures.figure(w, h, item["params"]["seed"])


UPGRADE_ICONS = {
    "upgradeClickPercent": "cursor", "upgradeClickDpsPercent": "cursor", "upgradeCriticalChance": "clover",
    "upgradeCriticalDamage": "fist", "upgradeEveryonePercent": "people", "upgradeGoldFoundPercent": "coins",
    "upgradeHeroPercent": "sword", "ascension": "up_soul", "unlockSkill": None,
    "upgradeFlyBoxFoundPercent": "chest_wings", "upgradeGetFlyBox": "chest_wings", "upgradeGoldFlyBoxPercent": "chest_wings",
    "upgradeGetRandomBox": "gift", "upgradeRandomBoxFoundPercent": "gift", "upgradeGoldRandomBoxPercent": "gift",
}
SKILL_BY_NAME = {n: i + 1 for i, n in enumerate(["Clickstorm", "Powersurge", "Lucky Strikes", "Metal Detector", "Golden Clicks",
                                                 "The Dark Ritual", "Super Clicks", "Energize", "Reload"])}


def _tile(ctx, w, h, colour):
    rrect(ctx, 3, 3, w - 6, h - 6, w * 0.2)
    ctx.set_source(vgrad(0, h, lighter(colour, 0.35), darker(colour, 0.15)))
    ctx.fill_preserve()
    outline(ctx, 3.5)
    rrect(ctx, 6, 6, w - 12, h * 0.3, w * 0.12)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()


def upgrade(item):
    w, h = item["size"]
    p = item["params"]
    c = Canvas(w, h)
    ctx = c.ctx
    fn = p["function"]
    colour = {"upgradeHeroPercent": COLOURS["orange"], "unlockSkill": COLOURS["purple"], "ascension": COLOURS["purple"]}.get(
        fn, COLOURS["blue"] if "Box" in fn else COLOURS["green"])
    _tile(ctx, w, h, colour)
    if fn == "unlockSkill" and p["key"] in SKILL_BY_NAME:
        icons.skill_icon(ctx, SKILL_BY_NAME[p["key"]], w / 2, h / 2, w * 0.36)
    else:
        if fn == "upgradeHeroPercent" and p.get("hero"):
            # the hero it boosts, with a sword
            ctx.save()
            rrect(ctx, 5, 5, w - 10, h - 10, w * 0.16)
            ctx.clip()
            creatures.draw_head(ctx, creatures.person_traits(p["hero"], p.get("hero_index")), w * 0.45, h * 0.56, w * 0.24)
            ctx.restore()
            icons.sword(ctx, w * 0.76, h * 0.74, w * 0.2)
        else:
            icons.icon(ctx, UPGRADE_ICONS.get(fn) or "star", w / 2, h / 2 + 2, w * 0.3)
        if fn.endswith("More") or p["key"].endswith("_more"):
            icons.plus(ctx, w * 0.78, h * 0.25, w * 0.13)
        if p["key"].endswith("_gold"):
            icons.coin(ctx, w * 0.78, h * 0.25, w * 0.13)
    return c.image()


ACHIEVEMENT_ICONS = {
    "gold": "coin", "highestFinishedZone": "arrow_up", "maxDps": "bolt", "mostClicksPerSecond": "cursor",
    "mostCritsPerSecond": "fist", "numWorldResets": "up_soul", "totalBossKills": "skull", "totalClicks": "cursor",
    "totalGold": "coins", "totalHeroLevels": "people", "totalKills": "sword", "totalUpgrades": "star",
    "treasureChestsKilled": "chest",
}
TIERS = [(0.75, 0.5, 0.3), (0.78, 0.8, 0.85), GOLD, (0.55, 0.9, 1.0), (0.8, 0.5, 1.0)]


def achievement(item):
    w, h = item["size"]
    p = item["params"]
    tail = p["key"].rsplit("_", 1)[-1]
    tier = (int(tail) - 1) % len(TIERS) if tail.isdigit() else 0
    c = Canvas(w, h)
    ctx = c.ctx
    col = TIERS[tier]
    polygon(ctx, [(w * 0.3, h * 0.62), (w * 0.2, h * 0.98), (w * 0.35, h * 0.9), (w * 0.45, h * 0.98), (w * 0.45, h * 0.62)])
    ctx.set_source_rgb(*COLOURS["red"])
    ctx.fill_preserve()
    outline(ctx, 2.5)
    polygon(ctx, [(w * 0.55, h * 0.62), (w * 0.55, h * 0.98), (w * 0.65, h * 0.9), (w * 0.8, h * 0.98), (w * 0.7, h * 0.62)])
    ctx.set_source_rgb(*COLOURS["blue"])
    ctx.fill_preserve()
    outline(ctx, 2.5)
    ball(ctx, w / 2, h * 0.43, w * 0.4, col, 3.5)
    circle(ctx, w / 2, h * 0.43, w * 0.3)
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()
    icons.icon(ctx, ACHIEVEMENT_ICONS.get(p["function"], "star"), w / 2, h * 0.43, w * 0.2)
    for i in range(tier + 1):
        star_path(ctx, w * (0.5 + (i - tier / 2) * 0.13), h * 0.1, w * 0.06, w * 0.025)
        ctx.set_source_rgb(1, 1, 0.7)
        ctx.fill_preserve()
        outline(ctx, 1)
    return c.image()


def relic(item):
    w, h = item["size"]
    c = Canvas(w, h)
    t = item["params"]["relic"]
    r = w * 0.42
    if t == "treasure":
        icons.chest(c.ctx, w / 2, h / 2 + 4, r)
        icons.coin(c.ctx, w * 0.72, h * 0.3, r * 0.3)
    elif t == "weapon":
        icons.sword(c.ctx, w / 2, h / 2, r)
    else:
        icons.icon(c.ctx, t, w / 2, h / 2, r)
    return c.image()


# Flags: simplified drawings of each country's flag.
def _stripes(ctx, w, h, cols, vertical=False):
    n = len(cols)
    for i, col in enumerate(cols):
        ctx.set_source_rgb(*[v / 255 for v in col])
        if vertical:
            ctx.rectangle(w * i / n, 0, w / n + 1, h)
        else:
            ctx.rectangle(0, h * i / n, w, h / n + 1)
        ctx.fill()


R, Wt, B, G, Y, K = (206, 17, 38), (255, 255, 255), (0, 56, 147), (0, 146, 70), (252, 209, 22), (0, 0, 0)
FLAGS = {
    "FRA": ("v", [(0, 85, 164), Wt, (239, 65, 53)]), "ITA": ("v", [G, Wt, R]), "GER": ("h", [K, (221, 0, 0), (255, 206, 0)]),
    "RUS": ("h", [Wt, (0, 57, 166), (213, 43, 30)]), "NED": ("h", [(174, 28, 40), Wt, (33, 70, 139)]),
    "HUN": ("h", [(205, 42, 62), Wt, (67, 111, 77)]), "INA": ("h", [R, Wt]), "POL": ("h", [Wt, (220, 20, 60)]),
    "THA": ("h", [R, Wt, (45, 42, 74), (45, 42, 74), Wt, R]), "ARG": ("h", [(116, 172, 223), Wt, (116, 172, 223)]),
    "IND": ("h", [(255, 153, 51), Wt, (19, 136, 8)]), "MEX": ("v", [(0, 104, 71), Wt, (206, 17, 38)]),
    "ESP": ("h", [(170, 21, 27), (241, 191, 0), (241, 191, 0), (170, 21, 27)]), "CAN": ("v", [R, Wt, Wt, R]),
    "POR": ("v", [(0, 102, 0), (0, 102, 0), R, R, R]), "SGP": ("h", [(237, 41, 57), Wt]), "MAS": ("h", [R, Wt] * 7),
    "USA": ("h", [(178, 34, 52), Wt] * 6 + [(178, 34, 52)]), "PHI": ("h", [(0, 56, 168), (206, 17, 38)]),
    "JPN": ("h", [Wt]), "KOR": ("h", [Wt]), "CHN": ("h", [(222, 41, 16)]), "VIE": ("h", [(218, 37, 29)]),
    "TUR": ("h", [(227, 10, 23)]), "GBR": ("h", [(1, 33, 105)]), "AUS": ("h", [(1, 33, 105)]),
    "BRA": ("h", [(0, 156, 59)]), "SWE": ("h", [(0, 106, 167)]), "NOR": ("h", [(186, 12, 47)]),
    "U.N.": ("h", [(0, 158, 219)]),
}


def flag(item):
    w, h = item["size"]
    code = item["params"]["code"]
    c = Canvas(w, h)
    ctx = c.ctx
    kind, cols = FLAGS.get(code, ("h", [tuple(int(v * 255) for v in hsv(rng("flag", code).random(), 0.6, 0.8)), Wt]))
    _stripes(ctx, w, h, cols, kind == "v")
    f = lambda col: ctx.set_source_rgb(*[v / 255 for v in col])
    if code == "USA":
        f((60, 59, 110)); ctx.rectangle(0, 0, w * 0.42, h * 7 / 13); ctx.fill()
        for i in range(4):
            for j in range(3):
                circle(ctx, w * (0.05 + i * 0.1), h * (0.08 + j * 0.17), 1.6)
        f(Wt); ctx.fill()
    elif code in ("JPN", "KOR", "BRA", "U.N.", "ARG", "IND"):
        if code == "BRA":
            polygon(ctx, [(w * 0.5, h * 0.1), (w * 0.92, h * 0.5), (w * 0.5, h * 0.9), (w * 0.08, h * 0.5)])
            f(Y); ctx.fill()
            circle(ctx, w / 2, h / 2, h * 0.22); f((0, 39, 118)); ctx.fill()
        elif code == "U.N.":
            circle(ctx, w / 2, h / 2, h * 0.3); outline(ctx, 2, (1, 1, 1))
            ctx.move_to(w / 2, h * 0.2); ctx.line_to(w / 2, h * 0.8); ctx.move_to(w * 0.35, h / 2); ctx.line_to(w * 0.65, h / 2)
            outline(ctx, 1.5, (1, 1, 1))
        else:
            circle(ctx, w / 2, h / 2, h * (0.3 if code in ("JPN", "KOR") else 0.12))
            f({"JPN": (188, 0, 45), "KOR": (205, 46, 58), "ARG": (246, 180, 14), "IND": (0, 0, 128)}[code]); ctx.fill()
            if code == "KOR":
                ctx.arc(w / 2, h / 2, h * 0.3, 0, math.pi); f((0, 71, 160)); ctx.fill()
    elif code in ("CHN", "VIE"):
        star_path(ctx, w * (0.2 if code == "CHN" else 0.5), h * (0.3 if code == "CHN" else 0.5), h * 0.22, h * 0.09)
        f((255, 222, 0)); ctx.fill()
    elif code == "TUR":
        circle(ctx, w * 0.4, h / 2, h * 0.25); f(Wt); ctx.fill()
        circle(ctx, w * 0.45, h / 2, h * 0.2); f((227, 10, 23)); ctx.fill()
        star_path(ctx, w * 0.62, h / 2, h * 0.12, h * 0.05); f(Wt); ctx.fill()
    elif code in ("GBR", "AUS"):
        ww = w if code == "GBR" else w * 0.5
        hh = h if code == "GBR" else h * 0.5
        ctx.move_to(0, 0); ctx.line_to(ww, hh); ctx.move_to(ww, 0); ctx.line_to(0, hh)
        outline(ctx, hh * 0.2, (1, 1, 1))
        ctx.move_to(0, 0); ctx.line_to(ww, hh); ctx.move_to(ww, 0); ctx.line_to(0, hh)
        outline(ctx, hh * 0.07, (0.78, 0.06, 0.18))
        ctx.set_line_cap(0)
        ctx.move_to(ww / 2, 0); ctx.line_to(ww / 2, hh); ctx.move_to(0, hh / 2); ctx.line_to(ww, hh / 2)
        outline(ctx, hh * 0.3, (1, 1, 1))
        ctx.move_to(ww / 2, 0); ctx.line_to(ww / 2, hh); ctx.move_to(0, hh / 2); ctx.line_to(ww, hh / 2)
        outline(ctx, hh * 0.17, (0.78, 0.06, 0.18))
        ctx.set_line_cap(1)
        if code == "AUS":
            for x, y in ((0.25, 0.75), (0.75, 0.3), (0.85, 0.6), (0.7, 0.8)):
                star_path(ctx, w * x, h * y, h * 0.08, h * 0.035, 7); f(Wt); ctx.fill()
    elif code in ("SWE", "NOR"):
        ctx.set_line_cap(0)
        col = (1, 0.8, 0) if code == "SWE" else (1, 1, 1)
        ctx.move_to(w * 0.36, 0); ctx.line_to(w * 0.36, h); ctx.move_to(0, h / 2); ctx.line_to(w, h / 2)
        outline(ctx, h * 0.24, col)
        if code == "NOR":
            ctx.move_to(w * 0.36, 0); ctx.line_to(w * 0.36, h); ctx.move_to(0, h / 2); ctx.line_to(w, h / 2)
            outline(ctx, h * 0.12, (0, 0.13, 0.36))
        ctx.set_line_cap(1)
    elif code == "CAN":
        star_path(ctx, w / 2, h / 2, h * 0.3, h * 0.14, 7); f(R); ctx.fill()
    elif code == "PHI":
        polygon(ctx, [(0, 0), (w * 0.45, h / 2), (0, h)]); f(Wt); ctx.fill()
        circle(ctx, w * 0.15, h / 2, h * 0.1); f(Y); ctx.fill()
    elif code in ("SGP", "MAS"):
        ctx.rectangle(0, 0, w * 0.5, h * 0.55) if code == "MAS" else None
        if code == "MAS":
            f((1, 0, 102)); ctx.fill()
        circle(ctx, w * 0.18, h * 0.26, h * 0.16); f(Wt if code == "SGP" else Y); ctx.fill()
        circle(ctx, w * 0.23, h * 0.26, h * 0.14); f((237, 41, 57) if code == "SGP" else (1, 0, 102)); ctx.fill()
    elif code == "POR":
        circle(ctx, w * 0.4, h / 2, h * 0.2); f(Y); ctx.fill()
    elif code == "MEX":
        circle(ctx, w / 2, h / 2, h * 0.14); f((140, 90, 40)); ctx.fill()
    ctx.rectangle(0.5, 0.5, w - 1, h - 1)
    outline(ctx, 1, (0.3, 0.3, 0.3))
    return c.image().convert("RGB")


def logo(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    is_jpg = item["params"].get("format") == "jpg"
    if is_jpg:
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h, (0.35, 0.55, 0.9), (0.15, 0.25, 0.5)))
        ctx.fill()
    # a full-screen picture keeps the sign at its own size, centred
    sw, sh = item["params"].get("sign", [w, h])
    ctx.translate((w - sw) / 2, (h - sh) / 2)
    w, h = sw, sh
    rrect(ctx, w * 0.06, h * 0.18, w * 0.88, h * 0.64, h * 0.2)
    ctx.set_source(vgrad(0, h, lighter(WOOD, 0.2), darker(WOOD, 0.2)))
    ctx.fill_preserve()
    outline(ctx, 5)
    icons.sword(ctx, w * 0.14, h * 0.5, h * 0.3)
    text(ctx, item["params"]["caption"], w * 0.56, h * 0.5, h * 0.34, GOLD, INK, max_w=w * 0.66)
    img = c.image()
    return img.convert("RGB") if is_jpg else img


def badge(item):
    w, h = item["size"]
    c = Canvas(w, h)
    rrect(c.ctx, 3, 3, w - 6, h - 6, h * 0.3)
    fill_shaded(c.ctx, COLOURS["red"], 0, h)
    outline(c.ctx, 3)
    text(c.ctx, item["params"]["caption"], w / 2, h / 2, h * 0.5, WHITE, INK)
    return c.image()


def caption(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    text(ctx, item["params"]["caption"], w / 2, h / 2, h * 0.55, GOLD, INK, max_w=w * 0.9)
    return c.image()


def bubble(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    left = item["params"]["side"] == "left"
    rrect(ctx, 6, 6, w - 12, h - 36, 26)
    tx = w * (0.25 if left else 0.75)
    ctx.move_to(tx - 18, h - 32); ctx.line_to(tx + (-26 if left else 26), h - 4); ctx.line_to(tx + 18, h - 32)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    outline(ctx, 4)
    rrect(ctx, 10, 10, w - 20, h - 44, 22)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    return c.image()


def scene(item):
    """The login screen: the first zone's meadow with the castle the heroes leave from."""
    w, h = item["size"]
    img = background({"size": item["size"], "params": {"theme": "meadow", "index": 0}})
    c = Canvas(w, h)
    ctx = c.ctx
    x0, base = w * 0.62, h * 0.62
    stone = (0.78, 0.76, 0.8)
    for k, (dx, tw, th) in enumerate(((0, 60, 170), (70, 150, 110), (230, 60, 170), (110, 70, 220))):
        ctx.rectangle(x0 + dx, base - th, tw, th)
        fill_shaded(ctx, stone, base - th, base)
        outline(ctx, 4)
        for m in range(int(tw // 20)):
            ctx.rectangle(x0 + dx + m * 20 + 2, base - th - 14, 12, 14)
            fill_shaded(ctx, stone, base - th - 14, base - th)
            outline(ctx, 3)
        if th > 150:
            polygon(ctx, [(x0 + dx - 8, base - th - 12), (x0 + dx + tw / 2, base - th - 70), (x0 + dx + tw + 8, base - th - 12)])
            fill_shaded(ctx, COLOURS["red"], base - th - 70, base - th)
            outline(ctx, 4)
    ctx.move_to(x0 + 117, base)
    ctx.arc(x0 + 145, base - 40, 28, math.pi, 0)
    ctx.line_to(x0 + 173, base)
    ctx.close_path()
    ctx.set_source_rgb(0.3, 0.2, 0.12)
    ctx.fill_preserve()
    outline(ctx, 4)
    img.alpha_composite(c.image())
    return img


def spinner(item):
    w, h = item["size"]
    i = item["params"]["index"]
    n = item["params"]["count"]
    c = Canvas(w, h)
    ctx = c.ctx
    for k in range(n):
        a = -math.pi / 2 + k * 2 * math.pi / n
        lit = (i - 1 - k) % n
        alpha = max(0.2, 1.0 - lit * 0.12)
        rr = w * (0.09 if lit == 0 else 0.07)
        ball(ctx, w / 2 + math.cos(a) * w * 0.36, h / 2 + math.sin(a) * h * 0.36, rr, mix(GOLD, WHITE, 0.2 if lit else 0), 2)
        circle(ctx, w / 2 + math.cos(a) * w * 0.36, h / 2 + math.sin(a) * h * 0.36, rr + 1)
        ctx.set_source_rgba(0.1, 0.1, 0.1, 1 - alpha)
        ctx.fill()
    return c.image()


def hand_path(ctx, s):
    """A white glove pointing up with its finger tip at (0, 0): index finger, three
    folded fingers, thumb and cuff, as one outline."""
    f = s * 0.13  # finger half-width
    ctx.move_to(-f, s * 0.12)
    ctx.arc(0, s * 0.12, f, math.pi, 0)
    ctx.line_to(f, s * 0.45)
    # folded fingers: three knuckles on the right
    for k in range(3):
        x0 = f + k * s * 0.16
        ctx.curve_to(x0 + s * 0.02, s * 0.36, x0 + s * 0.15, s * 0.36, x0 + s * 0.16, s * 0.46)
    ctx.curve_to(s * 0.66, s * 0.62, s * 0.6, s * 0.8, s * 0.45, s * 0.86)
    ctx.line_to(s * 0.45, s * 0.98)
    ctx.line_to(-s * 0.3, s * 0.98)
    ctx.line_to(-s * 0.3, s * 0.86)
    # thumb on the left
    ctx.curve_to(-s * 0.42, s * 0.78, -s * 0.5, s * 0.62, -s * 0.36, s * 0.5)
    ctx.curve_to(-s * 0.3, s * 0.45, -s * 0.2, s * 0.5, -f, s * 0.6)
    ctx.close_path()


def hand_details(ctx, s):
    for k in range(1, 3):
        x0 = s * 0.13 + k * s * 0.16
        ctx.move_to(x0, s * 0.46)
        ctx.line_to(x0 - s * 0.02, s * 0.58)
    ctx.move_to(-s * 0.3, s * 0.86)
    ctx.line_to(s * 0.45, s * 0.86)
    outline(ctx, max(1.5, s * 0.025))


def hand(item):
    w, h = item["size"]
    p = item["params"]
    i, n = p["index"], p["count"]
    ph = (i - 1) / max(1, n)
    c = Canvas(w, h)
    ctx = c.ctx
    s = h * 0.72
    motion = p["motion"]
    if motion == "tap":
        press = math.sin(ph * math.pi)
        x, y, rot = w / 2, h * 0.12 + press * h * 0.12, 0
        if press > 0.6:
            circle(ctx, w / 2, h * 0.14, w * 0.2 * press)
            outline(ctx, 3, GOLD, press)
    elif motion == "swipe":
        x, y, rot = w * (0.25 + 0.5 * ph), h * 0.15, -0.25 + 0.5 * ph
        for k in range(4):
            circle(ctx, x - k * w * 0.07, h * 0.17, w * 0.05 * (1 - k * 0.2))
            ctx.set_source_rgba(1, 0.9, 0.4, 0.5 - k * 0.1)
            ctx.fill()
    else:
        x, y, rot = w / 2, h * 0.15, (-0.35 if i % 2 else 0.35)
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(rot)
    hand_path(ctx, s)
    ctx.set_source(vgrad(0, s, (1, 1, 1), (0.85, 0.85, 0.9)))
    ctx.fill_preserve()
    outline(ctx, 3.5)
    hand_details(ctx, s)
    ctx.restore()
    return c.image()


def skill(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    i = item["params"]["index"]
    colour = hsv((i - 1) / 9.0, 0.55, 0.85)
    ball(ctx, w / 2, h / 2, w * 0.44, colour, 3.5)
    icons.skill_icon(ctx, i, w / 2, h / 2, w * 0.3)
    return c.image()


def randombox(item):
    w, h = item["size"]
    c = Canvas(w, h)
    i = item["params"]["index"]
    cols = [COLOURS["red"], COLOURS["blue"], COLOURS["green"], COLOURS["purple"]]
    icons.gift(c.ctx, w / 2, h * 0.55, min(w, h) * 0.42, cols[(i - 1) % 4], GOLD if i % 2 else WHITE)
    return c.image()


def share_target(item):
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    ball(ctx, w / 2, h / 2, w * 0.44, COLOURS["green"] if item["params"]["index"] == 2 else COLOURS["orange"], 4)
    icons.icon(ctx, "people" if item["params"]["index"] == 2 else "message", w / 2, h / 2, w * 0.28)
    return c.image()


REWARD_ICONS = {1: "card", 2: "up_soul", 3: "coins", 5: "soul", 6: "diamond"}


def reward(item):
    return icon_picture({"size": item["size"], "params": {"icon": REWARD_ICONS.get(item["params"]["index"], "star")}})


def store_item(item):
    """What the store row sells: 2 hours of gold, 3 hero souls, 4 random gilds, 5 a reset
    of the skill cool-downs, 6 a monster-card pack, 7 heroes to level 150, 8 relic items."""
    w, h = item["size"]
    c = Canvas(w, h)
    ctx = c.ctx
    import cairo
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w * 0.48)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 0.9)
    g.add_color_stop_rgba(1, 1, 0.9, 0.5, 0.0)
    circle(ctx, w / 2, h / 2, w * 0.48)
    ctx.set_source(g)
    ctx.fill()
    t, r = item["params"]["index"], w * 0.36
    if t == 2:
        icons.coins(ctx, w / 2, h / 2, r)
        icons.hourglass(ctx, w * 0.78, h * 0.25, r * 0.35)
    elif t == 3:
        icons.soul(ctx, w / 2, h / 2, r)
    elif t == 4:
        for dx, dy in ((-0.5, 0.25), (0.5, 0.25), (0, -0.3)):
            icons.star(ctx, w / 2 + r * dx, h / 2 + r * dy, r * 0.5)
    elif t == 5:
        icons.reload(ctx, w / 2, h / 2, r)
    elif t == 6:
        for dx, rot in ((-0.35, -0.3), (0.35, 0.3), (0, 0)):
            ctx.save()
            ctx.translate(w / 2 + r * dx, h / 2)
            ctx.rotate(rot)
            icons.card(ctx, 0, 0, r * 0.75)
            ctx.restore()
    elif t == 7:
        icons.people(ctx, w / 2, h / 2 + r * 0.1, r * 0.9)
        icons.arrow(ctx, w * 0.8, h * 0.25, r * 0.35, "up", COLOURS["green"])
    else:
        icons.shield(ctx, w / 2 - r * 0.45, h / 2 + r * 0.1, r * 0.55)
        icons.helmet(ctx, w / 2 + r * 0.45, h / 2 + r * 0.15, r * 0.5)
        icons.ring(ctx, w / 2, h / 2 - r * 0.45, r * 0.45)
    return c.image()


HELP_SCENES = {
    "ancient": ["soul", "up_soul", "star", "coins"], "hero": ["people", "sword", "arrow_up", "coins"],
    "card": ["card", "star", "skull", "book"], "relic": ["chest", "shield", "ring", "helmet"],
}


def help_page(item):
    w, h = item["size"]
    p = item["params"]
    c = Canvas(w, h)
    ctx = c.ctx
    rrect(ctx, 4, 4, w - 8, h - 8, 18)
    ctx.set_source(vgrad(0, h, (0.98, 0.95, 0.85), (0.88, 0.8, 0.62)))
    ctx.fill_preserve()
    outline(ctx, 4)
    topic = p.get("topic")
    if topic is None:
        # the description page: a scroll with lines where the label's text goes
        for i in range(5):
            ctx.move_to(w * 0.12, h * (0.25 + i * 0.13)); ctx.line_to(w * (0.88 if i < 4 else 0.6), h * (0.25 + i * 0.13))
        outline(ctx, 3, darker(PARCHMENT, 0.3), 0.5)
        return c.image()
    i = p["index"]
    seq = HELP_SCENES[topic]
    a, b = seq[(i - 1) % 4], seq[i % 4]
    icons.icon(ctx, a, w * 0.28, h * 0.5, h * 0.26)
    icons.arrow(ctx, w * 0.5, h * 0.5, h * 0.12, "right", COLOURS["green"])
    icons.icon(ctx, b, w * 0.72, h * 0.5, h * 0.26)
    for k in range(4):
        circle(ctx, w * (0.41 + k * 0.06), h * 0.88, 5)
        ctx.set_source_rgb(*(GOLD if k == i - 1 else (0.6, 0.55, 0.5)))
        ctx.fill_preserve()
        outline(ctx, 1.5)
    return c.image()


TAB_ICONS = {1: "sword", 2: "trophy", 3: "shield", 4: "soul", 5: "people", 100: "stats"}


def tab(item):
    w, h = item["size"]
    p = item["params"]
    state = p["state"]
    base = {"normal": WOOD, "selected": mix(PARCHMENT, GOLD, 0.35), "pressed": darker(WOOD, 0.2)}[state]
    c = Canvas(w, h)
    ctx = c.ctx
    dy = 4 if state == "pressed" else 0
    ctx.move_to(4, h - 2)
    ctx.line_to(4, 14 + dy)
    ctx.curve_to(4, 4 + dy, 8, 4 + dy, 18, 4 + dy)
    ctx.line_to(w - 18, 4 + dy)
    ctx.curve_to(w - 8, 4 + dy, w - 4, 4 + dy, w - 4, 14 + dy)
    ctx.line_to(w - 4, h - 2)
    ctx.close_path()
    ctx.set_source(vgrad(0, h, lighter(base, 0.25), darker(base, 0.1)))
    ctx.fill_preserve()
    outline(ctx, 4, darker(GOLD, 0.35) if state == "selected" else INK)
    icons.icon(ctx, TAB_ICONS.get(p["index"], "star"), w / 2, h / 2 + dy + 2, min(w, h) * 0.3)
    return c.image()


def effect(item):
    w, h = item["size"]
    p = item["params"]
    i, n = p["index"], p["count"]
    ph = (i - 0.5) / n
    c = Canvas(w, h)
    ctx = c.ctx
    e = p["effect"]
    import cairo
    if e == "soul":
        for k in range(5):
            y = h * (0.85 - ((ph + k * 0.2) % 1.0) * 0.7)
            x = w * (0.3 + 0.1 * k) + math.sin(ph * 6 + k) * 12
            icons.soul(ctx, x, y, h * (0.1 + 0.02 * (k % 3)))
        icons.soul(ctx, w / 2, h * 0.5, h * 0.28)
    elif e == "light":
        g = cairo.LinearGradient(0, 0, w, 0)
        a = math.sin(ph * math.pi)
        g.add_color_stop_rgba(0, 0.5, 0.2, 0.9, 0)
        g.add_color_stop_rgba(0.5, 0.9, 0.75, 1.0, 0.95 * a + 0.05)
        g.add_color_stop_rgba(1, 0.5, 0.2, 0.9, 0)
        ctx.rectangle(w * (0.5 - 0.4 * a) - 2, 0, w * 0.8 * a + 4, h)
        ctx.set_source(g)
        ctx.fill()
        for k in range(6):
            icons.moon(ctx, w * (0.2 + 0.12 * k), h * (0.9 - ((ph + k / 6) % 1) * 0.8), 8 + 6 * a)
    elif e == "super":
        a = 0.3 + 0.7 * math.sin(ph * math.pi)
        pts = [(w * 0.55, 0)]
        r = rng("super", i)
        for k in range(1, 9):
            pts.append((w * (0.3 + r.random() * 0.4), h * k / 9))
        pts.append((w * 0.5, h))
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        outline(ctx, 40 * a + 6, (1, 0.8, 0.2), 0.45)
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        outline(ctx, 16 * a + 4, (1, 0.92, 0.4))
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        outline(ctx, 6 * a + 2, (1, 1, 0.95))
        circle(ctx, w / 2, h * 0.9, w * 0.35 * a)
        ctx.set_source_rgba(1, 0.95, 0.5, 0.6)
        ctx.fill()
    elif e in ("laser_out", "laser_mid"):
        open_ = (ph if e == "laser_out" else 1.0)
        flick = 1.0 if e == "laser_out" else 0.8 + 0.2 * math.sin(i * 2.1)
        bh = h * 0.8 * max(0.05, open_) * flick
        g = cairo.LinearGradient(0, h / 2 - bh / 2, 0, h / 2 + bh / 2)
        g.add_color_stop_rgba(0, 0.2, 0.6, 1.0, 0)
        g.add_color_stop_rgba(0.35, 0.4, 0.85, 1.0, 0.8)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 1)
        g.add_color_stop_rgba(0.65, 0.4, 0.85, 1.0, 0.8)
        g.add_color_stop_rgba(1, 0.2, 0.6, 1.0, 0)
        ctx.rectangle(0, h / 2 - bh / 2, w * (open_ if e == "laser_out" else 1.0), bh)
        ctx.set_source(g)
        ctx.fill()
        r = rng("laser", e, i)
        for _ in range(12):
            x = r.random() * w * (open_ if e == "laser_out" else 1.0)
            circle(ctx, x, h / 2 + (r.random() - 0.5) * bh * 0.6, 2 + r.random() * 3)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.fill()
    elif e == "reload":
        circle(ctx, w / 2, h / 2, w * 0.4)
        outline(ctx, 7, INK, 0.5)
        ctx.arc(w / 2, h / 2, w * 0.4, -math.pi / 2, -math.pi / 2 + 2 * math.pi * i / n)
        outline(ctx, 5, COLOURS["cyan"])
        a = -math.pi / 2 + 2 * math.pi * i / n
        circle(ctx, w / 2 + math.cos(a) * w * 0.4, h / 2 + math.sin(a) * w * 0.4, 5)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill()
    else:  # surge
        for k in range(3):
            rr = w * 0.1 + ((ph + k / 3) % 1) * w * 0.38
            circle(ctx, w / 2, h / 2, rr)
            outline(ctx, 6, (1, 0.9, 0.3), 1 - ((ph + k / 3) % 1))
        icons.bolt(ctx, w / 2, h / 2, w * 0.2)
    return c.image()


DRAW = {
    "scene": scene, "logo": logo, "badge": badge, "banner": banner, "caption": caption, "panel": panel, "slot": slot, "ring": ring,
    "bar": bar, "button": button, "check": check, "swatch": swatch, "line": line, "icon": icon_picture, "shadow": shadow,
    "card_back": card_back, "portrait": portrait, "figure": figure, "bubble": bubble, "help_page": help_page,
    "spinner": spinner, "hand": hand, "skill": skill, "randombox": randombox, "share_target": share_target,
    "reward": reward, "store_item": store_item, "tab": tab, "effect": effect, "background": background,
    "zone": zone, "zone_mini": zone_mini, "upgrade": upgrade, "ancient": ancient, "achievement": achievement,
    "card": card, "relic": relic, "flag": flag,
}


def draw(item):
    img = DRAW[item["kind"]](item)
    if img.size != tuple(item["size"]):
        raise ValueError("%s drawn at %s, expected %s" % (item["name"], img.size, item["size"]))
    return img
