"""Sprite sheets: frames packed on shelves into one texture, described by a
".plist" JSON document (docs/ASSETS.md)."""
import json

from PIL import Image

PAD = 2


def pack(images):
    """images: {frame name: PIL picture} -> (texture, {frame name: [x, y, w, h]}).
    Frames with the same pixels share one rectangle."""
    first = {}
    same = {}
    for n in sorted(images):
        key = (images[n].size, images[n].tobytes())
        if key in first:
            same[n] = first[key]
        else:
            first[key] = n
    images_all = images
    images = {n: images_all[n] for n in images_all if n not in same}
    names = sorted(images, key=lambda n: (-images[n].size[1], -images[n].size[0], n))
    widest = max(images[n].size[0] for n in names)
    area = sum((images[n].size[0] + PAD) * (images[n].size[1] + PAD) for n in names)
    width = 64
    while width < widest + PAD or width * width < area:
        width *= 2
    rects, x, y, shelf = {}, 0, 0, 0
    for n in names:
        w, h = images[n].size
        if x + w > width:
            x, y, shelf = 0, y + shelf + PAD, 0
        rects[n] = [x, y, w, h]
        x += w + PAD
        shelf = max(shelf, h)
    height = y + shelf
    texture = Image.new("RGBA", (width, max(1, height)), (0, 0, 0, 0))
    for n, (x, y, w, h) in rects.items():
        texture.paste(images[n], (x, y))
    for n, original in same.items():
        rects[n] = list(rects[original])
    return texture, rects


def document(texture_name, texture, rects):
    return {"format": "swipequest-sheet", "version": 1, "texture": texture_name,
            "size": [texture.size[0], texture.size[1]],
            "frames": {n: {"rect": rects[n]} for n in sorted(rects)}}


def dumps(doc):
    return json.dumps(doc, indent=1, sort_keys=False) + "\n"
