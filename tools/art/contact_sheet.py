#!/usr/bin/python3
"""One PNG showing every picture and every armature pose with its name.

    contact_sheet.py <resource root> out.png [--data data] [--only KIND,KIND] [--columns N]

KIND is a picture kind of the catalogue (button, panel, card...), "armature" or "sheet"."""
import argparse
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import armature  # noqa: E402
import catalog  # noqa: E402

CELL_W, CELL_H, THUMB_H = 150, 138, 104
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def checker(w, h):
    img = Image.new("RGBA", (w, h), (205, 205, 210, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 8):
        for x in range((y // 8) % 2 * 8, w, 16):
            d.rectangle([x, y, x + 7, y + 7], fill=(232, 232, 236, 255))
    return img


def fit(img, w, h):
    k = min(w / img.size[0], h / img.size[1], 1.0 if max(img.size) > 24 else 3.0)
    return img.resize((max(1, int(img.size[0] * k)), max(1, int(img.size[1] * k))), Image.LANCZOS)


def entries(root, cat, only):
    out = []
    for name, item in cat.pictures.items():
        if only and item["kind"] not in only:
            continue
        out.append((item["kind"], name, Image.open(os.path.join(root, item["folder"], name)).convert("RGBA")))
    if not only or "armature" in only:
        for name, item in cat.armatures.items():
            folder = os.path.join(root, item["folder"])
            with open(os.path.join(folder, name + ".ExportJson"), encoding="utf-8") as f:
                doc = json.load(f)
            with open(os.path.join(folder, item["files"] + "0.plist"), encoding="utf-8") as f:
                sh = json.load(f)
            tex = Image.open(os.path.join(folder, sh["texture"])).convert("RGBA")
            images = {fr: tex.crop((r["rect"][0], r["rect"][1], r["rect"][0] + r["rect"][2], r["rect"][1] + r["rect"][3]))
                      for fr, r in sh["frames"].items()}
            poses = [("set-up", None, 0.0)]
            for m in doc["movements"]:
                poses.append((m["name"], m, m["duration"] * 0.3))
            for label, mov, t in poses:
                out.append(("armature", "%s: %s" % (name, label), armature.render(doc, images, mov, t)))
    if only and "sheet" in only:
        for name, item in cat.sheets.items():
            out.append(("sheet", name + ".png", Image.open(os.path.join(root, item["folder"], name + ".png")).convert("RGBA")))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("root")
    ap.add_argument("out")
    ap.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
    ap.add_argument("--only", default="")
    ap.add_argument("--columns", type=int, default=16)
    args = ap.parse_args(argv)
    cat = catalog.Catalog(args.data)
    only = set(k for k in args.only.split(",") if k)
    items = entries(args.root, cat, only)
    cols = args.columns
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * CELL_W, max(1, rows) * CELL_H), (250, 247, 240, 255))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 10)
    for i, (kind, name, img) in enumerate(items):
        x, y = (i % cols) * CELL_W, (i // cols) * CELL_H
        back = checker(CELL_W - 8, THUMB_H)
        thumb = fit(img, CELL_W - 12, THUMB_H - 4)
        back.alpha_composite(thumb, ((back.size[0] - thumb.size[0]) // 2, (back.size[1] - thumb.size[1]) // 2))
        sheet.paste(back, (x + 4, y + 4))
        label = name if len(name) <= 26 else name[:25] + "…"
        draw.text((x + 5, y + THUMB_H + 7), label, fill=(40, 20, 0, 255), font=font)
        draw.text((x + 5, y + THUMB_H + 19), "%s %dx%d" % (kind, img.size[0], img.size[1]), fill=(120, 100, 80, 255), font=font)
    sheet.convert("RGB").save(args.out, "PNG")
    print("contact_sheet.py: %d entries -> %s" % (len(items), args.out))


if __name__ == "__main__":
    main()
