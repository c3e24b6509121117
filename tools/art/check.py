#!/usr/bin/python3
"""Fails when a resource the game can ask for is missing, too small, blank or
malformed.

    check.py <resource root> [--data data] [--fonts config/fonts.json]

Names come from the same catalogue the generator draws from (names.json plus the
names built from the data files); files are found through the game's search
paths, as the game finds them."""
import argparse
import json
import numbers
import os
import re
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalog  # noqa: E402

POSE = ("x", "y", "rotation", "scaleX", "scaleY", "opacity")


class Resolver:
    """Looks a bare name up in each search folder in turn, like the engine."""

    def __init__(self, root, folders):
        self.root = root
        self.index = {}
        self.twice = {}
        for folder in folders:
            d = os.path.join(root, folder)
            if not os.path.isdir(d):
                continue
            for f in sorted(os.listdir(d)):
                path = os.path.join(d, f)
                if not os.path.isfile(path):
                    continue
                if f in self.index and self.index[f] != path:
                    self.twice.setdefault(f, [self.index[f]]).append(path)
                self.index.setdefault(f, path)

    def find(self, name):
        return self.index.get(name)


def _num(v):
    return isinstance(v, numbers.Real) and not isinstance(v, bool)


def check_sheet(doc, texture_size, where):
    """Errors in one sheet document; texture_size is the real size of its texture or None."""
    errors = []
    if not isinstance(doc, dict) or doc.get("format") != "swipequest-sheet" or doc.get("version") != 1:
        return ["%s: not a swipequest-sheet version 1" % where]
    if not isinstance(doc.get("texture"), str) or not doc["texture"]:
        errors.append("%s: no texture" % where)
    size = doc.get("size")
    if not (isinstance(size, list) and len(size) == 2 and all(isinstance(v, int) and v > 0 for v in size)):
        errors.append("%s: bad size %r" % (where, size))
        size = None
    elif texture_size is not None and tuple(size) != tuple(texture_size):
        errors.append("%s: size %r but the texture is %r" % (where, size, list(texture_size)))
    frames = doc.get("frames")
    if not isinstance(frames, dict) or not frames:
        return errors + ["%s: no frames" % where]
    for name, f in frames.items():
        rect = f.get("rect") if isinstance(f, dict) else None
        if not (isinstance(rect, list) and len(rect) == 4 and all(isinstance(v, int) for v in rect)):
            errors.append("%s: frame %s has no [x, y, w, h] rect" % (where, name))
            continue
        x, y, w, h = rect
        if w <= 0 or h <= 0 or x < 0 or y < 0 or (size and (x + w > size[0] or y + h > size[1])):
            errors.append("%s: frame %s rect %r outside the texture %r" % (where, name, rect, size))
    return errors


def check_armature(doc, frames, where, expect=None):
    """Errors in one armature document. frames: the frame names of its sheets.
    expect: [{"name", "loop"}] movements it must have (None: at least one)."""
    errors = []
    if not isinstance(doc, dict) or doc.get("format") != "swipequest-armature" or doc.get("version") != 1:
        return ["%s: not a swipequest-armature version 1" % where]
    box = doc.get("box")
    if not (isinstance(box, list) and len(box) == 4 and all(_num(v) for v in box) and box[2] > 0 and box[3] > 0):
        errors.append("%s: bad box %r" % (where, box))
    if not isinstance(doc.get("sheets"), list) or not doc["sheets"]:
        errors.append("%s: no sheets" % where)
    bones = doc.get("bones")
    if not isinstance(bones, list) or not bones:
        return errors + ["%s: no bones" % where]
    names = set()
    for b in bones:
        n = b.get("name") if isinstance(b, dict) else None
        if not isinstance(n, str) or not n or n in names:
            errors.append("%s: bone name %r missing or repeated" % (where, n))
            continue
        names.add(n)
        parent = b.get("parent", "")
        if parent and parent not in names:
            errors.append("%s: bone %s has parent %r not listed before it" % (where, n, parent))
        frame = b.get("frame", "")
        if not isinstance(frame, str):
            errors.append("%s: bone %s frame is not a name" % (where, n))
        elif frame and frame not in frames:
            errors.append("%s: bone %s shows %s, which is not in its sheets" % (where, n, frame))
        for k in POSE + ("z",):
            if not _num(b.get(k)):
                errors.append("%s: bone %s has no number %s" % (where, n, k))
    movements = doc.get("movements")
    if not isinstance(movements, list) or not movements:
        return errors + ["%s: no movements" % where]
    seen = {}
    for m in movements:
        mn = m.get("name") if isinstance(m, dict) else None
        if not isinstance(mn, str) or not mn or mn in seen:
            errors.append("%s: movement name %r missing or repeated" % (where, mn))
            continue
        seen[mn] = m
        d = m.get("duration")
        if not _num(d) or d <= 0:
            errors.append("%s: movement %s has no positive duration" % (where, mn))
            continue
        if not isinstance(m.get("loop"), bool):
            errors.append("%s: movement %s has no loop flag" % (where, mn))
        keys = m.get("keys")
        if not isinstance(keys, dict):
            errors.append("%s: movement %s has no keys" % (where, mn))
            continue
        for bone, kf in keys.items():
            if bone not in names:
                errors.append("%s: movement %s moves unknown bone %s" % (where, mn, bone))
                continue
            if not isinstance(kf, list) or not kf:
                errors.append("%s: movement %s bone %s has no key frames" % (where, mn, bone))
                continue
            last = -1.0
            for k in kf:
                t = k.get("t") if isinstance(k, dict) else None
                if not _num(t) or t < last or t < 0 or t > d + 1e-9:
                    errors.append("%s: movement %s bone %s key t=%r out of order or outside 0..%s" % (where, mn, bone, t, d))
                    break
                last = t
                bad = [x for x in k if x != "t" and (x not in POSE or not _num(k[x]))]
                if bad:
                    errors.append("%s: movement %s bone %s key has bad members %s" % (where, mn, bone, bad))
                    break
    for want in expect or []:
        m = seen.get(want["name"])
        if m is None:
            errors.append("%s: no movement %s" % (where, want["name"]))
        elif m.get("loop") != want["loop"]:
            errors.append("%s: movement %s loop should be %s" % (where, want["name"], want["loop"]))
    return errors


def mp3_ok(path):
    with open(path, "rb") as f:
        head = f.read(4096)
    i = 0
    if head[:3] == b"ID3" and len(head) >= 10:
        i = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F))
        with open(path, "rb") as f:
            f.seek(i)
            head = f.read(4)
        i = 0
    if len(head) < i + 4 or head[i] != 0xFF or (head[i + 1] & 0xE0) != 0xE0:
        return False
    version, layer = (head[i + 1] >> 3) & 3, (head[i + 1] >> 1) & 3
    rate = (head[i + 2] >> 2) & 3
    return version == 3 and layer == 1 and rate == 0  # MPEG-1, layer III, 44.1 kHz


def not_blank(img):
    rgba = img.convert("RGBA")
    alpha = rgba.getchannel("A")
    if alpha.getextrema()[1] == 0:
        return False
    lo, hi = zip(*[rgba.getchannel(c).getextrema() for c in "RGB"])
    return max(h - l for l, h in zip(lo, hi)) > 24 or alpha.getextrema()[0] < alpha.getextrema()[1]


def check_root(root, cat, fonts_path=None, source_root=None):
    errors = []
    res = Resolver(root, cat.search_paths)
    if source_root:
        errors += check_code_names(names_in_code(source_root), res)
    for name, paths in sorted(res.twice.items()):
        errors.append("%s is in more than one search folder: %s" % (name, ", ".join(paths)))

    def need(name):
        path = res.find(name)
        if path is None:
            errors.append("missing: " + name)
        return path

    for name, item in sorted(cat.pictures.items()):
        path = need(name)
        if not path:
            continue
        try:
            with Image.open(path) as img:
                w, h = img.size
                mw, mh = item["min"]
                if w < mw or h < mh:
                    errors.append("%s is %dx%d, smaller than %dx%d" % (name, w, h, mw, mh))
                if name.endswith(".jpg") and img.format != "JPEG" or name.endswith(".png") and img.format != "PNG":
                    errors.append("%s is a %s file" % (name, img.format))
                if not not_blank(img):
                    errors.append("%s is blank" % name)
        except OSError as e:
            errors.append("%s does not open: %s" % (name, e))

    owner = {}
    for sname, item in sorted(cat.sheets.items()):
        doc, frames = load_sheet(need, sname + ".plist", errors)
        if doc is None:
            continue
        for f in item["frames"]:
            if f not in frames:
                errors.append("%s.plist lacks the frame %s" % (sname, f))
            if f in owner:
                errors.append("frame %s is in both %s and %s" % (f, owner[f], sname))
            owner[f] = sname
            if res.find(f) is None:
                errors.append("frame %s of %s.plist has no loose picture" % (f, sname))
    for f in cat.needed_after_login:
        if owner.get(f) == "login":
            errors.append("%s is still needed after login.plist is removed" % f)
        elif cat.sheets.get(owner.get(f), {}).get("stage") != "splash":
            errors.append("%s is needed from the splash on but lives in %s" % (f, owner.get(f)))

    for aname, item in sorted(cat.armatures.items()):
        path = need(aname + ".ExportJson")
        need(item["files"] + "0.png")
        if not path:
            continue
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            errors.append("%s.ExportJson does not parse: %s" % (aname, e))
            continue
        frames = set()
        sheets = doc.get("sheets") if isinstance(doc, dict) else None
        for sheet_name in sheets if isinstance(sheets, list) else []:
            if not isinstance(sheet_name, str):
                continue
            sdoc, sframes = load_sheet(need, sheet_name, errors)
            frames |= sframes
            bad = [fr for fr in sframes if not fr.startswith(aname + "/")]
            if bad:
                errors.append("%s frames not prefixed %s/: %s" % (sheet_name, aname, bad[:3]))
        if isinstance(doc, dict) and doc.get("name") != aname:
            errors.append("%s.ExportJson names itself %r" % (aname, doc.get("name")))
        errors += check_armature(doc, frames, aname + ".ExportJson",
                                 [{"name": m["name"], "loop": m["loop"]} for m in item["movements"]])

    for sname in sorted(cat.sounds):
        path = need(sname + ".mp3")
        if path and not mp3_ok(path):
            errors.append("%s.mp3 is not MPEG-1 layer III at 44.1 kHz" % sname)

    if fonts_path:
        try:
            with open(fonts_path, encoding="utf-8") as f:
                fonts = json.load(f)
        except (OSError, ValueError) as e:
            fonts = {}
            errors.append("%s does not parse: %s" % (fonts_path, e))
        # The engine's mapping keeps the fonts under "fonts".
        if isinstance(fonts.get("fonts"), dict):
            fonts = fonts["fonts"]
        for font, want in cat.names["fonts"].items():
            got = fonts.get(font)
            path = got.get("path") if isinstance(got, dict) else got
            if not isinstance(path, str) or not os.path.isfile(path):
                errors.append("font %s maps to %r, which is not an installed file" % (font, path))
    return errors


# The demo draws its own pictures in code.
SKIP_DIRS = {"tests", "fuzz", "bench", "server", "datagen", "art", "demo", ".git"}
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)+\.(?:png|jpg|plist|ExportJson|mp3))"')
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def names_in_code(source_root):
    """Every fixed resource name in a string literal of the game's C++ sources
    (names built with a format are covered by the catalogue's rules)."""
    found = {}
    for d, dirs, files in os.walk(source_root):
        dirs[:] = sorted(x for x in dirs if x not in SKIP_DIRS and not x.startswith("build"))
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(d, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                code = COMMENT.sub("", fh.read())
            for name in LITERAL.findall(code):
                if "%" not in name and "/" not in name and not name.startswith("."):
                    found.setdefault(name, os.path.relpath(path, source_root))
    return found


def check_code_names(found, res):
    return ["%s names %s, which no resource has (add it to tools/art/names.json)" % (where, name)
            for name, where in sorted(found.items()) if res.find(name) is None]


def load_sheet(need, plist, errors):
    path = need(plist)
    if not path:
        return None, set()
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        errors.append("%s does not parse: %s" % (plist, e))
        return None, set()
    tex_size = None
    tex = need(doc.get("texture", "")) if isinstance(doc, dict) and isinstance(doc.get("texture"), str) and doc["texture"] else None
    if tex:
        try:
            with Image.open(tex) as img:
                tex_size = img.size
        except OSError as e:
            errors.append("%s: texture %s does not open: %s" % (plist, doc["texture"], e))
    errs = check_sheet(doc, tex_size, plist)
    errors += errs
    frames = set(doc.get("frames", {})) if isinstance(doc, dict) and isinstance(doc.get("frames"), dict) else set()
    return doc, frames


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("root")
    ap.add_argument("--data", default=os.path.join(here, "..", "..", "data"))
    ap.add_argument("--fonts", default=None, help="the font mapping to verify (config/fonts.json)")
    ap.add_argument("--sources", default=None, help="the repository: every resource name its C++ code spells out must exist")
    args = ap.parse_args(argv)
    try:
        cat = catalog.Catalog(args.data)
    except (OSError, ValueError, KeyError, TypeError) as e:
        print("check.py: cannot read the name list or the data files in %s: %r" % (args.data, e))
        return 1
    errors = check_root(args.root, cat, args.fonts, args.sources)
    for e in errors:
        print("check.py: " + e)
    n = len(cat.pictures) + len(cat.sheets) + len(cat.armatures) + len(cat.sounds)
    print("check.py: %d resources, %d problems" % (n, len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
