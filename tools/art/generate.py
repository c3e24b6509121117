#!/usr/bin/python3
"""Writes every picture, sheet, armature and sound of the game into a resource
folder laid out like the game's search paths.

    generate.py --data data --out build/resources [--jobs 6]

The same inputs give the same bytes: fixed seeds, no time stamps."""
import argparse
import json
import multiprocessing
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import armature  # noqa: E402
import catalog  # noqa: E402
import pictures  # noqa: E402
import sheet  # noqa: E402
import synth  # noqa: E402

MARKER = ".swipequest-art"
STAMP = "art.stamp"

_cat = None
_out = None


def _init(data_dir, out):
    global _cat, _out
    _cat = catalog.Catalog(data_dir)
    _out = out


def _path(folder, name):
    d = os.path.join(_out, folder)
    os.makedirs(d, exist_ok=True)
    return os.path.join(d, name)


def _save(img, path):
    if path.endswith(".jpg"):
        img.convert("RGB").save(path, "JPEG", quality=90, optimize=False)
    else:
        img.save(path, "PNG", compress_level=9 if img.size[0] * img.size[1] < 40000 else 6)


def _write_text(path, s):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(s)


def picture_task(name):
    item = _cat.pictures[name]
    _save(pictures.draw(item), _path(item["folder"], name))
    return name


def sheet_task(name):
    from PIL import Image
    s = _cat.sheets[name]
    images = {}
    for frame in s["frames"]:
        item = _cat.pictures[frame]
        images[frame] = Image.open(os.path.join(_out, item["folder"], frame)).convert("RGBA")
    texture, rects = sheet.pack(images)
    _save(texture, _path(s["folder"], name + ".png"))
    _write_text(_path(s["folder"], name + ".plist"), sheet.dumps(sheet.document(name + ".png", texture, rects)))
    return name


def armature_task(name):
    item = _cat.armatures[name]
    rig = armature.build(item)
    texture, rects = sheet.pack(rig.images)
    files = item["files"]
    _save(texture, _path(item["folder"], files + "0.png"))
    _write_text(_path(item["folder"], files + "0.plist"), sheet.dumps(sheet.document(files + "0.png", texture, rects)))
    _write_text(_path(item["folder"], name + ".ExportJson"), json.dumps(rig.document(), indent=1) + "\n")
    return name


def sound_task(name):
    item = _cat.sounds[name]
    buf, rate = synth.sound(item)
    synth.encode(buf.pcm(), _path(item["folder"], name + ".mp3"), rate)
    return name


def _run(pool, fn, items):
    for _ in pool.imap_unordered(fn, items, chunksize=2):
        pass


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--data", required=True, help="folder of the game's data files")
    ap.add_argument("--out", required=True, help="resource folder to (re)write")
    ap.add_argument("--jobs", type=int, default=6)
    args = ap.parse_args(argv)
    out = os.path.abspath(args.out)
    start = time.monotonic()
    began = time.time()
    if shutil.which("lame") is None:
        sys.exit("generate.py: lame is not installed (scripts/install-deps installs it)")
    try:
        cat = catalog.Catalog(args.data)
    except (OSError, ValueError, KeyError, TypeError) as e:
        sys.exit("generate.py: cannot read the name list or the data files in %s: %r" % (args.data, e))
    if os.path.isdir(out):
        if not os.path.exists(os.path.join(out, MARKER)) and os.listdir(out):
            sys.exit("generate.py: %s exists and was not written by this generator; not touching it" % out)
        shutil.rmtree(out)
    os.makedirs(out)
    _write_text(os.path.join(out, MARKER), "written by tools/art/generate.py\n")
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(max(1, args.jobs), initializer=_init, initargs=(args.data, out)) as pool:
        # the slow ones first so the pool stays busy to the end
        heavy = lambda n: -cat.pictures[n]["size"][0] * cat.pictures[n]["size"][1] * (4 if cat.pictures[n]["kind"] == "card" else 1)
        sounds = sorted(cat.sounds, key=lambda n: (cat.sounds[n]["kind"] not in ("music", "boss"), n))
        pending = pool.map_async(sound_task, sounds, chunksize=1)
        _run(pool, picture_task, sorted(cat.pictures, key=heavy))
        _run(pool, sheet_task, sorted(cat.sheets))
        _run(pool, armature_task, sorted(cat.armatures))
        pending.get()
    data_out = os.path.join(out, "data")
    os.makedirs(data_out, exist_ok=True)
    for f in sorted(os.listdir(args.data)):
        if f.endswith(".json"):
            shutil.copyfile(os.path.join(args.data, f), os.path.join(data_out, f))
    _write_text(os.path.join(out, "search_paths.json"), json.dumps({"paths": cat.search_paths}, indent=1) + "\n")
    _write_text(os.path.join(out, STAMP), "done\n")
    # dated when drawing began, so an input edited meanwhile makes the build draw again
    os.utime(os.path.join(out, STAMP), (began, began))
    count = sum(len(fs) for _, _, fs in os.walk(out))
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(out) for f in fs)
    print("generate.py: %d files, %.1f MB in %.1f s" % (count, size / 1e6, time.monotonic() - start))


if __name__ == "__main__":
    main()
