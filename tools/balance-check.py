#!/usr/bin/env python3
"""Sanity checks and a rough play simulation for the shipped game data.

    python3 tools/balance-check.py [--minutes N] [--data path/to/data.json]
                                   [--long [--sim build/swipequest-sim]]

Part one checks the invariants the game code relies on (record counts, ids,
text formats, ancient caps). Part two plays a run with a simple player: about
five hits a second, always buying the hero level or upgrade with the best
damage per gold, moving on when a zone is cleared and falling back one zone
when a boss wins. It then repeats the run without upgrades and with the
clicking hero only, to show that both are needed to get far.

The simulation leaves out skills, idle and offline gold, gilds, relic items
and the random boxes, so a real player moves somewhat faster. Upgrade prices
are 10 x the owning hero's price for its required level.

With --long the built simulator (swipequest-sim, the real model) plays the
long game for 24 and 72 hours at 5 hits a second and the figures are checked
against the goal: at least five ascensions in 72 hours, each run reaching
further than the one before, and never an hour with nothing bought and no
ascension.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.join(HERE, "..", "data", "data.json")
HITS_PER_SECOND = 5.0
BOSS_SECONDS = 30.0
UPGRADE_PRICE_FACTOR = 10.0
SKILL_NAMES = ["Clickstorm", "Powersurge", "Lucky Strikes", "Metal Detector", "Golden Clicks",
               "The Dark Ritual", "Super Clicks", "Energize", "Reload"]
CHECK_FUNCTIONS = ["gold", "highestFinishedZone", "maxDps", "mostClicksPerSecond", "mostCritsPerSecond",
                   "numWorldResets", "totalBossKills", "totalClicks", "totalGold", "totalHeroLevels",
                   "totalKills", "treasureChestsKilled", "totalUpgrades"]


def tables(data):
    out = {}
    for section in data["chdata"]:
        for key, rows in section.items():
            out.setdefault(key, []).extend(rows)
    return out


# ---------------------------------------------------------------- invariants

CONVERSION = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?([diouxXcfFeEgGs]))")


def conversions(text):
    return "".join(m.group(1) or "" for m in CONVERSION.finditer(text)).replace("i", "d")


def check(data, table_json):
    t = tables(data)
    problems = []

    def need(ok, what):
        if not ok:
            problems.append(what)

    heroes = t.get("heroes", [])
    need([h["id"] for h in heroes] == list(range(1, 29)) + [999], "heroes 1..28 in order, then 999")
    ups = t.get("upgrades", [])
    ids = [u["id"] for u in ups]
    need(len(ids) == len(set(ids)), "upgrade ids unique")
    by_id = {u["id"]: u for u in ups}
    need(106 in by_id and by_id[106]["upgradeFunction"] == "ascension", "upgrade 106 is the ascension entry")
    need(by_id.get(128, {}).get("upgradeFunction") == "upgradeGetRandomBox", "upgrade 128 grants the random box")
    need(by_id.get(131, {}).get("upgradeFunction") == "upgradeGetFlyBox", "upgrade 131 grants the flying chest")
    need(sorted(u["filename"] for u in ups if u["filename"] in SKILL_NAMES) == sorted(SKILL_NAMES),
         "one upgrade per skill name")
    hero_ids = {h["id"] for h in heroes}
    need(all(u["heroId"] in hero_ids for u in ups), "every upgrade belongs to a hero")
    need(all(any(u["heroId"] == h for u in ups) for h in hero_ids), "every hero has upgrades")
    for hid in hero_ids:
        own = [u for u in ups if u["heroId"] == hid]
        for prev, cur in zip(own, own[1:]):
            if prev["id"] == 106:
                need(cur["upgradeRequired"] == 0, "upgrade after the ascension entry must not chain on it")

    skills = t.get("skills", [])
    need([s["name"] for s in skills] == SKILL_NAMES, "nine skills in bar order")
    if len(skills) == 9:
        need(conversions(skills[5]["description"]) == "d", "skill 5 description takes one %d")
        need(all(conversions(s["description"]) == "" for i, s in enumerate(skills) if i != 5),
             "other skill descriptions carry no conversion")

    monsters = t.get("monsters", [])
    mids = {m["id"] for m in monsters}
    named = {1, 4, 5, 12, 13, 26, 27, 30, 32, 34, 35, 36, 39, 42, 44, 49, 50, 69, 73}
    need(named <= mids, "every monster id the code names exists: missing %s" % sorted(named - mids))
    zones = t.get("zones", [])
    need(len(zones) == 11, "eleven zone templates")
    appearing = set()
    for z in zones:
        ms = [int(x) for x in str(z["monsterIds"]).split(",")]
        need(all(m in mids for m in ms), "zone %s monsters exist" % z["id"])
        need(z["bossId"] in mids and z["subBossId"] in mids, "zone %s bosses exist" % z["id"])
        appearing |= set(ms)
    # bosses that really appear: sub-boss of row 0 (zone 5), boss of row 1 (zone 10), both of rows 2-10, zone 140
    appearing |= {zones[0]["subBossId"], zones[1]["bossId"], 69}
    for z in zones[2:]:
        appearing |= {z["subBossId"], z["bossId"]}

    cards = t.get("monstercard", [])
    need([c["id"] for c in cards] == list(range(1, len(cards) + 1)), "card ids number the table from 1")
    need(len(cards) * 15 == 1365, "card book full (sum > 1364) exactly when every card holds 15")
    files = [c["filename"] for c in cards]
    need(len(files) == len(set(files)), "card file names unique (only the first card of a name can drop)")
    file_of = {m["fileName"]: m["id"] for m in monsters}
    need(all(f in file_of and file_of[f] in appearing and file_of[f] != 30 for f in files),
         "every card belongs to a monster that appears and can drop it")

    ach = t.get("achievements", [])
    need({a["checkFunction"] for a in ach} == set(CHECK_FUNCTIONS), "achievements cover every check function")
    need(any(a["id"] == 40 and a["checkFunction"] == "mostClicksPerSecond" for a in ach),
         "achievement 40 uses mostClicksPerSecond")
    for a in ach:
        want = "s" if a["checkFunction"] in ("highestFinishedZone", "mostClicksPerSecond") else ""
        need(conversions(a["description"]) == want, "achievement %d description conversions" % a["id"])
        need(a["rewardFunction"] in ("addDps", "addClickDamage", "addSouls"), "achievement %d reward" % a["id"])

    anc = t.get("ancients", [])
    need(len(anc) == 31 and [a["id"] for a in anc] == list(range(1, 32)), "31 ancients, ids 1..31")
    if len(anc) == 31:
        cap = {n: a["maxLevel"] for n, a in enumerate(anc)}
        limited = lambda n, top: 0 < cap[n] <= top
        need(limited(3, 10), "A3 start gold is defined for levels 1-10")
        need(limited(8, 49), "A8 keeps hero prices positive")
        need(limited(9, 399), "A9 ten-times chance at most 100 %")
        need(limited(10, 75), "A10 primal-boss chance at most 100 %")
        need(limited(11, 495), "A11 chest chance at most 100 %")
        need(limited(15, 49), "A15 boss life stays positive")
        need(limited(17, 19), "A17 keeps cool-downs positive")
        need(limited(18, 8), "A18 leaves at least two monsters per zone (one marks a boss zone)")
        need(limited(30, 80), "A30 stops where the offline cap of 48 h is reached")
        need(all(a["effectDescription"][:1] in ("%", " ") for a in anc),
             "effect texts start with '%' or a space (the summon text prints their first character)")
        need(all(not a.get("showView", True) for a in anc[28:31]), "ancients 29-31 are offered only when bought")

    rel = data.get("relicitem", {})
    need(sorted(rel.get("property", {}), key=int) == [str(i) for i in range(1, 26)], "relic properties 1..25")
    need(sorted(rel.get("rarities", {}), key=int) == [str(i) for i in range(1, 9)], "relic rarities 1..8")
    task = data.get("taskSystem", {})
    need(all(k in task for k in ("names", "effect", "rarities", "taskMsg")), "task tables present")
    need(len(task.get("taskMsg", {})) >= 4, "at least four task messages")

    rows = table_json.get("tables", [])
    need([r["ancient"] for r in rows] == list(range(1, len(rows) + 1)) and len(rows) >= 31,
         "one summon row per summon number 1..31")
    need(table_json.get("saveTime", 0) >= 1 and table_json.get("savelocalTime", 0) >= 1, "save periods set")
    return problems


# ---------------------------------------------------------------- simulation

def level_multiplier(n, hero_one):
    if n < 200:
        return 1.0
    if hero_one or n > 4100:
        return 1e3 * 4.0 ** 154
    if n >= 4000:
        return 1e3 * 4.0 ** (150 + (n - 4000) // 25)
    return 4.0 ** ((n - 200) // 25 + 1 - n // 1000) * 10.0 ** (n // 1000)


def base_dps(cost, hid, attack):
    if hid == 1:
        return 0.0
    if hid > 26:
        return float(attack)
    return float(math.ceil(cost / 10 * (1 - 0.0188 * min(hid, 14)) ** hid))


def monster_life(zone):
    m = min(zone, 140)
    life = 10 * (1.6 ** (m - 1) + m - 1) * 1.15 ** (max(zone, 140) - 140)
    return life * 10 if zone % 5 == 0 else life


def monster_gold(zone, found):
    growth = min(1.025 ** max(zone - 75, 0), 3.0)
    return math.ceil(monster_life(zone) / 15 * growth * found)


def level_price(row, level, cost):
    if row == 0:
        return math.floor((level + 5) * 1.07 ** level) if level <= 15 else math.floor(20 * 1.07 ** level)
    return cost * 1.07 ** level


class Run:
    def __init__(self, t, use_heroes=True, use_upgrades=True):
        # the diamond heroes (28 and the box hero) are not bought by this player
        self.heroes = [h for h in t["heroes"] if h["id"] not in (28, 999)]
        if not use_heroes:
            self.heroes = self.heroes[:1]
        self.cost = [float(h["baseCost"]) for h in self.heroes]
        self.base = [base_dps(self.cost[j], h["id"], h["baseAttack"]) for j, h in enumerate(self.heroes)]
        hero_rows = {h["id"]: j for j, h in enumerate(self.heroes)}
        self.ups = {j: [] for j in range(len(self.heroes))}
        if use_upgrades:
            for u in t["upgrades"]:
                if u["heroId"] in hero_rows and u["upgradeFunction"] != "ascension":
                    self.ups[hero_rows[u["heroId"]]].append(u)
        self.ach = t["achievements"]
        self.level = [0] * len(self.heroes)
        self.owned = set()
        self.reached = set()
        self.stats = dict.fromkeys(CHECK_FUNCTIONS, 0.0)
        self.stats["mostClicksPerSecond"] = HITS_PER_SECOND
        self.gold = 0.0
        self.refresh()

    def factors(self):
        dps_factor, found, click_factor, click_share, crit_chance, crit_mult = 1.0, 1.0, 1.0, 0.0, 0.0, 10.0
        for ups in self.ups.values():
            for u in ups:
                if u["id"] not in self.owned:
                    continue
                kind, p = u["upgradeFunction"], float(str(u["upgradeParams"]).split(",")[-1])
                if kind == "upgradeEveryonePercent":
                    dps_factor *= 1 + p / 100
                elif kind == "upgradeGoldFoundPercent":
                    found *= 1 + p / 100
                elif kind == "upgradeClickPercent":
                    click_factor *= 1 + p / 100
                elif kind == "upgradeClickDpsPercent":
                    click_share += p
                elif kind == "upgradeCriticalChance":
                    crit_chance += p
                elif kind == "upgradeCriticalDamage":
                    crit_mult += p
        flat = 1.0
        for a in self.ach:
            if a["id"] in self.reached:
                if a["rewardFunction"] == "addDps":
                    dps_factor *= 1 + a["rewardParams"] / 100
                elif a["rewardFunction"] == "addClickDamage":
                    flat += a["rewardParams"]
        return dps_factor, found, click_factor, click_share, crit_chance, crit_mult, flat

    def hero_dps(self, j, dps_factor):
        n = self.level[j]
        if n == 0:
            return 0.0
        own = 1.0
        for u in self.ups[j]:
            if u["id"] in self.owned and u["upgradeFunction"] == "upgradeHeroPercent":
                own *= 1 + float(u["upgradeParams"].split(",")[1]) / 100
        return self.base[j] * level_multiplier(n, j == 0) * n * dps_factor * own

    def refresh(self):
        m, self.found, cm, share, cc, cd, flat = self.factors()
        self.dps = sum(self.hero_dps(j, m) for j in range(1, len(self.heroes)))
        hit = math.ceil(self.level[0] * self.heroes[0]["baseClickDamage"] * cm * m) + math.floor(self.dps * share / 100) + flat
        self.hit = hit * (1 + min(cc, 100) / 100 * (cd - 1))
        return self.dps + self.hit * HITS_PER_SECOND

    def choices(self):
        now = self.refresh()
        out = []
        for j in range(len(self.heroes)):
            if j > 0 and self.level[j - 1] == 0:
                break  # a hero shows up once the one before it has a level
            price = level_price(j, self.level[j], self.cost[j])
            self.level[j] += 1
            out.append(((self.refresh() - now) / price, price, "hero", j))
            self.level[j] -= 1
            if self.level[j] == 0:
                continue
            for u in self.ups[j]:
                if u["id"] in self.owned:
                    continue
                if self.level[j] < u["heroLevelRequired"]:
                    break
                price = UPGRADE_PRICE_FACTOR * level_price(j, u["heroLevelRequired"], self.cost[j])
                self.owned.add(u["id"])
                gain = self.refresh() - now
                self.owned.discard(u["id"])
                if u["upgradeFunction"] == "upgradeGoldFoundPercent":
                    gain = now * float(u["upgradeParams"]) / 100
                gain = max(gain, 0.05 * now)  # skills, gold and the like: worth buying once cheap
                out.append((gain / price, price, "upgrade", u["id"]))
                break  # the next one is listed once this one is owned
        self.refresh()
        out.sort(key=lambda c: -c[0])
        return out

    def shop(self):
        while True:
            options = self.choices()
            if not options:
                return
            pick = next((o for o in options if o[0] >= 0.8 * options[0][0] and o[1] <= self.gold), None)
            if pick is None:
                return
            self.gold -= pick[1]
            if pick[2] == "hero":
                self.level[pick[3]] += 1
                self.stats["totalHeroLevels"] += 1
            else:
                self.owned.add(pick[3])
                self.stats["totalUpgrades"] += 1

    def achievements(self, highest):
        s = self.stats
        s["gold"], s["highestFinishedZone"] = self.gold, highest - 1
        s["maxDps"] = max(s["maxDps"], self.dps)
        new = False
        for a in self.ach:
            if a["id"] not in self.reached and s[a["checkFunction"]] >= float(a["checkParams"]):
                self.reached.add(a["id"])
                new = True
        if new:
            self.refresh()

    def play(self, minutes):
        dt = 1.0 / HITS_PER_SECOND
        t, zone, highest, kills, boss_clock, waiting = 0.0, 1, 1, 0, 0.0, False
        life = monster_life(zone)
        cleared = {}
        next_shop = 0.0
        while t < minutes * 60:
            t += dt
            life -= self.dps * dt + self.hit
            self.stats["totalClicks"] += 1
            if zone % 5 == 0:
                boss_clock += dt
            strength = self.dps + self.hit * HITS_PER_SECOND
            if life <= 0:
                gained = monster_gold(zone, self.found) * (1.0 if zone % 5 == 0 else 1.09)  # 1 % chests at 10x
                self.gold += gained
                self.stats["totalGold"] += gained
                if zone % 5 == 0:
                    self.stats["totalBossKills"] += 1
                    cleared.setdefault(zone, t)
                    highest = max(highest, zone + 1)
                    zone, kills = zone + 1, 0
                else:
                    self.stats["totalKills"] += 1
                    self.stats["treasureChestsKilled"] += 0.01
                    kills += 1
                    if kills >= 10:
                        kills = 0
                        highest = max(highest, zone + 1)
                        ready = (zone + 1) % 5 or monster_life(zone + 1) / strength < BOSS_SECONDS * 0.8
                        waiting = not ready
                        if ready:
                            zone += 1
                life, boss_clock = monster_life(zone), 0.0
            elif zone % 5 == 0 and boss_clock > BOSS_SECONDS:
                zone, kills, waiting = zone - 1, 0, True
                life, boss_clock = monster_life(zone), 0.0
            if waiting and monster_life(zone + 1) / strength < BOSS_SECONDS * 0.8:
                zone, kills, waiting = zone + 1, 0, False
                life, boss_clock = monster_life(zone), 0.0
            if t >= next_shop:
                next_shop = t + 1.0
                self.shop()
                self.achievements(highest)
        return cleared, highest


def report(label, t, minutes, **kw):
    run = Run(t, **kw)
    cleared, highest = run.play(minutes)
    marks = ", ".join("%d at %.1f min" % (z, cleared[z] / 60) for z in sorted(cleared) if z in (5, 10, 20, 30, 50, 75, 100, 140)
                      or z == max(cleared))
    print("%-26s highest zone %3d | bosses: %s" % (label, highest, marks or "none"))
    return highest, cleared


LONG_GOAL_ASCENSIONS = 5


def long_game(sim, data_path, hours, seed=1):
    """Plays the simulator for that many hours; its runs, ascensions and longest quiet stretch."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(data_path)))
    with tempfile.TemporaryDirectory(prefix="swipequest-long-") as home:
        env = dict(os.environ, SWIPEQUEST_RESOURCES=root)
        out = subprocess.run([sim, "--minutes", str(hours * 60), "--seed", str(seed), "--home", home + "/", "--quiet"],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    runs = [(int(z), float(h), int(s)) for z, h, s in
            re.findall(r"run \d+: zone (\d+), ascended at ([\d.]+) h with (\d+) souls", out)]
    playing = re.search(r"\(playing\): zone (\d+)", out)
    reached = re.search(r"zone reached (\d+)", out)
    ascensions = int(re.search(r"(\d+) ascensions, (\d+) hero souls, (\d+) pending", out).group(1))
    souls = re.search(r"(\d+) ascensions, (\d+) hero souls, (\d+) pending; \d+ ancients summoned, (\d+) ancient levels",
                      out)
    quiet = float(re.search(r"no ascension: ([\d.]+) min", out).group(1))
    current = int((playing or reached).group(1))
    return runs, current, ascensions, int(souls.group(4)) + 1 if ascensions else int(souls.group(2)), quiet


def report_long(sim, data_path):
    ok = True
    for hours in (24, 72):
        runs, current, ascensions, tharn, quiet = long_game(sim, data_path, hours)
        zones = " ".join("%d" % z for z, _, _ in runs)
        print("%2d h: %d ascensions (at %s h), zone per run %s, playing %d; souls per ascension %s; DPS ancient level %d;"
              " longest quiet %.1f min" % (hours, ascensions, " ".join("%.1f" % h for _, h, _ in runs) or "-", zones or "-",
                                           current, " ".join("%d" % s for _, _, s in runs) or "-", tharn, quiet))
        further = all(b[0] > a[0] for a, b in zip(runs, runs[1:]))
        ok = ok and further and quiet < 60.0
        if hours == 72:
            ok = ok and ascensions >= LONG_GOAL_ASCENSIONS
    print("long game: %s" % ("ok" if ok else "misses the goal"))
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=DEFAULT_DATA)
    ap.add_argument("--minutes", type=float, default=30.0)
    ap.add_argument("--no-sim", action="store_true")
    ap.add_argument("--long", action="store_true", help="play the long game with the built simulator")
    ap.add_argument("--sim", default=os.path.join(HERE, "..", "build", "swipequest-sim"))
    args = ap.parse_args()
    with open(args.data, encoding="utf-8") as f:
        data = json.load(f)
    table_path = os.path.join(os.path.dirname(args.data), "table.json")
    with open(table_path, encoding="utf-8") as f:
        table_json = json.load(f)
    problems = check(data, table_json)
    for p in problems:
        print("DATA PROBLEM:", p)
    print("data checks: %s" % ("ok" if not problems else "%d problem(s)" % len(problems)))
    if args.no_sim:
        return 1 if problems else 0
    t = tables(data)
    highest, cleared = report("heroes and upgrades", t, args.minutes)
    report("heroes, no upgrades", t, args.minutes, use_upgrades=False)
    report("clicking hero only", t, args.minutes, use_heroes=False)
    ok = 5 in cleared and 10 in cleared and cleared[10] < 15 * 60 and (args.minutes < 30 or highest > 10)
    print("pace: %s" % ("ok" if ok else "too slow"))
    if args.long:
        ok = report_long(args.sim, args.data) and ok
    return 1 if problems or not ok else 0


if __name__ == "__main__":
    sys.exit(main())
