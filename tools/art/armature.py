"""Armatures: bone pictures, the skeleton and its movements, in the ".ExportJson"
form of docs/ASSETS.md. A bone's picture is centred on the bone's origin."""
import math

from PIL import Image

import creatures
import icons
import pictures
from paint import INK, GOLD, WHITE, COLOURS, Canvas, rng, hsv, lighter, darker, circle, ellipse, outline, polygon, rrect, rgrad, star_path, ball

POSE = ("x", "y", "rotation", "scaleX", "scaleY", "opacity")


def _pic(w, h, fn):
    c = Canvas(w, h)
    fn(c.ctx, w, h)
    return c.image()


def _glow(colour, size=160):
    import cairo

    def draw(ctx, w, h):
        g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2 - 1)
        g.add_color_stop_rgba(0, *lighter(colour, 0.7), 0.95)
        g.add_color_stop_rgba(0.5, *colour, 0.5)
        g.add_color_stop_rgba(1, *colour, 0.0)
        circle(ctx, w / 2, h / 2, w / 2 - 1)
        ctx.set_source(g)
        ctx.fill()
    return _pic(size, size, draw)


class Rig:
    def __init__(self, name, box):
        self.name, self.box = name, box
        self.bones, self.images, self.movements = [], {}, []

    def bone(self, name, image=None, x=0.0, y=0.0, parent="", z=0, **pose):
        frame = ""
        if image is not None:
            frame = "%s/%s.png" % (self.name, name)
            self.images[frame] = image
        b = {"name": name, "parent": parent, "frame": frame, "z": z, "x": round(x, 2), "y": round(y, 2),
             "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255}
        b.update(pose)
        self.bones.append(b)
        return b

    def movement(self, name, duration, loop, keys):
        clean = {}
        for bone, frames in keys.items():
            clean[bone] = [dict({"t": round(f[0], 3)}, **{k: (round(v, 2) if isinstance(v, float) else v) for k, v in f[1].items()})
                           for f in frames]
        self.movements.append({"name": name, "duration": duration, "loop": loop, "keys": clean})

    def fitted_box(self):
        """The set-up pose's extent (root bones only): what an effect covers on screen."""
        xs, ys = [], []
        for b in self.bones:
            if b["frame"] and not b["parent"]:
                w, h = self.images[b["frame"]].size
                xs += [b["x"] - w / 2 * abs(b["scaleX"]), b["x"] + w / 2 * abs(b["scaleX"])]
                ys += [b["y"] - h / 2 * abs(b["scaleY"]), b["y"] + h / 2 * abs(b["scaleY"])]
        return [min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)]

    def document(self):
        box = self.box if self.box is not None else self.fitted_box()
        return {"format": "swipequest-armature", "version": 1, "name": self.name,
                "sheets": [self.name + "0.plist"], "box": [round(v, 1) for v in box],
                "bones": self.bones, "movements": self.movements}


# The scene puts a monster's origin on the bottom edge of the screen, scaled
# by its "baseSize". Its feet stand STAND_HEIGHT screen points up, above the
# skills bar, the life bar and the life text, whatever its size; the tallest
# figure keeps its head TALLEST points above its feet, below the kill counter.
STAND_HEIGHT = 190.0
TALLEST = 310.0


def _figure_height(parts):
    return max(y + im.size[1] / 2 for _, im, _, y in parts)


def monster(item):
    boss = item.get("boss", False)
    size = float(item.get("size", 1.0)) or 1.0
    _, unit = creatures.monster_parts(item["seed"], boss, item.get("index"), 1.0)
    k = min(1.3 if boss else 1.0, TALLEST / (_figure_height(unit) * size))
    t, parts = creatures.monster_parts(item["seed"], boss, item.get("index"), k)
    lift = STAND_HEIGHT / size
    parts = [(n, im, x, y + lift) for n, im, x, y in parts]
    imgs = {n: (im, x, y) for n, im, x, y in parts}
    body_im, bx, by = imgs["body"]
    W = max(abs(x) + im.size[0] / 2 for im, x, _ in imgs.values()) * 2
    H = max(y + im.size[1] / 2 for im, _, y in imgs.values())
    rig = Rig(item["name"], [-W / 2, 0, W, H])
    rig.bone("feet", imgs["feet"][0], imgs["feet"][1], imgs["feet"][2])
    rig.bone("body", body_im, bx, by, z=1)
    for side in ("armL", "armR"):
        im, x, y = imgs[side]
        rig.bone(side, im, x - bx, y - by, parent="body", z=2)
    if boss:
        im, x, y = imgs["crown"]
        rig.bone("crown", im, x - bx, y - by, parent="body", z=3)
    moves = {m["name"]: m for m in item["movements"]}
    d = moves["wait"]["duration"]
    wob = 3 + t["wob"] * 4
    rig.movement("wait", d, True, {
        "body": [(0, {"y": by, "scaleY": 1.0, "scaleX": 1.0}), (d / 2, {"y": by + 4, "scaleY": 1.04, "scaleX": 0.98}), (d, {"y": by, "scaleY": 1.0, "scaleX": 1.0})],
        "armL": [(0, {"rotation": 0}), (d / 2, {"rotation": -wob * 2}), (d, {"rotation": 0})],
        "armR": [(0, {"rotation": 0}), (d / 2, {"rotation": wob * 2}), (d, {"rotation": 0})],
    })
    for name, sign in (("click1", 1), ("click2", -1)):
        d = moves[name]["duration"]
        rig.movement(name, d, False, {
            "body": [(0, {"x": 0, "rotation": 0, "scaleX": 1.0, "scaleY": 1.0}),
                     (d * 0.3, {"x": -14 * sign, "rotation": -9 * sign, "scaleX": 1.08, "scaleY": 0.92}),
                     (d, {"x": 0, "rotation": 0, "scaleX": 1.0, "scaleY": 1.0})],
            "armL": [(0, {"rotation": 0}), (d * 0.3, {"rotation": 35 * sign}), (d, {"rotation": 0})],
            "armR": [(0, {"rotation": 0}), (d * 0.3, {"rotation": 35 * sign}), (d, {"rotation": 0})],
        })
    return rig


DEATH_STYLES = [("smoke", (0.75, 0.75, 0.78)), ("goo", (0.45, 0.85, 0.3)), ("fire", (1.0, 0.55, 0.15)),
                ("ice", (0.6, 0.88, 1.0)), ("magic", (0.75, 0.45, 1.0)), ("gold", (1.0, 0.85, 0.25)),
                ("bones", (0.95, 0.93, 0.86)), ("spark", (1.0, 1.0, 0.5))]


# The scene centres a death armature 0.4 of the screen up, below the middle of a
# standing monster (STAND_HEIGHT plus half a figure): the burst starts that much
# above the box's centre.
DEATH_CENTRE = 160 + 60


def death(item):
    style, colour = DEATH_STYLES[(item["index"] - 1) % len(DEATH_STYLES)]
    rig = Rig(item["name"], [-160, 0, 320, 320])

    def puff(ctx, w, h):
        if style in ("spark", "gold", "magic"):
            star_path(ctx, w / 2, h / 2, w * 0.46, w * 0.2, 4 if style == "spark" else 5)
        elif style == "ice":
            polygon(ctx, [(w / 2, 4), (w - 10, h / 2), (w / 2, h - 4), (10, h / 2)])
        elif style == "bones":
            icons.skull(ctx, w / 2, h / 2, w * 0.42)
            return
        else:
            for k in range(5):
                a = k * 2 * math.pi / 5
                circle(ctx, w / 2 + math.cos(a) * w * 0.18, h / 2 + math.sin(a) * h * 0.18, w * 0.26)
        ctx.set_source(rgrad(w / 2, h / 2, w / 2, lighter(colour, 0.5), darker(colour, 0.1)))
        ctx.fill_preserve()
        outline(ctx, 3, darker(colour, 0.55))

    rig.bone("flash", _glow(colour, 200), 0, DEATH_CENTRE, opacity=0)
    for k in range(6):
        a = k * 2 * math.pi / 6 + (item["index"] * 0.3)
        rig.bone("puff%d" % k, _pic(80, 80, puff), 0, DEATH_CENTRE, z=1, scaleX=0.3, scaleY=0.3, opacity=0)
    d = item["movements"][0]["duration"]
    keys = {"flash": [(0, {"opacity": 255, "scaleX": 0.4, "scaleY": 0.4}), (d * 0.4, {"opacity": 200, "scaleX": 1.4, "scaleY": 1.4}), (d, {"opacity": 0, "scaleX": 1.6, "scaleY": 1.6})]}
    for k in range(6):
        a = k * 2 * math.pi / 6 + (item["index"] * 0.3)
        dx, dy = math.cos(a) * 120, math.sin(a) * 100
        keys["puff%d" % k] = [(0, {"x": 0, "y": DEATH_CENTRE, "opacity": 255, "scaleX": 0.3, "scaleY": 0.3, "rotation": 0}),
                              (d * 0.5, {"x": dx * 0.7, "y": DEATH_CENTRE + dy * 0.7, "opacity": 255, "scaleX": 1.1, "scaleY": 1.1, "rotation": 40}),
                              (d, {"x": dx, "y": DEATH_CENTRE + dy + 30, "opacity": 0, "scaleX": 1.3, "scaleY": 1.3, "rotation": 80})]
    rig.movement(item["movements"][0]["name"], d, False, keys)
    return rig


def _hand_image(w, h, down=False):
    def draw(ctx, ww, hh):
        # the glove spans -0.5 s .. 0.66 s across and 0 .. s down from its finger tip
        s = min((hh - 12) / 1.0, (ww - 12) / 1.18)
        ctx.save()
        if down:
            ctx.translate(ww / 2 + 0.08 * s, hh - 6)
            ctx.rotate(math.pi)
        else:
            ctx.translate(ww / 2 - 0.08 * s, 6)
        pictures.hand_path(ctx, s)
        ctx.set_source_rgb(1, 1, 1)
        ctx.fill_preserve()
        outline(ctx, 5)
        pictures.hand_details(ctx, s)
        ctx.restore()
    return _pic(w, h, draw)


def needle(item):
    rig = Rig(item["name"], None)
    ring = _pic(200, 80, lambda ctx, w, h: (ellipse(ctx, w / 2, h / 2, w / 2 - 6, h / 2 - 6), outline(ctx, 8, GOLD)))
    rig.bone("ring", ring, 0, 40, scaleX=0.5, scaleY=0.5)
    rig.bone("hand", _hand_image(200, 300, down=True), 0, 250, z=1)
    d = item["movements"][0]["duration"]
    rig.movement(item["movements"][0]["name"], d, True, {
        "hand": [(0, {"y": 250}), (d * 0.45, {"y": 200}), (d, {"y": 250})],
        "ring": [(0, {"scaleX": 0.4, "scaleY": 0.4, "opacity": 0}), (d * 0.45, {"scaleX": 0.6, "scaleY": 0.6, "opacity": 255}),
                 (d, {"scaleX": 1.4, "scaleY": 1.4, "opacity": 0})],
    })
    return rig


def card(item):
    rig = Rig(item["name"], None)
    rig.bone("glow", _glow((0.8, 0.6, 1.0), 220), 0, 0)
    back = pictures.card_back({"name": "rotation", "size": [120, 160], "params": {}})
    rig.bone("card", back, 0, 0, z=1)
    d = item["movements"][0]["duration"]
    rig.movement(item["movements"][0]["name"], d, True, {
        "glow": [(0, {"scaleX": 0.8, "scaleY": 0.8, "opacity": 160}), (d / 2, {"scaleX": 1.05, "scaleY": 1.05, "opacity": 255}), (d, {"scaleX": 0.8, "scaleY": 0.8, "opacity": 160})],
        "card": [(0, {"y": 0, "rotation": -4}), (d / 2, {"y": 8, "rotation": 4}), (d, {"y": 0, "rotation": -4})],
    })
    return rig


def _gem(size):
    return _pic(size, size, lambda ctx, w, h: icons.diamond(ctx, w / 2, h / 2, w * 0.44))


def diamond_drop(item):
    rig = Rig(item["name"], None)
    rig.bone("glow", _glow((0.5, 0.9, 1.0), 150), 0, 0)
    rig.bone("gem", _gem(90), 0, 0, z=1)
    d = item["movements"][0]["duration"]
    rig.movement(item["movements"][0]["name"], d, True, {
        "gem": [(0, {"scaleX": 1.0, "y": 0}), (d / 4, {"scaleX": 0.15, "y": 4}), (d / 2, {"scaleX": 1.0, "y": 8}), (d * 0.75, {"scaleX": 0.15, "y": 4}), (d, {"scaleX": 1.0, "y": 0})],
        "glow": [(0, {"opacity": 150}), (d / 2, {"opacity": 255}), (d, {"opacity": 150})],
    })
    return rig


def diamond_claim(item):
    rig = Rig(item["name"], None)
    rig.bone("glow", _glow((0.5, 0.9, 1.0), 200), 0, 0, opacity=0)
    for k in range(5):
        rig.bone("gem%d" % k, _gem(56), 0, 0, z=1, opacity=0)
    d = item["movements"][0]["duration"]
    keys = {"glow": [(0, {"opacity": 255, "scaleX": 0.3, "scaleY": 0.3}), (d * 0.5, {"opacity": 200, "scaleX": 1.2, "scaleY": 1.2}), (d, {"opacity": 0, "scaleX": 1.4, "scaleY": 1.4})]}
    for k in range(5):
        a = math.pi * (0.15 + 0.175 * k)
        keys["gem%d" % k] = [(0, {"x": 0, "y": 0, "opacity": 255, "scaleX": 0.4, "scaleY": 0.4}),
                             (d * 0.6, {"x": math.cos(a) * 80, "y": math.sin(a) * 110, "opacity": 255, "scaleX": 1.0, "scaleY": 1.0}),
                             (d, {"x": math.cos(a) * 95, "y": math.sin(a) * 130, "opacity": 0, "scaleX": 0.8, "scaleY": 0.8})]
    rig.movement(item["movements"][0]["name"], d, False, keys)
    return rig


def soul_flash(item):
    rig = Rig(item["name"], None)
    rig.bone("glow", _glow((0.75, 0.5, 1.0), 200), 0, 0)
    rig.bone("soul", _pic(100, 100, lambda ctx, w, h: icons.soul(ctx, w / 2, h / 2, w * 0.42)), 0, 0, z=1)
    d = item["movements"][0]["duration"]
    rig.movement(item["movements"][0]["name"], d, False, {
        "glow": [(0, {"scaleX": 0.2, "scaleY": 0.2, "opacity": 255}), (d * 0.5, {"scaleX": 1.2, "scaleY": 1.2, "opacity": 220}), (d, {"scaleX": 1.6, "scaleY": 1.6, "opacity": 0})],
        "soul": [(0, {"scaleX": 0.5, "scaleY": 0.5, "opacity": 255}), (d * 0.4, {"scaleX": 1.3, "scaleY": 1.3, "opacity": 255}), (d, {"scaleX": 1.0, "scaleY": 1.0, "y": 30, "opacity": 0})],
    })
    return rig


def swipe_hint(item, sign):
    rig = Rig(item["name"], None)
    trail = _pic(300, 60, lambda ctx, w, h: icons.swipe(ctx, w / 2, h / 2, h * 0.9, "left" if sign < 0 else "right"))
    rig.bone("trail", trail, 0, 40, opacity=0)
    rig.bone("hand", _hand_image(120, 170), 120 * -sign, -40, z=1)
    d = item["movements"][0]["duration"]
    rig.movement(item["movements"][0]["name"], d, False, {
        "hand": [(0, {"x": -120 * sign, "opacity": 0}), (d * 0.15, {"x": -120 * sign, "opacity": 255}), (d * 0.7, {"x": 120 * sign, "opacity": 255}), (d, {"x": 120 * sign, "opacity": 0})],
        "trail": [(0, {"opacity": 0}), (d * 0.3, {"opacity": 0}), (d * 0.7, {"opacity": 255}), (d, {"opacity": 0})],
    })
    return rig


def level_up(item):
    rig = Rig(item["name"], None)
    rig.bone("glow", _glow((1.0, 0.9, 0.4), 180), 0, 0, opacity=0)
    arrow = _pic(60, 70, lambda ctx, w, h: icons.arrow(ctx, w / 2, h / 2, w * 0.45, "up", COLOURS["green"]))
    for k in range(3):
        rig.bone("arrow%d" % k, arrow, (k - 1) * 55, -40, z=1, opacity=0)
    star = _pic(40, 40, lambda ctx, w, h: icons.star(ctx, w / 2, h / 2, w * 0.45))
    for k in range(4):
        rig.bone("star%d" % k, star, 0, 0, z=2, opacity=0)
    d = item["movements"][0]["duration"]
    keys = {"glow": [(0, {"opacity": 0, "scaleX": 0.3, "scaleY": 0.3}), (d * 0.3, {"opacity": 255, "scaleX": 1.0, "scaleY": 1.0}), (d, {"opacity": 0, "scaleX": 1.3, "scaleY": 1.3})]}
    for k in range(3):
        t0 = k * 0.1
        keys["arrow%d" % k] = [(0, {"y": -40, "opacity": 0}), (d * 0.2 + t0, {"y": -10, "opacity": 255}), (d, {"y": 110, "opacity": 0})]
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        keys["star%d" % k] = [(0, {"x": 0, "y": 0, "opacity": 0, "rotation": 0}), (d * 0.3, {"x": math.cos(a) * 40, "y": math.sin(a) * 40, "opacity": 255, "rotation": 60}),
                              (d, {"x": math.cos(a) * 90, "y": math.sin(a) * 90, "opacity": 0, "rotation": 160})]
    rig.movement(item["movements"][0]["name"], d, False, keys)
    return rig


BUILD = {"monster": monster, "death": death, "needle": needle, "card": card, "diamond_drop": diamond_drop,
         "diamond_claim": diamond_claim, "soul_flash": soul_flash, "swipe_left": lambda s: swipe_hint(s, -1),
         "swipe_right": lambda s: swipe_hint(s, 1), "level_up": level_up}


def build(item):
    return BUILD[item["kind"]](item)


# --- posing (contact sheet, checks) -------------------------------------------

def pose_at(doc, movement, t):
    """Every bone's local pose at time t of a movement (None: the set-up pose)."""
    poses = {}
    keys = movement["keys"] if movement else {}
    for b in doc["bones"]:
        p = {k: b[k] for k in POSE}
        frames = keys.get(b["name"], [])
        if frames:
            def val(k, f):
                return f.get(k, b[k])
            if t <= frames[0]["t"]:
                p = {k: val(k, frames[0]) for k in POSE}
            elif t >= frames[-1]["t"]:
                p = {k: val(k, frames[-1]) for k in POSE}
            else:
                for a, c in zip(frames, frames[1:]):
                    if a["t"] <= t <= c["t"]:
                        u = (t - a["t"]) / (c["t"] - a["t"]) if c["t"] > a["t"] else 0
                        p = {k: val(k, a) + (val(k, c) - val(k, a)) * u for k in POSE}
                        break
        poses[b["name"]] = p
    return poses


def render(doc, images, movement=None, t=0.0, scale=1.0):
    """The armature drawn at a pose, as a PIL picture of its box."""
    import cairo
    bx, by, bw, bh = doc["box"]
    pad = 20
    W, H = int((bw + 2 * pad) * scale), int((bh + 2 * pad) * scale)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, max(1, W), max(1, H))
    ctx = cairo.Context(surf)
    poses = pose_at(doc, movement, t)
    by_name = {b["name"]: b for b in doc["bones"]}

    def apply(name):
        b = by_name[name]
        if b["parent"]:
            apply(b["parent"])
        p = poses[name]
        ctx.translate(p["x"], p["y"])
        ctx.rotate(-math.radians(p["rotation"]))
        ctx.scale(p["scaleX"], p["scaleY"])

    def alpha(name):
        b = by_name[name]
        a = poses[name]["opacity"] / 255.0
        return a * (alpha(b["parent"]) if b["parent"] else 1.0)

    order = sorted(range(len(doc["bones"])), key=lambda i: (doc["bones"][i]["z"], i))
    for i in order:
        b = doc["bones"][i]
        if not b["frame"]:
            continue
        im = images[b["frame"]]
        ctx.save()
        ctx.scale(scale, scale)
        ctx.translate(pad - bx, pad + bh + by)
        ctx.scale(1, -1)
        apply(b["name"])
        ctx.scale(1, -1)
        data = bytearray(im.convert("RGBA").tobytes("raw", "BGRa"))
        src = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, im.size[0], im.size[1], im.size[0] * 4)
        ctx.set_source_surface(src, -im.size[0] / 2, -im.size[1] / 2)
        ctx.paint_with_alpha(max(0.0, min(1.0, alpha(b["name"]))))
        ctx.restore()
    surf.flush()
    return Image.frombuffer("RGBA", (surf.get_width(), surf.get_height()), bytes(surf.get_data()), "raw", "BGRa", surf.get_stride(), 1).copy()
