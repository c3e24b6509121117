"""Monsters and people. A monster is drawn as separate parts (the bones of its
armature); its card and the contact sheet put the same parts together."""
import math

from paint import (INK, GOLD, WHITE, COLOURS, Canvas, rng, hsv, lighter, darker, mix, circle, ellipse, highlight,
                   outline, polygon, rrect, star_path, vgrad, rgrad, fill_shaded, ball)

SHAPES = ["blob", "round", "tall", "spiky", "square", "pear", "bat", "bug"]
SKINS = [(1.0, 0.84, 0.69), (0.93, 0.73, 0.55), (0.78, 0.56, 0.38), (0.55, 0.37, 0.24), (1.0, 0.88, 0.78)]
HAIR = [(0.25, 0.15, 0.08), (0.55, 0.33, 0.12), (0.95, 0.8, 0.35), (0.75, 0.25, 0.1), (0.2, 0.2, 0.22), (0.85, 0.85, 0.88)]


HORNS = ["none", "horns", "antenna", "ears"]
MOUTHS = ["smile", "fangs", "frown", "open"]


def monster_traits(seed, boss, index=None):
    """index (the monster's place in the data) spreads shape, colour and features so
    that neighbours never look alike; the seed varies the rest."""
    r = rng("monster", seed)
    t = {
        "hue": r.random(), "sat": 0.45 + r.random() * 0.4, "shape": SHAPES[r.randrange(len(SHAPES))],
        "eyes": r.choice([1, 2, 2, 2, 3]), "mouth": r.choice(MOUTHS),
        "horns": r.choice(HORNS), "spots": r.random() < 0.5,
        "arms": r.choice(["stub", "claw", "none", "stub"]), "boss": boss, "wob": r.random(),
    }
    if index is not None:
        t["shape"] = SHAPES[index % len(SHAPES)]
        t["hue"] = (index * 0.618034) % 1.0
        t["horns"] = HORNS[(index // len(SHAPES)) % len(HORNS)]
        t["eyes"] = [2, 1, 3][(index // 3) % 3]
        t["mouth"] = MOUTHS[(index // 5) % len(MOUTHS)]
    return t


def monster_colour(t):
    return hsv(t["hue"], t["sat"], 0.85)


def body_path(ctx, t, w, h):
    cx = w / 2
    s = t["shape"]
    if s == "blob":
        ctx.move_to(w * 0.1, h * 0.92)
        ctx.curve_to(w * 0.0, h * 0.4, w * 0.25, h * 0.08, cx, h * 0.08)
        ctx.curve_to(w * 0.75, h * 0.08, w * 1.0, h * 0.4, w * 0.9, h * 0.92)
        ctx.close_path()
    elif s == "round":
        ellipse(ctx, cx, h * 0.52, w * 0.44, h * 0.42)
    elif s == "tall":
        rrect(ctx, w * 0.22, h * 0.06, w * 0.56, h * 0.88, w * 0.26)
    elif s == "spiky":
        pts = []
        for i in range(18):
            a = math.pi * 2 * i / 18 - math.pi / 2
            rr = 0.44 if i % 2 == 0 else 0.34
            pts.append((cx + math.cos(a) * w * rr, h * 0.52 + math.sin(a) * h * rr))
        polygon(ctx, pts)
    elif s == "square":
        rrect(ctx, w * 0.12, h * 0.14, w * 0.76, h * 0.78, w * 0.12)
    elif s == "pear":
        ctx.move_to(cx, h * 0.08)
        ctx.curve_to(w * 0.75, h * 0.08, w * 0.7, h * 0.4, w * 0.9, h * 0.7)
        ctx.curve_to(w * 1.0, h * 0.98, w * 0.0, h * 0.98, w * 0.1, h * 0.7)
        ctx.curve_to(w * 0.3, h * 0.4, w * 0.25, h * 0.08, cx, h * 0.08)
        ctx.close_path()
    elif s == "bat":
        ellipse(ctx, cx, h * 0.55, w * 0.3, h * 0.36)
    else:  # bug
        ellipse(ctx, cx, h * 0.6, w * 0.42, h * 0.32)
        ellipse(ctx, cx, h * 0.3, w * 0.24, h * 0.2)


def draw_body(t, w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    base = monster_colour(t)
    if t["shape"] == "bat":
        for sx in (-1, 1):
            ctx.move_to(w / 2 + sx * w * 0.2, h * 0.4)
            ctx.line_to(w / 2 + sx * w * 0.49, h * 0.2)
            ctx.line_to(w / 2 + sx * w * 0.45, h * 0.55)
            ctx.line_to(w / 2 + sx * w * 0.36, h * 0.48)
            ctx.line_to(w / 2 + sx * w * 0.3, h * 0.62)
            ctx.close_path()
            fill_shaded(ctx, darker(base, 0.25), h * 0.2, h * 0.6)
            outline(ctx, 3)
    if t["horns"] == "horns":
        for sx in (-1, 1):
            polygon(ctx, [(w / 2 + sx * w * 0.18, h * 0.2), (w / 2 + sx * w * 0.34, h * 0.0 + 4), (w / 2 + sx * w * 0.3, h * 0.24)])
            ctx.set_source_rgb(0.95, 0.9, 0.8)
            ctx.fill_preserve()
            outline(ctx, 3)
    elif t["horns"] == "antenna":
        for sx in (-1, 1):
            ctx.move_to(w / 2 + sx * w * 0.08, h * 0.15)
            ctx.curve_to(w / 2 + sx * w * 0.1, h * 0.05, w / 2 + sx * w * 0.2, h * 0.04, w / 2 + sx * w * 0.24, h * 0.05)
            outline(ctx, 3)
            ball(ctx, w / 2 + sx * w * 0.24, h * 0.05, w * 0.035, GOLD, 2)
    elif t["horns"] == "ears":
        for sx in (-1, 1):
            polygon(ctx, [(w / 2 + sx * w * 0.12, h * 0.16), (w / 2 + sx * w * 0.32, h * 0.02 + 3), (w / 2 + sx * w * 0.34, h * 0.3)])
            fill_shaded(ctx, base, 0, h * 0.3)
            outline(ctx, 3)
    body_path(ctx, t, w, h)
    ctx.set_source(rgrad(w * 0.5, h * 0.5, max(w, h) * 0.55, lighter(base, 0.35), darker(base, 0.3)))
    ctx.fill_preserve()
    outline(ctx, 4)
    r = rng("spots", t["hue"])
    if t["spots"]:
        ctx.save()
        body_path(ctx, t, w, h)
        ctx.clip()
        for _ in range(6):
            ellipse(ctx, w * (0.2 + r.random() * 0.6), h * (0.45 + r.random() * 0.45), w * 0.05, h * 0.04)
            ctx.set_source_rgba(*darker(base, 0.35), 0.6)
            ctx.fill()
        ctx.restore()
    # belly and shine: light from the top left
    ellipse(ctx, w * 0.5, h * 0.7, w * 0.22, h * 0.16)
    ctx.set_source_rgba(*lighter(base, 0.5), 0.55)
    ctx.fill()
    highlight(ctx, w * 0.34, h * 0.26, w * 0.08, h * 0.05, 0.5)
    ey = h * (0.26 if t["shape"] == "bug" else 0.42)
    n = t["eyes"]
    er = w * (0.085 if n < 3 else 0.065)
    xs = {1: [0.5], 2: [0.38, 0.62], 3: [0.33, 0.5, 0.67]}[n]
    for x in xs:
        ball(ctx, w * x, ey, er * (1.5 if n == 1 else 1), WHITE, 2.5)
        circle(ctx, w * x + er * 0.2, ey + er * 0.15, er * (0.75 if n == 1 else 0.5))
        ctx.set_source_rgb(*((0.8, 0.05, 0.05) if t["boss"] else INK))
        ctx.fill()
        circle(ctx, w * x - er * 0.1, ey - er * 0.2, er * 0.18)
        ctx.set_source_rgb(*WHITE)
        ctx.fill()
    if t["boss"]:
        for x in (xs[0], xs[-1]):
            sx = -1 if x < 0.5 else 1
            ctx.move_to(w * x - sx * er * 1.5, ey - er * 1.9)
            ctx.line_to(w * x + sx * er * 1.2, ey - er * 1.2)
            outline(ctx, 4)
    my = ey + h * 0.17
    m = t["mouth"]
    if m == "smile":
        ctx.arc(w / 2, my - h * 0.05, w * 0.12, 0.2 * math.pi, 0.8 * math.pi)
        outline(ctx, 4)
    elif m == "frown":
        ctx.arc_negative(w / 2, my + h * 0.06, w * 0.1, -0.2 * math.pi, -0.8 * math.pi)
        outline(ctx, 4)
    else:
        ellipse(ctx, w / 2, my, w * 0.12, h * (0.06 if m == "fangs" else 0.08))
        ctx.set_source_rgb(0.45, 0.08, 0.1)
        ctx.fill_preserve()
        outline(ctx, 3)
        if m == "fangs":
            for sx in (-1, 1):
                polygon(ctx, [(w / 2 + sx * w * 0.09, my - h * 0.04), (w / 2 + sx * w * 0.04, my - h * 0.04), (w / 2 + sx * w * 0.065, my + h * 0.03)])
                ctx.set_source_rgb(*WHITE)
                ctx.fill_preserve()
                outline(ctx, 1.5)
    return c.image()


def draw_arm(t, w, h, side):
    c = Canvas(w, h)
    ctx = c.ctx
    base = darker(monster_colour(t), 0.1)
    if t["arms"] == "none":
        ellipse(ctx, w / 2, h / 2, w * 0.3, h * 0.22)
    else:
        rrect(ctx, w * 0.25, h * 0.1, w * 0.5, h * 0.8, w * 0.25)
    fill_shaded(ctx, base, 0, h)
    outline(ctx, 3)
    if t["arms"] == "claw":
        for i in range(3):
            x = w * (0.32 + 0.18 * i)
            polygon(ctx, [(x - 4, h * 0.82), (x + 4, h * 0.82), (x, h * 0.98)])
            ctx.set_source_rgb(0.95, 0.92, 0.85)
            ctx.fill_preserve()
            outline(ctx, 1.5)
    return c.image()


def draw_feet(t, w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    base = darker(monster_colour(t), 0.2)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.22, h * 0.5, w * 0.16, h * 0.36)
        fill_shaded(ctx, base, 0, h)
        outline(ctx, 3)
    return c.image()


def draw_crown(w, h):
    c = Canvas(w, h)
    ctx = c.ctx
    polygon(ctx, [(w * 0.08, h * 0.9), (w * 0.08, h * 0.3), (w * 0.3, h * 0.6), (w * 0.5, h * 0.08),
                  (w * 0.7, h * 0.6), (w * 0.92, h * 0.3), (w * 0.92, h * 0.9)])
    fill_shaded(ctx, GOLD, 0, h)
    outline(ctx, 3)
    for x, col in ((0.3, COLOURS["red"]), (0.5, COLOURS["blue"]), (0.7, COLOURS["green"])):
        ball(ctx, w * x, h * 0.72, h * 0.1, col, 1.5)
    return c.image()


def monster_parts(seed, boss, index=None, k=None):
    """Bone pictures and their set-up offsets (centre of each picture, y up from the feet);
    k scales the figure (bosses are 1.3 times the size of others unless given)."""
    t = monster_traits(seed, boss, index)
    if k is None:
        k = 1.3 if boss else 1.0
    bw, bh = int(200 * k), int(200 * k)
    parts = [
        ("feet", draw_feet(t, int(140 * k), int(44 * k)), 0, 20 * k),
        ("armL", draw_arm(t, int(54 * k), int(90 * k), -1), -88 * k, 82 * k),
        ("armR", draw_arm(t, int(54 * k), int(90 * k), 1), 88 * k, 82 * k),
        ("body", draw_body(t, bw, bh), 0, 28 * k + bh / 2),
    ]
    if boss:
        parts.append(("crown", draw_crown(int(90 * k), int(60 * k)), 0, 28 * k + bh - 8 * k))
    return t, parts


# --- people -----------------------------------------------------------------

HATS = ["none", "helmet", "hood", "wizard", "crown", "band"]
HAIR_STYLES = ["short", "long", "bald", "tail", "spiky"]


def person_traits(seed, index=None):
    """index (the hero's place in the data) gives every hero its own headgear, hair and
    background, so no two portraits match."""
    r = rng("person", seed)
    t = {
        "skin": SKINS[r.randrange(len(SKINS))], "hair": HAIR[r.randrange(len(HAIR))],
        "hair_style": r.choice(["short", "long", "bald", "tail", "spiky"]),
        "hat": r.choice(["none", "helmet", "hood", "wizard", "crown", "band", "none", "helmet"]),
        "beard": r.random() < 0.3, "cloth": hsv(r.random(), 0.55, 0.75), "hat_colour": hsv(r.random(), 0.5, 0.7),
        "bg": hsv(r.random(), 0.35, 0.9), "eyes": r.choice(["dot", "wide", "narrow"]), "scar": r.random() < 0.15,
    }
    if index is not None:
        t["hat"] = HATS[index % len(HATS)]
        t["hair_style"] = HAIR_STYLES[(index // len(HATS)) % len(HAIR_STYLES)]
        t["bg"] = hsv((index * 0.618034) % 1.0, 0.35, 0.9)
        t["skin"] = SKINS[(index * 2) % len(SKINS)]
        t["hair"] = HAIR[(index * 5 + 1) % len(HAIR)]
        t["cloth"] = hsv((index * 0.381966 + 0.1) % 1.0, 0.55, 0.75)
    return t


def draw_head(ctx, t, cx, cy, r):
    if t["hair_style"] == "long" and t["hat"] not in ("helmet",):
        rrect(ctx, cx - r * 1.05, cy - r * 0.7, r * 2.1, r * 1.9, r * 0.6)
        fill_shaded(ctx, t["hair"], cy - r, cy + r * 1.2)
        outline(ctx, 2.5)
    if t["hair_style"] == "tail":
        ellipse(ctx, cx + r * 0.95, cy + r * 0.1, r * 0.3, r * 0.6)
        fill_shaded(ctx, t["hair"], cy - r, cy + r)
        outline(ctx, 2.5)
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * r * 0.95, cy + r * 0.1, r * 0.18, r * 0.25)
        ctx.set_source_rgb(*darker(t["skin"], 0.1))
        ctx.fill_preserve()
        outline(ctx, 2.5)
    ellipse(ctx, cx, cy, r * 0.92, r)
    ctx.set_source(rgrad(cx, cy, r, lighter(t["skin"], 0.3), darker(t["skin"], 0.12)))
    ctx.fill_preserve()
    outline(ctx, 3)
    if t["beard"]:
        ctx.move_to(cx - r * 0.85, cy + r * 0.1)
        ctx.curve_to(cx - r * 0.8, cy + r * 1.3, cx + r * 0.8, cy + r * 1.3, cx + r * 0.85, cy + r * 0.1)
        ctx.curve_to(cx + r * 0.4, cy + r * 0.55, cx - r * 0.4, cy + r * 0.55, cx - r * 0.85, cy + r * 0.1)
        fill_shaded(ctx, t["hair"], cy, cy + r)
        outline(ctx, 2.5)
    ey = cy + r * 0.05
    for sx in (-1, 1):
        if t["eyes"] == "wide":
            ball(ctx, cx + sx * r * 0.35, ey, r * 0.17, WHITE, 2)
            circle(ctx, cx + sx * r * 0.33, ey + r * 0.03, r * 0.09)
            ctx.set_source_rgb(*INK)
            ctx.fill()
        elif t["eyes"] == "narrow":
            ctx.move_to(cx + sx * r * 0.5, ey); ctx.line_to(cx + sx * r * 0.2, ey)
            outline(ctx, 3.5)
        else:
            circle(ctx, cx + sx * r * 0.35, ey, r * 0.1)
            ctx.set_source_rgb(*INK)
            ctx.fill()
        ctx.move_to(cx + sx * r * 0.55, ey - r * 0.3); ctx.line_to(cx + sx * r * 0.18, ey - r * 0.25)
        outline(ctx, 3, darker(t["hair"], 0.2))
    if not t["beard"]:
        ctx.arc(cx, cy + r * 0.35, r * 0.25, 0.15 * math.pi, 0.85 * math.pi)
        outline(ctx, 2.5)
    else:
        ctx.move_to(cx - r * 0.2, cy + r * 0.5); ctx.line_to(cx + r * 0.2, cy + r * 0.5)
        outline(ctx, 2.5)
    if t["scar"]:
        ctx.move_to(cx + r * 0.25, cy - r * 0.3); ctx.line_to(cx + r * 0.55, cy + r * 0.3)
        outline(ctx, 2, (0.7, 0.2, 0.2))
    hat = t["hat"]
    if hat == "none" or hat == "band":
        if t["hair_style"] != "bald":
            ctx.move_to(cx - r * 0.95, cy - r * 0.05)
            if t["hair_style"] == "spiky":
                for i in range(7):
                    ctx.line_to(cx - r * 0.95 + r * 0.3 * i + r * 0.15, cy - r * 1.35 + (i % 2) * r * 0.1)
                    ctx.line_to(cx - r * 0.95 + r * 0.3 * (i + 1), cy - r * 0.75)
            else:
                ctx.curve_to(cx - r * 1.05, cy - r * 1.3, cx + r * 1.05, cy - r * 1.3, cx + r * 0.95, cy - r * 0.05)
                ctx.curve_to(cx + r * 0.6, cy - r * 0.6, cx - r * 0.3, cy - r * 0.7, cx - r * 0.95, cy - r * 0.05)
            ctx.close_path()
            fill_shaded(ctx, t["hair"], cy - r * 1.3, cy)
            outline(ctx, 2.5)
        if hat == "band":
            rrect(ctx, cx - r * 0.95, cy - r * 0.62, r * 1.9, r * 0.25, r * 0.1)
            fill_shaded(ctx, t["hat_colour"], cy - r * 0.62, cy - r * 0.37)
            outline(ctx, 2.5)
    elif hat == "helmet":
        ctx.move_to(cx - r * 1.05, cy - r * 0.05)
        ctx.curve_to(cx - r * 1.1, cy - r * 1.45, cx + r * 1.1, cy - r * 1.45, cx + r * 1.05, cy - r * 0.05)
        ctx.line_to(cx + r * 0.75, cy - r * 0.3)
        ctx.line_to(cx - r * 0.75, cy - r * 0.3)
        ctx.close_path()
        fill_shaded(ctx, (0.78, 0.8, 0.86), cy - r * 1.3, cy)
        outline(ctx, 3)
        ctx.move_to(cx, cy - r * 1.05); ctx.line_to(cx, cy - r * 0.35)
        outline(ctx, 3, darker((0.78, 0.8, 0.86), 0.3))
        highlight(ctx, cx - r * 0.45, cy - r * 0.8, r * 0.15, r * 0.25, 0.5)
    elif hat == "hood":
        ctx.move_to(cx - r * 1.2, cy + r * 0.9)
        ctx.curve_to(cx - r * 1.4, cy - r * 1.6, cx + r * 1.4, cy - r * 1.6, cx + r * 1.2, cy + r * 0.9)
        ctx.line_to(cx + r * 0.85, cy + r * 0.6)
        ctx.curve_to(cx + r * 0.9, cy - r * 0.9, cx - r * 0.9, cy - r * 0.9, cx - r * 0.85, cy + r * 0.6)
        ctx.close_path()
        fill_shaded(ctx, t["hat_colour"], cy - r * 1.4, cy + r)
        outline(ctx, 3)
    elif hat == "wizard":
        polygon(ctx, [(cx - r * 1.2, cy - r * 0.45), (cx + r * 0.1, cy - r * 2.0), (cx + r * 1.2, cy - r * 0.45)])
        fill_shaded(ctx, t["hat_colour"], cy - r * 2, cy - r * 0.4)
        outline(ctx, 3)
        star_path(ctx, cx + r * 0.05, cy - r * 1.0, r * 0.22, r * 0.1)
        ctx.set_source_rgb(*GOLD)
        ctx.fill()
    elif hat == "crown":
        ctx.move_to(cx - r * 0.95, cy - r * 0.05)
        ctx.curve_to(cx - r * 1.05, cy - r * 1.1, cx + r * 1.05, cy - r * 1.1, cx + r * 0.95, cy - r * 0.05)
        ctx.curve_to(cx + r * 0.6, cy - r * 0.55, cx - r * 0.3, cy - r * 0.6, cx - r * 0.95, cy - r * 0.05)
        fill_shaded(ctx, t["hair"], cy - r, cy)
        outline(ctx, 2.5)
        polygon(ctx, [(cx - r * 0.6, cy - r * 0.75), (cx - r * 0.6, cy - r * 1.3), (cx - r * 0.3, cy - r * 1.0),
                      (cx, cy - r * 1.45), (cx + r * 0.3, cy - r * 1.0), (cx + r * 0.6, cy - r * 1.3), (cx + r * 0.6, cy - r * 0.75)])
        fill_shaded(ctx, GOLD, cy - r * 1.45, cy - r * 0.75)
        outline(ctx, 2.5)


def draw_bust(ctx, t, cx, cy, r):
    """Shoulders and head; cy is the centre of the head."""
    ctx.move_to(cx - r * 1.9, cy + r * 3.2)
    ctx.curve_to(cx - r * 1.9, cy + r * 1.3, cx - r * 1.0, cy + r * 1.05, cx, cy + r * 1.05)
    ctx.curve_to(cx + r * 1.0, cy + r * 1.05, cx + r * 1.9, cy + r * 1.3, cx + r * 1.9, cy + r * 3.2)
    ctx.close_path()
    fill_shaded(ctx, t["cloth"], cy + r, cy + r * 3)
    outline(ctx, 3)
    ctx.move_to(cx - r * 0.4, cy + r * 1.1); ctx.line_to(cx, cy + r * 1.7); ctx.line_to(cx + r * 0.4, cy + r * 1.1)
    outline(ctx, 3, darker(t["cloth"], 0.35))
    draw_head(ctx, t, cx, cy, r)


def portrait(w, h, seed, gilded, style="hero", index=None):
    c = Canvas(w, h)
    ctx = c.ctx
    t = person_traits(seed, index)
    if style == "ancient":
        t["skin"] = mix(t["skin"], (0.7, 0.75, 0.95), 0.45)
        t["bg"] = hsv(rng("ancient-bg", seed).random() * 0.3 + 0.6, 0.55, 0.45)
        t["eyes"] = "wide"
    m = max(3, w * 0.04)
    rrect(ctx, m, m, w - 2 * m, h - 2 * m, w * 0.14)
    bg = mix(t["bg"], GOLD, 0.45) if gilded else t["bg"]
    ctx.set_source(vgrad(0, h, lighter(bg, 0.35), darker(bg, 0.15)))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    if gilded or style == "ancient":
        for i in range(12):
            a = i * math.pi / 6
            ctx.move_to(w / 2, h * 0.45)
            ctx.line_to(w / 2 + math.cos(a) * w, h * 0.45 + math.sin(a) * w)
            ctx.line_to(w / 2 + math.cos(a + 0.2) * w, h * 0.45 + math.sin(a + 0.2) * w)
            ctx.close_path()
        ctx.set_source_rgba(1, 1, 0.85, 0.3)
        ctx.fill()
    draw_bust(ctx, t, w / 2, h * 0.44, w * 0.2)
    if style == "ancient":
        circle(ctx, w / 2, h * 0.44, w * 0.4)
        ctx.set_source_rgba(0.7, 0.9, 1.0, 0.0)
        ctx.new_path()
        ctx.arc(w / 2, h * 0.2, w * 0.22, math.pi * 1.1, math.pi * 1.9)
        outline(ctx, 4, (0.8, 1.0, 1.0), 0.85)
    ctx.restore()
    rrect(ctx, m, m, w - 2 * m, h - 2 * m, w * 0.14)
    if gilded:
        outline(ctx, m * 2.4, darker(GOLD, 0.3))
        rrect(ctx, m, m, w - 2 * m, h - 2 * m, w * 0.14)
        outline(ctx, m * 1.3, GOLD)
        for sx, sy in ((0.18, 0.16), (0.84, 0.2), (0.8, 0.82)):
            star_path(ctx, w * sx, h * sy, w * 0.07, w * 0.025, 4)
            ctx.set_source_rgb(1, 1, 0.85)
            ctx.fill()
    else:
        outline(ctx, m * 1.6, INK)
        rrect(ctx, m * 1.8, m * 1.8, w - 3.6 * m, h - 3.6 * m, w * 0.12)
        outline(ctx, 1.5, WHITE, 0.45)
    return c.image()


def figure(w, h, seed):
    c = Canvas(w, h)
    ctx = c.ctx
    t = person_traits(seed)
    r = w * 0.16
    cx, cy = w / 2, h * 0.24
    ellipse(ctx, cx, h * 0.96, w * 0.3, h * 0.03)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.fill()
    for sx in (-1, 1):
        rrect(ctx, cx + sx * w * 0.12 - w * 0.07, h * 0.62, w * 0.14, h * 0.33, w * 0.05)
        fill_shaded(ctx, darker(t["cloth"], 0.35), h * 0.6, h)
        outline(ctx, 3)
    ctx.move_to(cx - w * 0.28, h * 0.7)
    ctx.curve_to(cx - w * 0.3, h * 0.42, cx - w * 0.2, h * 0.36, cx, h * 0.36)
    ctx.curve_to(cx + w * 0.2, h * 0.36, cx + w * 0.3, h * 0.42, cx + w * 0.28, h * 0.7)
    ctx.close_path()
    fill_shaded(ctx, t["cloth"], h * 0.36, h * 0.7)
    outline(ctx, 3)
    rrect(ctx, cx - w * 0.27, h * 0.58, w * 0.54, h * 0.05, 3)
    ctx.set_source_rgb(*darker(t["cloth"], 0.5))
    ctx.fill()
    for sx in (-1, 1):
        ctx.move_to(cx + sx * w * 0.24, h * 0.42)
        ctx.line_to(cx + sx * w * 0.38, h * 0.36 if sx > 0 else h * 0.58)
        outline(ctx, w * 0.11)
        ctx.move_to(cx + sx * w * 0.24, h * 0.42)
        ctx.line_to(cx + sx * w * 0.38, h * 0.36 if sx > 0 else h * 0.58)
        outline(ctx, w * 0.08, t["cloth"])
        ball(ctx, cx + sx * w * 0.38, h * 0.36 if sx > 0 else h * 0.58, w * 0.05, t["skin"], 2.5)
    draw_head(ctx, t, cx, cy, r)
    return c.image()
