import json, math, sys, os
sys.path.insert(0, os.path.dirname(__file__))
from heroes import HEROES
from upgrades import SKILL_AT
from texts import *

def formula_dps(cost, g):
    return math.ceil(cost/10 * (1-0.0188*min(g,14))**g)

def digits(x):
    # plain decimal storage text of a big integer-valued number (15 significant digits)
    if x < 1e15: return str(int(round(x)))
    s = '%.14e' % x
    m, e = s.split('e'); e = int(e)
    m = m.replace('.', '').rstrip('0') or '0'
    return m + '0'*(e+1-len(m))

def build_heroes():
    out = []
    for (hid, name, fn, cost, atk, desc) in HEROES:
        c = float(cost)
        if atk == 'auto':
            atk = digits(formula_dps(c, 26) * (1-0.0188*14))   # continues the efficiency curve past hero 26
        elif atk == 'auto10':
            atk = digits(formula_dps(c, 26) * (1-0.0188*14) * 10)   # bought with diamonds: ten times the curve
        out.append({"name": name, "fileName": fn, "baseCost": cost, "id": hid, "baseAttack": atk,
                    "baseClickDamage": 1 if hid == 1 else 0, "description": desc})
    return out

HERO_BY_ID = {h[0]: h for h in HEROES}
def short(hid):
    n = HERO_BY_ID[hid][1]
    return n.split(',')[0].split(' the ')[0]

# special slots: hero id -> {slot index: (type, param)}
SPECIAL = {
    2: {2: ('upgradeCriticalChance', 2)},
    4: {2: ('upgradeGoldFoundPercent', 50)},
    6: {2: ('upgradeCriticalChance', 3)},
    8: {3: ('upgradeEveryonePercent', 20)},
    10: {2: ('upgradeCriticalDamage', 5), 3: ('upgradeEveryonePercent', 20)},
    12: {2: ('upgradeGoldFoundPercent', 50), 3: ('upgradeEveryonePercent', 20)},
    14: {2: ('upgradeGoldFoundPercent', 50), 3: ('upgradeEveryonePercent', 20)},
    16: {2: ('upgradeClickDpsPercent', 1), 3: ('upgradeEveryonePercent', 20)},
    18: {3: ('upgradeEveryonePercent', 20)},
    20: {2: ('upgradeClickDpsPercent', 1), 3: ('upgradeEveryonePercent', 25)},
    21: {3: ('upgradeEveryonePercent', 25)},
    22: {2: ('upgradeGoldFoundPercent', 50)},
    24: {2: ('upgradeGoldFoundPercent', 50)},
    26: {3: ('upgradeEveryonePercent', 30)},
    28: {2: ('upgradeEveryonePercent', 25), 4: ('upgradeEveryonePercent', 25)},
}
HERO_PCT = [200, 300, 400, 900, 1400]
LEVELS5 = [10, 25, 50, 75, 100]
LEVELS4 = [10, 25, 50, 100]
FOUR = {13, 22, 23, 24, 25}
ASCENSION_HERO = 21

def plan_for(hid):
    """[(level, type, param)] for one hero."""
    if hid == 1:
        return [(10, 'upgradeClickPercent', 100), (25, 'upgradeClickPercent', 100), (50, 'upgradeCriticalChance', 3),
                (75, 'upgradeClickPercent', 100), (100, 'upgradeClickDpsPercent', 1), (125, 'upgradeCriticalDamage', 5),
                (150, 'upgradeClickPercent', 200)]
    if hid == 999:
        return [(10, 'upgradeGetRandomBox', 1), (25, 'upgradeRandomBoxFoundPercent', 150), (50, 'upgradeGoldRandomBoxPercent', 150),
                (75, 'upgradeGetFlyBox', 1), (100, 'upgradeFlyBoxFoundPercent', 150), (125, 'upgradeGoldFlyBoxPercent', 150)]
    if hid == ASCENSION_HERO:
        levels = [10, 25, 50, 75]
        pct = [200, 300, 400, 0]
    elif hid in FOUR:
        levels = LEVELS4
        pct = [300, 400, 900, 1900]
    else:
        levels = LEVELS5
        pct = HERO_PCT
    out = []
    for i, L in enumerate(levels):
        sp = SPECIAL.get(hid, {}).get(i)
        if hid in SKILL_AT and SKILL_AT[hid][0] == L:
            out.append((L, 'unlockSkill', 0))
        elif sp:
            out.append((L, sp[0], sp[1]))
        else:
            out.append((L, 'upgradeHeroPercent', pct[i]))
    if hid == ASCENSION_HERO:
        out.append((10, 'ascension', 0))
    return out

ICON = {'upgradeHeroPercent': 'upgrade_hero_%d', 'upgradeEveryonePercent': 'upgrade_everyone', 'upgradeGoldFoundPercent': 'upgrade_gold',
        'upgradeClickPercent': 'upgrade_click', 'upgradeClickDpsPercent': 'upgrade_clickdps', 'upgradeCriticalChance': 'upgrade_critchance',
        'upgradeCriticalDamage': 'upgrade_critdamage', 'upgradeGetRandomBox': 'upgrade_randombox', 'upgradeRandomBoxFoundPercent': 'upgrade_randombox_more',
        'upgradeGoldRandomBoxPercent': 'upgrade_randombox_gold', 'upgradeGetFlyBox': 'upgrade_flybox', 'upgradeFlyBoxFoundPercent': 'upgrade_flybox_more',
        'upgradeGoldFlyBoxPercent': 'upgrade_flybox_gold', 'ascension': 'upgrade_ascension'}

def describe(hid, ty, p, name):
    who = short(hid)
    return {
        'upgradeHeroPercent': "Increases %s's damage by %d%%." % (who, p),
        'upgradeEveryonePercent': "Increases the damage of all heroes by %d%%." % p,
        'upgradeGoldFoundPercent': "Monsters drop %d%% more gold." % p,
        'upgradeClickPercent': "Increases your click damage by %d%%." % p,
        'upgradeClickDpsPercent': "Each click also deals %d%% of your heroes' total damage per second." % p,
        'upgradeCriticalChance': "Increases the chance of a critical hit by %d%%." % p,
        'upgradeCriticalDamage': "Raises the critical hit multiplier by %d. Critical hits start at 10 times your click damage." % p,
        'unlockSkill': "Unlocks the skill %s." % name,
        'ascension': "Velka leads you home to the stars and back: start the world again from the first zone and turn the hero souls you have earned into lasting power. Requires zone 100.",
        'upgradeGetRandomBox': "A treasure box may now appear on the battlefield: %d%% chance every second." % p,
        'upgradeRandomBoxFoundPercent': "Treasure boxes appear %d%% more often." % (p - 100),
        'upgradeGoldRandomBoxPercent': "Treasure boxes hold %d%% more gold." % (p - 100),
        'upgradeGetFlyBox': "A flying chest may now cross the sky: %d%% chance every second. Tap it twenty times to catch it." % p,
        'upgradeFlyBoxFoundPercent': "Flying chests appear %d%% more often." % (p - 100),
        'upgradeGoldFlyBoxPercent': "The games of the flying chest pay %d%% more gold." % (p - 100),
    }[ty]

EXTRA_LEVELS = [125, 150]
EXTRA_PCT = [200, 400]
def extra_plan(hid):
    if hid in (1, 999) or hid > 26:
        return []
    return [(L, 'upgradeHeroPercent', p) for L, p in zip(EXTRA_LEVELS, EXTRA_PCT)]

def build_upgrades():
    order = list(range(1, 27)) + [999, 27, 28] + ['x%d' % h for h in range(2, 27)]
    ups = []
    uid = 0
    last = {}
    for key in order:
        if isinstance(key, str):
            hid = int(key[1:]); plan = extra_plan(hid); names = EXTRA_NAMES[hid]
            prev = 0 if hid == ASCENSION_HERO else last.get(hid, 0)
        else:
            hid = key; plan = plan_for(hid); names = UPGRADE_NAMES[hid]; prev = 0
        for k, (L, ty, p) in enumerate(plan):
            uid += 1
            if ty == 'unlockSkill':
                name = SKILL_AT[hid][1]
                fname = name
            elif ty == 'ascension':
                name = "Ascension"
                fname = ICON[ty]
            else:
                name = names[k]
                fname = ICON[ty] % hid if '%d' in ICON[ty] else ICON[ty]
            params = "%d,%d" % (hid, p) if ty == 'upgradeHeroPercent' else "%d" % p
            fl = FLAVOR.get(ty, BOX_FLAVOR)
            if ty == 'ascension':
                prev = 0   # listed as soon as the hero has the level; never owned, so nothing may chain on it
            ups.append({"id": uid, "heroId": hid, "name": name, "filename": fname,
                        "heroLevelRequired": L, "upgradeRequired": prev,
                        "upgradeFunction": ty, "upgradeParams": params,
                        "description": describe(hid, ty, p, name),
                        "flavorText": fl[(hid + k) % len(fl)]})
            prev = uid
            last[hid] = uid
    return ups

NORMAL_IDS = list(range(1, 26)) + [27, 28, 29] + list(range(31, 50)) + [70, 71, 72] + list(range(74, 94))
assert len(NORMAL_IDS) == 70

def zone_rows():
    rows = []
    i = 0
    for r, names in enumerate(NORMAL_NAMES):
        ids = NORMAL_IDS[i:i + len(names)]
        i += len(names)
        rows.append(ids)
    assert i == 70
    return rows

def build_monsters():
    mons = {}
    rows = zone_rows()
    k = 0
    for r, ids in enumerate(rows):
        for j, mid in enumerate(ids):
            k += 1
            mons[mid] = {"description": NORMAL_DESC[j % len(NORMAL_DESC)] if r == 0 else ZONE_DESC[r][j % len(ZONE_DESC[r])],
                         "name": NORMAL_NAMES[r][j], "fileName": "monster_%02d" % mid,
                         "strikeSoundId": 1 + (mid % 3), "dieSound": 1 + (mid % 50), "dieImage": 1 + (mid % 8),
                         "baseLife": "10", "baseGold": "1", "id": mid, "baseSize": [1.0, 0.9, 1.1][mid % 3]}
    for mid, (name, desc) in BOSSES.items():
        mons[mid] = {"description": desc, "name": name, "fileName": "monster_%02d" % mid,
                     "strikeSoundId": 4, "dieSound": 1 + (mid % 50), "dieImage": 1 + (mid % 8),
                     "baseLife": "100", "baseGold": "10", "id": mid, "baseSize": 1.3}
    mons[30] = {"description": "A treasure chest with legs. It is full of gold and does not want to share.",
                "name": "Treasure Chest", "fileName": "monster_30", "strikeSoundId": 5, "dieSound": 31, "dieImage": 7,
                "baseLife": "10", "baseGold": "10", "id": 30, "baseSize": 0.9}
    mons[73] = {"description": "A lucky red pouch that ran away from a festival. Catch it for a prize!",
                "name": "Lucky Red Pouch", "fileName": "monster_73", "strikeSoundId": 5, "dieSound": 24, "dieImage": 2,
                "baseLife": "10", "baseGold": "1", "id": 73, "baseSize": 0.9}
    return [mons[i] for i in sorted(mons)]

def build_zones():
    rows = zone_rows()
    out = []
    first = [1, 6, 11, 21, 31, 41, 51, 61, 71, 81, 91]
    for r, (name, fb, tile, bg) in enumerate(ZONES):
        sub, boss = ROW_BOSSES[r]
        out.append({"framesTotal": 5, "minLevel": first[r], "name": name, "fileName": fb,
                    "bossId": boss, "monsterIds": ",".join(str(x) for x in rows[r]),
                    "background": bg, "subBossId": sub, "tile": tile, "id": r + 1})
    return out

def build_skills():
    return [{"id": i + 1, "name": n, "fileName": f, "description": d, "lockDescription": l}
            for i, (n, f, d, l) in enumerate(SKILLS)]

def build_cards():
    mons = build_monsters()
    cards = []
    for m in mons:
        if m["id"] in (30, 73):
            continue
        cards.append({"id": len(cards) + 1, "boss": 1 if m["id"] in BOSSES else 0,
                      "drop": 1, "filename": m["fileName"]})
    assert len(cards) == 91, len(cards)
    return cards

def build_ancients():
    assert len(ANCIENTS) == 31
    out = []
    for n, (name, fn, rp, ml, eff, fl, show) in enumerate(ANCIENTS):
        rec = {"id": n + 1, "name": name, "effectDescription": eff, "flavorText": fl,
               "rewardParams": rp, "fileName": fn, "maxLevel": ml}
        if not show:
            rec["showView"] = False
        out.append(rec)
    return out

def build_table():
    rows = []
    cost = 0; step = 0
    diffs = [1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25]
    for n in range(1, 32):
        cost += diffs[n - 1]
        rows.append({"ancient": n, "unlockCost": cost, "rerollCost": max(1, (cost + 1) // 2)})
    return {"saveTime": 300, "savelocalTime": 30, "tables": rows}

PLAIN_DESC = {
 "gold": "Hold a lot of gold at once.", "maxDps": "Reach a high damage per second.",
 "mostCritsPerSecond": "Land many critical hits in one second.", "numWorldResets": "Ascend several times.",
 "totalBossKills": "Defeat many bosses.", "totalClicks": "Hit monsters many times.", "totalGold": "Earn a lot of gold in total.",
 "totalHeroLevels": "Buy many hero levels.", "totalKills": "Defeat many monsters.", "treasureChestsKilled": "Open treasure chests.",
 "totalUpgrades": "Buy upgrades.",
}
def reward_text(fn, p):
    return {"addDps": "+%d%% damage" % p, "addClickDamage": "+%d click damage" % p, "addSouls": "+%d hero souls" % p}[fn]

def build_achievements():
    out = []
    for func, desc, items in ACHIEVEMENT_GROUPS:
        for k, (target, rf, rp, name, fl) in enumerate(items):
            aid = len(out) + 1
            own = func in ("highestFinishedZone", "mostClicksPerSecond")
            out.append({"description": desc if own else PLAIN_DESC[func], "checkFunction": func, "name": name,
                        "fileName": "achiev_%s_%d" % (func, k + 1), "rewardFunction": rf, "rewardText": reward_text(rf, rp),
                        "checkParams": str(target), "rewardParams": rp, "shareRewardParams": 0, "shareRewardText": "",
                        "isShow": 1, "flavorText": fl, "id": aid})
    assert out[39]["id"] == 40 and out[39]["checkFunction"] == "mostClicksPerSecond", out[39]
    return out

def build_data(relic=None, task=None):
    return {"chdata": [{"heroes": build_heroes()}, {"upgrades": build_upgrades()}, {"monsters": build_monsters()},
                       {"zones": build_zones()}, {"skills": build_skills()}, {"achievements": build_achievements()},
                       {"ancients": build_ancients()}, {"monstercard": build_cards()}],
            "relicitem": relic if relic is not None else {}, "taskSystem": task if task is not None else {}}

if __name__ == '__main__':
    # Rebuilds data/data.json and data/table.json; the relic-item and task
    # sections are kept from the current data file.
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'data', 'data.json')
    current = json.load(open(out)) if os.path.exists(out) else {}
    relic = current.get("relicitem")
    task = current.get("taskSystem")
    with open(out, 'w') as f:
        json.dump(build_data(relic, task), f, indent=1, ensure_ascii=False)
        f.write('\n')
    d = os.path.dirname(out)
    with open(os.path.join(d, 'table.json'), 'w') as f:
        json.dump(build_table(), f, indent=1)
        f.write('\n')
    print('wrote', out, 'and table.json')
