#!/usr/bin/python3
"""The resource check catches what it is there to catch.

    test_check.py <generated resource root> [--data data]"""
import copy
import json
import os
import shutil
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalog  # noqa: E402
import check  # noqa: E402

ROOT = None
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

SHEET = {"format": "swipequest-sheet", "version": 1, "texture": "t.png", "size": [64, 32],
         "frames": {"a.png": {"rect": [0, 0, 32, 32]}, "b.png": {"rect": [32, 0, 32, 32]}}}
ARMATURE = {
    "format": "swipequest-armature", "version": 1, "name": "M", "sheets": ["M0.plist"], "box": [-10, 0, 20, 30],
    "bones": [{"name": "body", "parent": "", "frame": "M/body.png", "z": 0, "x": 0, "y": 10, "rotation": 0,
               "scaleX": 1, "scaleY": 1, "opacity": 255},
              {"name": "arm", "parent": "body", "frame": "M/arm.png", "z": 1, "x": 5, "y": 0, "rotation": 0,
               "scaleX": 1, "scaleY": 1, "opacity": 255}],
    "movements": [{"name": "wait", "duration": 1.0, "loop": True,
                   "keys": {"body": [{"t": 0, "y": 10}, {"t": 1.0, "y": 12}]}}],
}
FRAMES = {"M/body.png", "M/arm.png"}


def changed(doc, fn):
    d = copy.deepcopy(doc)
    fn(d)
    return d


class SheetCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("good", SHEET, (64, 32), None),
            ("wrong format", changed(SHEET, lambda d: d.update(format="plist")), (64, 32), "not a swipequest-sheet"),
            ("size differs from texture", SHEET, (64, 64), "but the texture is"),
            ("frame outside", changed(SHEET, lambda d: d["frames"].update({"c.png": {"rect": [40, 0, 32, 32]}})), (64, 32), "outside the texture"),
            ("negative origin", changed(SHEET, lambda d: d["frames"].update({"c.png": {"rect": [-1, 0, 4, 4]}})), (64, 32), "outside the texture"),
            ("empty frame", changed(SHEET, lambda d: d["frames"].update({"c.png": {"rect": [0, 0, 0, 4]}})), (64, 32), "outside the texture"),
            ("rect not four ints", changed(SHEET, lambda d: d["frames"].update({"c.png": {"rect": [0, 0, 4]}})), (64, 32), "no [x, y, w, h] rect"),
            ("no frames", changed(SHEET, lambda d: d.update(frames={})), (64, 32), "no frames"),
        ]
        for label, doc, size, want in cases:
            with self.subTest(label):
                errors = check.check_sheet(doc, size, "s.plist")
                if want is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertTrue(any(want in e for e in errors), errors)


class ArmatureCheck(unittest.TestCase):
    def test_cases(self):
        wait = [{"name": "wait", "loop": True}]
        cases = [
            ("good", ARMATURE, wait, None),
            ("bone frame not in sheet", changed(ARMATURE, lambda d: d["bones"][1].update(frame="M/leg.png")), wait, "not in its sheets"),
            ("parent after child", changed(ARMATURE, lambda d: d["bones"].reverse()), wait, "not listed before it"),
            ("repeated bone", changed(ARMATURE, lambda d: d["bones"][1].update(name="body")), wait, "missing or repeated"),
            ("keys out of order", changed(ARMATURE, lambda d: d["movements"][0]["keys"]["body"].reverse()), wait, "out of order"),
            ("key past duration", changed(ARMATURE, lambda d: d["movements"][0]["keys"]["body"][1].update(t=1.5)), wait, "outside 0..1.0"),
            ("unknown bone moved", changed(ARMATURE, lambda d: d["movements"][0]["keys"].update(tail=[{"t": 0}])), wait, "unknown bone tail"),
            ("unknown key member", changed(ARMATURE, lambda d: d["movements"][0]["keys"]["body"][0].update(colour=3)), wait, "bad members"),
            ("zero duration", changed(ARMATURE, lambda d: d["movements"][0].update(duration=0)), wait, "no positive duration"),
            ("movement missing", ARMATURE, wait + [{"name": "click1", "loop": False}], "no movement click1"),
            ("loop flag wrong", ARMATURE, [{"name": "wait", "loop": False}], "loop should be False"),
            ("bad box", changed(ARMATURE, lambda d: d.update(box=[0, 0, 0, 10])), wait, "bad box"),
        ]
        for label, doc, expect, want in cases:
            with self.subTest(label):
                errors = check.check_armature(doc, FRAMES, "M.ExportJson", expect)
                if want is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertTrue(any(want in e for e in errors), errors)


class CodeNames(unittest.TestCase):
    def test_literals_in_game_code_are_found(self):
        with tempfile.TemporaryDirectory() as src:
            os.makedirs(os.path.join(src, "battle"))
            os.makedirs(os.path.join(src, "tests"))
            with open(os.path.join(src, "battle", "Scene.cpp"), "w") as f:
                f.write('auto a = "shadow.png"; // "commented.png"\n'
                        'auto b = fmt("%s_boss.png", n); /* "blocked.mp3" */ auto c = "hit.mp3";\n'
                        'auto d = "Card.ExportJson"; auto e = "images/ui/x.png"; auto g = ".png";\n')
            with open(os.path.join(src, "tests", "FakeTest.cpp"), "w") as f:
                f.write('auto t = "only_in_a_test.png";\n')
            self.assertEqual(check.names_in_code(src),
                             {"shadow.png": "battle/Scene.cpp", "hit.mp3": "battle/Scene.cpp", "Card.ExportJson": "battle/Scene.cpp"})

    def test_unknown_name_is_reported(self):
        class Known:
            def find(self, name):
                return "/x/" + name if name == "shadow.png" else None
        errors = check.check_code_names({"shadow.png": "a.cpp", "shdow.png": "b.cpp"}, Known())
        self.assertEqual(errors, ["b.cpp names shdow.png, which no resource has (add it to tools/art/names.json)"])


class BannerPicture(unittest.TestCase):
    """A title sign draws only in its top band, so what lies under the rest shows."""

    def test_clear_below_the_band(self):
        import pictures
        for size, band in (([500, 506], 150), ([300, 120], 120)):
            with self.subTest(size=size, band=band):
                img = pictures.draw({"name": "t.png", "kind": "banner", "size": size,
                                     "params": {"band": band, "caption": "Title"}})
                alpha = img.getchannel("A")
                self.assertIsNone(alpha.crop((0, band, size[0], size[1])).getbbox())
                top = alpha.crop((0, 0, size[0], band)).getbbox()
                self.assertIsNotNone(top)
                self.assertGreater(top[3] - top[1], band * 0.8)


class GeneratedTree(unittest.TestCase):
    """A copy of the generated tree (links, and real copies of what is damaged)."""

    @classmethod
    def setUpClass(cls):
        cls.cat = catalog.Catalog(DATA)
        cls.tmp = tempfile.mkdtemp(prefix="art-check-")
        for d, _, files in os.walk(ROOT):
            rel = os.path.relpath(d, ROOT)
            os.makedirs(os.path.join(cls.tmp, rel), exist_ok=True)
            for f in files:
                os.symlink(os.path.join(d, f), os.path.join(cls.tmp, rel, f))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def path(self, name):
        return check.Resolver(self.tmp, self.cat.search_paths).find(name)

    def replace(self, name, writer):
        p = self.path(name)
        os.remove(p)
        writer(p)
        return p

    def test_generated_tree_passes(self):
        self.assertEqual(check.check_root(ROOT, self.cat), [])

    def test_damage_is_reported(self):
        removed = self.path("nickname_Frame.png")
        os.remove(removed)
        shrunk = Image.open(self.path("reload_3.png")).resize((74, 75))
        self.replace("reload_3.png", lambda p: shrunk.save(p))
        self.replace("skill_4.png", lambda p: Image.new("RGBA", (80, 80), (0, 0, 0, 0)).save(p))
        flag = Image.open(self.path("USA.jpg")).copy()
        self.replace("USA.jpg", lambda p: flag.save(p, "PNG"))
        with open(os.path.join(ROOT, "images/ui/plist/store.plist"), encoding="utf-8") as f:
            store = json.load(f)
        frame = sorted(store["frames"])[0]
        store["frames"][frame]["rect"][0] = store["size"][0]
        self.replace("store.plist", lambda p: open(p, "w").write(json.dumps(store)))
        with open(self.path("monster_07.ExportJson"), encoding="utf-8") as f:
            mon = json.load(f)
        mon["movements"] = [m for m in mon["movements"] if m["name"] != "click2"]
        self.replace("monster_07.ExportJson", lambda p: open(p, "w").write(json.dumps(mon)))
        self.replace("die12.mp3", lambda p: open(p, "wb").write(b"RIFF0000WAVEfmt "))
        os.symlink(self.path("hero_soul.png"), os.path.join(self.tmp, "images/zones/hero_soul.png"))
        errors = check.check_root(self.tmp, self.cat)
        wanted = ["missing: nickname_Frame.png", "reload_3.png is 74x75, smaller than 75x75", "skill_4.png is blank",
                  "USA.jpg is a PNG file", "store.plist: frame %s rect" % frame, "monster_07.ExportJson: no movement click2",
                  "die12.mp3 is not MPEG-1", "hero_soul.png is in more than one search folder",
                  "frame nickname_Frame.png of ui_3.plist has no loose picture"]
        for w in wanted:
            self.assertTrue(any(e.startswith(w) for e in errors), "%s not in %s" % (w, errors))
        self.assertEqual(len(errors), len(wanted), errors)


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--data" in args:
        i = args.index("--data")
        DATA = args[i + 1]
        del args[i:i + 2]
    if args and not args[0].startswith("-"):
        ROOT = os.path.abspath(args.pop(0))
    GeneratedTree = unittest.skipIf(ROOT is None, "needs a generated resource root")(GeneratedTree)
    unittest.main(argv=[sys.argv[0]] + args)
