"""The complete list of resources the game can ask for: names.json plus the names
built from the data files. The generator draws from it and the check verifies
against it, so the two never disagree."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

RELIC_TYPES = ["shield", "treasure", "weapon", "ring", "helmet"]
ZONE_THEMES = ["meadow", "woods", "marsh", "hills", "catacombs", "ember", "frost", "clockwork", "storm", "shadow"]


def _load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _numbers(item):
    if "numbers" in item:
        return list(item["numbers"])
    return list(range(item["from"], item["to"] + 1))


class Catalog:
    def __init__(self, data_dir, names_path=os.path.join(HERE, "names.json")):
        self.names = _load(names_path)
        chdata = _load(os.path.join(data_dir, "data.json"))
        tables = {}
        for block in chdata["chdata"]:
            tables.update(block)
        self.heroes = tables["heroes"]
        self.upgrades = tables["upgrades"]
        self.monsters = tables["monsters"]
        self.zones = tables["zones"]
        self.skills = tables["skills"]
        self.achievements = tables["achievements"]
        self.ancients = tables["ancients"]
        self.cards = tables["monstercard"]
        self.mercenaries = chdata["taskSystem"]["names"]
        self.countries = _load(os.path.join(data_dir, "country.json"))["country"]
        self.pictures = {}   # name -> item (kind, folder, size, min, params)
        self.sheets = {}     # sheet name -> {stage, folder, frames}
        self.armatures = {}  # armature name -> item
        self.sounds = {}     # base name -> {folder, kind, params}
        self.groups = {}     # "@name" -> frame names
        self.search_paths = []
        self._build()

    # --- pictures ---------------------------------------------------------
    def _add(self, name, kind, folder, size, minimum=None, **params):
        if name in self.pictures:
            raise ValueError("picture named twice: " + name)
        self.pictures[name] = {"name": name, "kind": kind, "folder": folder, "size": list(size),
                               "min": list(minimum) if minimum else [1, 1], "params": params}

    def _build(self):
        n = self.names
        for group in n["pictures"]:
            extra = {k: v for k, v in group.items() if k not in ("kind", "folder", "size", "min", "names", "states", "icons", "colours")}
            for name in group.get("names", []):
                self._add(name, group["kind"], group["folder"], group["size"], group.get("min"), **extra)
            for name, state in group.get("states", {}).items():
                self._add(name, group["kind"], group["folder"], group["size"], group.get("min"), state=state, **extra)
            for name, icon in group.get("icons", {}).items():
                self._add(name, group["kind"], group["folder"], group["size"], group.get("min"), **dict(extra, icon=icon))
            for name, colour in group.get("colours", {}).items():
                self._add(name, group["kind"], group["folder"], group["size"], group.get("min"), colour=colour, **extra)
        for series in n["series"]:
            numbers = _numbers(series)
            extra = {k: v for k, v in series.items() if k not in ("kind", "folder", "size", "min", "pattern", "numbers", "from", "to")}
            for i in numbers:
                self._add(series["pattern"] % i, series["kind"], series["folder"], series["size"], series.get("min"),
                          index=i, count=len(numbers), **extra)
        bg = n["backgrounds"]
        numbers = sorted(set(bg["numbers"]) | {int(z["background"]) for z in self.zones})
        self.background_numbers = numbers
        for i in numbers:
            self._add(bg["pattern"] % i, "background", bg["folder"], bg["size"], theme=ZONE_THEMES[(i - 1) % len(ZONE_THEMES)], index=i)
        self._data_pictures()
        self._sheets()
        self._armatures()
        self._sounds()
        self._search_paths()

    def _data_pictures(self):
        zone_minis, zones = [], []
        for i, z in enumerate(self.zones):
            theme = ZONE_THEMES[(int(z["background"]) - 1) % len(ZONE_THEMES)] if i < len(ZONE_THEMES) else "starfall"
            # A zone record names its picture "<template>_<k>", k = 1..5 its place in
            # its block of five; the template's own name is kept too.
            for stem in [z["fileName"]] + ["%s_%d" % (z["fileName"], k) for k in range(1, 6)]:
                self._add(stem + ".png", "zone", "images/zones", [560, 300], theme=theme, index=i, seed=z["fileName"])
                self._add("mini_" + stem + ".png", "zone_mini", "images/zones", [100, 72], theme=theme, index=i)
                zones.append(stem + ".png")
                zone_minis.append("mini_" + stem + ".png")
        self.groups["@zones"], self.groups["@zone_minis"] = zones, zone_minis
        portraits = []
        for i, h in enumerate(self.heroes):
            self._add(h["fileName"] + ".png", "portrait", "images/heros", [128, 128], seed=h["fileName"], gilded=False, index=i)
            self._add(h["fileName"] + "_u.png", "portrait", "images/heros", [128, 128], seed=h["fileName"], gilded=True, index=i)
            portraits += [h["fileName"] + ".png", h["fileName"] + "_u.png"]
        self.groups["@hero_portraits"] = portraits
        hero_by_id = {int(h["id"]): h for h in self.heroes}
        hero_index = {h["fileName"]: i for i, h in enumerate(self.heroes)}
        seen, upgrade_names = set(), []
        for u in self.upgrades:
            name = u["filename"] + ".png"
            if name in seen:
                continue
            seen.add(name)
            hero = hero_by_id.get(int(u["heroId"]), self.heroes[0])
            boosted = ""
            if u["upgradeFunction"] == "upgradeHeroPercent":
                first = str(u.get("upgradeParams", "")).split(",")[0]
                if first.isdigit() and int(first) in hero_by_id:
                    boosted = hero_by_id[int(first)]["fileName"]
            self._add(name, "upgrade", "images/heros/upgrades/" + hero["fileName"], [44, 44],
                      function=u["upgradeFunction"], key=u["filename"], hero=boosted, hero_index=hero_index.get(boosted))
            upgrade_names.append(name)
        half = (len(upgrade_names) + 1) // 2
        self.groups["@upgrades_first_half"] = upgrade_names[:half]
        self.groups["@upgrades_second_half"] = upgrade_names[half:]
        for i, a in enumerate(self.ancients):
            self._add(a["fileName"] + ".png", "ancient", "images/ancients", [100, 100], seed=a["fileName"], index=i)
        achievement_names = []
        for a in self.achievements:
            self._add(a["fileName"] + ".png", "achievement", "images/achievements", [72, 72],
                      function=a["checkFunction"], key=a["fileName"])
            achievement_names.append(a["fileName"] + ".png")
        self.groups["@achievements"] = achievement_names
        bosses = self.boss_files()
        for c in self.cards:
            base = c["filename"]
            index = self.monster_index().get(base)
            self._add(base + ".png", "card", "images/monsterCard", [180, 240], monster=base, boss=base in bosses, gold=False, index=index)
            self._add(base + "_boss.png", "card", "images/monsterCard", [180, 240], monster=base, boss=True, gold=True, index=index)
        for t in RELIC_TYPES:
            self._add(t + ".png", "relic", "images/ui", [80, 80], relic=t)
        self.groups["@relic_types"] = [t + ".png" for t in RELIC_TYPES]
        for c in self.countries:
            self._add(c["countryType"] + ".jpg", "flag", "images/ui/country", [60, 40], code=c["countryType"])
        if "U.N..jpg" not in self.pictures:
            self._add("U.N..jpg", "flag", "images/ui/country", [60, 40], code="U.N.")
        mercs = []
        for key in sorted(self.mercenaries, key=int):
            self._add(self.mercenaries[key]["image"], "portrait", "images/ui", [128, 128],
                      seed="mercenary-" + key, gilded=False, mercenary=True)
            mercs.append(self.mercenaries[key]["image"])
        self.groups["@mercenaries"] = mercs

    def monster_index(self):
        """fileName -> place of its first record in the monster table."""
        out = {}
        for i, m in enumerate(self.monsters):
            out.setdefault(m["fileName"], i)
        return out

    def boss_files(self):
        by_id = {int(m["id"]): m["fileName"] for m in self.monsters}
        files = set()
        for z in self.zones:
            for key in ("bossId", "subBossId"):
                if int(z[key]) in by_id:
                    files.add(by_id[int(z[key])])
        return files

    # --- sheets -----------------------------------------------------------
    def expand(self, frame):
        if frame.startswith("@"):
            return list(self.groups[frame])
        if "%d" in frame:
            prefix = frame.split("%d")[0]
            for p in self.names["series"]:
                if p["pattern"] == frame:
                    return [frame % i for i in _numbers(p)]
            raise ValueError("no series for " + frame + " (" + prefix + ")")
        return [frame]

    def _sheets(self):
        for name, item in self.names["sheets"].items():
            if name == "about":
                continue
            frames = []
            for f in item["frames"]:
                frames += self.expand(f)
            self.sheets[name] = {"name": name, "stage": item["stage"], "frames": frames,
                                 "folder": item.get("folder", "images/ui/plist")}
        self.needed_after_login = []
        for f in self.names["needed_after_login"]:
            self.needed_after_login += self.expand(f)

    # --- armatures --------------------------------------------------------
    def _armatures(self):
        bosses = self.boss_files()
        moves = self.names["monster_movements"]
        for m in self.monsters:
            f = m["fileName"]
            if f in self.armatures:
                continue
            self.armatures[f] = {"name": f, "files": f, "kind": "monster", "folder": "images/monsters/animations/" + f + "_wait",
                                 "movements": moves, "boss": f in bosses, "size": float(m.get("baseSize", 1.0)), "seed": f,
                                 "index": self.monster_index()[f]}
        fb = self.names["fallback_monster"]
        self.armatures[fb["name"]] = {"name": fb["name"], "files": fb["name"], "kind": "monster", "folder": fb["folder"],
                                      "movements": moves, "boss": False, "size": 1.0, "seed": fb["name"]}
        for a in self.names["armatures"]:
            for i in (a.get("numbers") or [None]):
                name = a["name"] % i if i is not None else a["name"]
                folder = a["folder"] % i if i is not None else a["folder"]
                self.armatures[name] = {"name": name, "files": name, "kind": a["kind"], "folder": folder,
                                        "movements": a["movements"], "index": i or 0, "seed": name}

    # --- sounds -----------------------------------------------------------
    def _sounds(self):
        s = self.names["sounds"]
        for name in s["effects"]["names"]:
            self.sounds[name] = {"name": name, "folder": s["effects"]["folder"], "kind": "effect"}
        for i in range(s["die"]["from"], s["die"]["to"] + 1):
            self.sounds[s["die"]["pattern"] % i] = {"name": s["die"]["pattern"] % i, "folder": s["die"]["folder"], "kind": "die", "index": i}
        for i in sorted({int(m["strikeSoundId"]) for m in self.monsters}):
            self.sounds[s["strike"]["pattern"] % i] = {"name": s["strike"]["pattern"] % i, "folder": s["strike"]["folder"], "kind": "strike", "index": i}
        for name in s["music"]["names"]:
            self.sounds[name] = {"name": name, "folder": s["music"]["folder"], "kind": "music"}
        zm = s["zone_music"]
        for i in self.background_numbers:
            self.sounds[zm["pattern"] % i] = {"name": zm["pattern"] % i, "folder": zm["folder"], "kind": "music", "index": i}
        for i in sorted({int(z[k]) for z in self.zones for k in ("bossId", "subBossId")}):
            self.sounds[s["boss"]["pattern"] % i] = {"name": s["boss"]["pattern"] % i, "folder": s["boss"]["folder"], "kind": "boss", "index": i}

    # --- search paths -----------------------------------------------------
    def _search_paths(self):
        p = ["data", "fonts", "sounds", "sounds/die", "sounds/backGroundMusic", "sounds/BossMusic",
             "images/backgrounds", "images/achievements", "images/ancients", "images/monsterCard"]
        p += ["images/heros/upgrades/" + h["fileName"] for h in self.heroes]
        p += ["images/heros", "images/monsters/animations"]
        seen = []
        for m in self.monsters:
            if m["fileName"] not in seen:
                seen.append(m["fileName"])
        p += ["images/monsters/animations/" + f + "_wait" for f in seen]
        p += ["images/monsters/die/%d" % i for i in range(1, 9)]
        p += ["images/ui", "images/ui/plist", "images/ui/plist/help", "images/ui/share", "images/ui/country",
              "images/ui/review", "images/ui/gameStartAction", "images/ui/pickup", "images/zones"]
        p += ["images/effects/animations", "images/effects/animations/herosoul effect",
              "images/effects/animations/levelUpEffect", "images/effects/animations/skilleffect"]
        p += ["images/effects/animations/skilleffect/" + s for s in
              ["DarkRitual/light", "DarkRitual/line", "GoldenClicks", "MetalDetector", "Powersurge", "Reload",
               "SuperClicks", "Laser/BlackGround/FadeOut", "Laser/BlackGround/Middle", "Progress"]]
        self.search_paths = p

    # --- every file name --------------------------------------------------
    def files(self):
        """(folder, file name) of every file the generator writes."""
        out = [(p["folder"], p["name"]) for p in self.pictures.values()]
        for s in self.sheets.values():
            out += [(s["folder"], s["name"] + ".plist"), (s["folder"], s["name"] + ".png")]
        for a in self.armatures.values():
            out += [(a["folder"], a["files"] + "0.png"), (a["folder"], a["files"] + "0.plist"), (a["folder"], a["name"] + ".ExportJson")]
        out += [(s["folder"], s["name"] + ".mp3") for s in self.sounds.values()]
        return out
