#!/usr/bin/python3
"""Draws the resources again into a temporary folder and fails unless every file
matches the given root byte for byte (the generator is deterministic).

    same_bytes.py <resource root> [--data data] [--jobs 4]"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile


def tree(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("root")
    ap.add_argument("--data", default=os.path.join(here, "..", "..", "data"))
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args(argv)
    with tempfile.TemporaryDirectory(prefix="art-again-") as tmp:
        out = os.path.join(tmp, "resources")
        subprocess.run([sys.executable, os.path.join(here, "generate.py"), "--data", args.data, "--out", out,
                        "--jobs", str(args.jobs)], check=True, stdout=subprocess.DEVNULL)
        a, b = tree(args.root), tree(out)
        problems = ["only in %s: %s" % (args.root, f) for f in sorted(set(a) - set(b))]
        problems += ["only in the new drawing: " + f for f in sorted(set(b) - set(a))]
        problems += ["differs: " + f for f in sorted(set(a) & set(b))
                     if not filecmp.cmp(os.path.join(args.root, f), os.path.join(out, f), shallow=False)]
    for p in problems:
        print("same_bytes.py: " + p)
    print("same_bytes.py: %d files compared, %d problems" % (len(a), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
