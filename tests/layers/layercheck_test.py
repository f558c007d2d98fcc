#!/usr/bin/env python3
"""scripts/layercheck against two small trees: in layercheck/dirty every line
marked "// expect" must be reported and no other, with exit status 1; in
layercheck/clean (comments, strings, members named like a time call, system
headers inside platform/) nothing may be reported, with exit status 0."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
script = os.path.join(here, "..", "..", "scripts", "layercheck")


def run(tree):
    root = os.path.join(here, "layercheck", tree)
    done = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    reported = set()
    for line in done.stdout.splitlines():
        m = re.match(r"([^:]+):(\d+): ", line)
        if not m:
            raise SystemExit("unreadable report line: " + line)
        reported.add((m.group(1), int(m.group(2))))
    marked = set()
    for directory, _, files in os.walk(root):
        for name in files:
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, start=1):
                    if line.rstrip().endswith("// expect"):
                        marked.add((os.path.relpath(path, root), number))
    return done.returncode, reported, marked, done.stdout


failures = []
for tree, status in (("dirty", 1), ("clean", 0)):
    code, reported, marked, out = run(tree)
    if code != status:
        failures.append("%s: exit status %d, expected %d" % (tree, code, status))
    for f, n in sorted(marked - reported):
        failures.append("%s: %s:%d not reported" % (tree, f, n))
    for f, n in sorted(reported - marked):
        failures.append("%s: %s:%d reported but not marked" % (tree, f, n))
    if tree == "dirty" and len(marked) < 20:
        failures.append("dirty: only %d marked lines found; the fixture is not being read" % len(marked))
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
