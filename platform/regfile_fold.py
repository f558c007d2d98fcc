#!/usr/bin/env python3
"""Writes regfile_fold.inc, the simple case folding of registry names.

Reads Unicode's CaseFolding.txt (Debian's unicode-data package puts it in
/usr/share/unicode/) and keeps the mappings of status C and S: one code point
to one code point. They are packed into runs: a run maps `count` code points,
`first`, `first + stride`, ..., each to itself plus `delta`.

    platform/regfile_fold.py [/usr/share/unicode/CaseFolding.txt] > platform/regfile_fold.inc
"""
import re
import sys

path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/CaseFolding.txt"
version = "?"
mapping = {}
with open(path, encoding="utf-8") as f:
    for line in f:
        m = re.match(r"# CaseFolding-(\S+)\.txt", line)
        if m:
            version = m.group(1)
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        code, status, target = [p.strip() for p in line.split(";")[:3]]
        if status in ("C", "S"):
            mapping[int(code, 16)] = int(target, 16)

runs = []
codes = sorted(mapping)
i = 0
while i < len(codes):
    first = codes[i]
    delta = mapping[first] - first
    stride = 1
    if i + 1 < len(codes) and mapping[codes[i + 1]] - codes[i + 1] == delta and codes[i + 1] - first in (1, 2):
        stride = codes[i + 1] - first
    count = 1
    while (i + count < len(codes) and codes[i + count] == first + count * stride
           and mapping[codes[i + count]] - codes[i + count] == delta):
        count += 1
    runs.append((first, count, stride, delta))
    i += count

print(f"// regfile_fold.inc - simple case folding (CaseFolding-{version}, statuses C and S),")
print("// written by regfile_fold.py: do not edit. {first, count, stride, delta}.")
for first, count, stride, delta in runs:
    print(f"{{0x{first:05X}, {count}, {stride}, {delta}}},")
