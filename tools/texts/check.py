#!/usr/bin/python3
"""Fails when a text key the game's code names has no text in the text table.

    check.py <source root> [--table data/chinese.json]

Keys are found three ways in the C++ sources of the game's layers:
- the text literals passed to a text lookup (gamestyle::text, localText,
  getStringForKey and the like), each branch of a "c ? a : b" included;
- every literal shaped like a key of a table family ("Engine_cpp_78",
  "randomLabel_3"): a family is a name ending in "_cpp" or "_h", or a prefix
  the table itself numbers; such literals sit in tables of keys and
  switches before they reach a lookup;
- the keys the code builds (BUILT below), listed here by hand.
"""
import argparse
import json
import os
import re
import sys

# Folders of the game's code (the tools, tests and server name no texts).
FOLDERS = ("platform", "model", "services", "battle", "panels", "popups")

# Functions whose first argument is a text key.
LOOKUPS = r"(?:(?<![.\w])(?:text|localText|hintFormats)|->getStringForKey)"
LITERAL = r'"((?:[^"\\]|\\.)*)"'


def built_keys(root):
    """The keys made by formatting, each with the code that makes it."""
    keys = {}
    opener = open(os.path.join(root, "battle", "PopupOpener.cpp"), encoding="utf-8").read()
    body = re.search(r"popupKindName\(PopupKind kind\) \{(.*?)\n\}", opener, re.S)
    if not body:
        raise SystemExit("battle/PopupOpener.cpp: popupKindName not found")
    # popupKindTitleKey: "PopupTitle_" + popupKindName(kind), for every kind.
    for name in re.findall(r'case PopupKind::\w+: return "(\w+)";', body.group(1)):
        keys["PopupTitle_" + name] = "battle/PopupOpener.cpp (popupKindTitleKey)"
    relic = open(os.path.join(root, "model", "RelicItem.h"), encoding="utf-8").read()
    count = re.search(r"kItemTypeCount = (\d+);", relic)
    if not count:
        raise SystemExit("model/RelicItem.h: kItemTypeCount not found")
    # RelicItemHandle::makeItemName: "RelicItem_cpp_" + (item type + 1).
    for n in range(1, int(count.group(1)) + 1):
        keys["RelicItem_cpp_%d" % n] = "model/RelicItemHandle.cpp (makeItemName)"
    # RewardLayer::addReward: "RewardLayer_cpp_%d" for every kind it knows.
    reward = open(os.path.join(root, "popups", "RewardLayer.cpp"), encoding="utf-8").read()
    known = re.search(r"RewardLayer::knownKind\(int kind\) \{(.*?)\}", reward, re.S)
    if not known:
        raise SystemExit("popups/RewardLayer.cpp: knownKind not found")
    for n in re.findall(r"kind == (\d+)", known.group(1)):
        keys["RewardLayer_cpp_%s" % n] = "popups/RewardLayer.cpp (addReward)"
    # ShareSendLayer::build: "ShareLayer_cpp_msg_%d" for 1 to kShareTexts.
    sheet = open(os.path.join(root, "popups", "ShareSendLayer.h"), encoding="utf-8").read()
    texts = re.search(r"kShareTexts = (\d+);", sheet)
    if not texts:
        raise SystemExit("popups/ShareSendLayer.h: kShareTexts not found")
    for n in range(1, int(texts.group(1)) + 1):
        keys["ShareLayer_cpp_msg_%d" % n] = "popups/ShareSendLayer.cpp (build)"
    return keys


def strip_comments(text):
    """The source with its comments blanked (line numbers kept)."""
    token = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/', re.S)

    def blank(m):
        t = m.group(0)
        return re.sub(r"[^\n]", " ", t) if t.startswith("/") else t

    return token.sub(blank, text)


def named_keys(root, table):
    """Key -> first place (file:line) the code names it."""
    families = {re.sub(r"_\d+$", "", k) for k in table if re.search(r"_\d+$", k)}
    shaped = re.compile(r"^([A-Za-z][A-Za-z0-9]*(?:_cpp|_h)?)_\d+$")
    call = re.compile(LOOKUPS + r"\(\s*([^;{}]*?)\)")
    found = {}
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                text = strip_comments(open(path, encoding="utf-8").read())

                def place(offset):
                    return "%s:%d" % (rel, text.count("\n", 0, offset) + 1)

                for m in call.finditer(text):
                    args = m.group(1)
                    # The key is the first argument; its literals are the keys
                    # (all branches of a conditional), unless a call builds it.
                    first = re.split(r",(?![^()]*\))", args)[0]
                    # In "c ? a : b" the keys are a and b, not what c compares.
                    if "?" in first:
                        first = first[first.index("?") :]
                    for lit in re.finditer(LITERAL, first):
                        # A format builds its keys; those are listed in built_keys.
                        if "%" not in lit.group(1):
                            found.setdefault(lit.group(1), place(m.start()))
                for m in re.finditer(LITERAL, text):
                    s = shaped.match(m.group(1))
                    if s and (s.group(1).endswith(("_cpp", "_h")) or s.group(1) in families):
                        found.setdefault(m.group(1), place(m.start()))
    return found


def missing_keys(root, table):
    """(key, place) of every key the code names or builds that has no text."""
    keys = named_keys(root, table)
    keys.update({k: v for k, v in built_keys(root).items() if k not in keys})
    missing = sorted(k for k in keys if not isinstance(table.get(k), str) or not table[k])
    return len(keys), [(k, keys[k]) for k in missing]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--table", default=None)
    args = parser.parse_args()
    table_path = args.table or os.path.join(args.root, "data", "chinese.json")
    try:
        table = json.load(open(table_path, encoding="utf-8"))["chdata"]
    except (OSError, ValueError, KeyError) as e:
        print("%s: no text table: %s" % (table_path, e))
        return 1
    named, missing = missing_keys(args.root, table)
    for key, place in missing:
        print("%s: text key %s has no text in %s" % (place, key, os.path.relpath(table_path, args.root)))
    print("%d text keys named, %d without a text" % (named, len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
