#!/usr/bin/env python3
"""Compiles every example of every public header, as kit code would.

    header_examples.py COMPILER OUT_DIR SOURCE_DIR

An example is a run of comment lines indented by three spaces ("//   code")
that follows an empty comment line and holds code (a ";" or a brace);
indented prose, grammar and tables (lines that start with "%" or "|") are
not examples. Each example becomes one
function of a translation unit of its own; definitions of functions at the
start of an example stay outside it. tests/kit/examples/STEM.inc, when it
exists, declares the names the examples of STEM.h take from their
surroundings. Each unit is compiled as C++11 and as C++20; so is every C++ block of the
README.
"""
import glob
import os
import re
import subprocess
import sys

DEFINITION = re.compile(r"^(static )?[A-Za-z_][\w:<>,\*& ]*[\s\*&]\*?[A-Za-z_]\w*\([^;]*\)\s*(\{.*\}|\{)?\s*$")
CONTROL = re.compile(r"^(if|while|for|switch|return|else|do)\b")


def examples(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        if lines[i].startswith("//   ") and i > 0 and lines[i - 1].rstrip() == "//":
            start = i
            block = []
            while i < len(lines) and lines[i].startswith("//   "):
                block.append(lines[i][5:])
                i += 1
            code = "\n".join(block)
            # A line of code never starts with "%" or "|": such runs are
            # grammar and tables.
            if (";" in code or "{" in code) and not any(l.lstrip()[:1] in ("%", "|") for l in block):
                found.append((start + 1, block))
            continue
        i += 1
    return found


def split(block):
    """Leading function definitions, then the statements."""
    outside, i = [], 0
    while i < len(block):
        line = block[i]
        code = line.split("//")[0].rstrip()
        starts = line.startswith('extern "C"') or (not line.startswith(" ") and not CONTROL.match(line)
                                                     and DEFINITION.match(code))
        if not starts:
            break
        depth, opened, j = 0, False, i
        while j < len(block):
            depth += block[j].count("{") - block[j].count("}")
            opened = opened or "{" in block[j]
            j += 1
            if opened and depth <= 0:
                break
        outside.extend(block[i:j])
        i = j
    return outside, block[i:]


def clean(lines):
    out = []
    for line in lines:
        if line.strip() == "...":
            continue
        out.append(line.replace("{ ... }", "{ /* ... */ }"))
    return out


def main():
    compiler, out_dir, source = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    headers = sorted(glob.glob(os.path.join(source, "include", "zededoze", "*.h"))) + \
        sorted(glob.glob(os.path.join(source, "common", "cmnmisc", "sdkcmnin", "*.h")))
    failed, count = 0, 0
    for header in headers:
        stem = os.path.splitext(os.path.basename(header))[0]
        blocks = examples(header)
        if not blocks:
            continue
        unit = ["// Generated from %s: its examples, compiled as kit code." % os.path.relpath(header, source),
                "#include <zededoze.h>", "#include <cstdint>"]
        context = os.path.join(source, "tests", "kit", "examples", stem + ".inc")
        if os.path.exists(context):
            unit.append('#include "%s"' % context)
        for n, (line, block) in enumerate(blocks):
            outside, body = split(clean(block))
            unit.append('#line %d "%s"' % (line, os.path.relpath(header, source)))
            unit.extend(outside)
            unit.append("void zdz_example_%s_%d()" % (stem, n))
            unit.append("{")
            unit.append('#line %d "%s"' % (line + len(outside), os.path.relpath(header, source)))
            unit.extend(body)
            unit.append("}")
        path = os.path.join(out_dir, stem + ".cpp")
        open(path, "w", encoding="utf-8").write("\n".join(unit) + "\n")
        for std in ("c++11", "c++20"):
            count += 1
            result = subprocess.run([compiler, "-std=" + std, "-fsyntax-only", "-w",
                                     "-I" + os.path.join(source, "include"),
                                     "-I" + os.path.join(source, "common", "cmnmisc"), path],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                failed += 1
                print("%s (%s): the header's examples do not compile\n%s" % (stem, std, result.stderr))
    # The README's C++ blocks are whole programs.
    readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    for n, block in enumerate(re.findall(r"```cpp\n(.*?)```", readme, re.S)):
        path = os.path.join(out_dir, "readme_%d.cpp" % n)
        open(path, "w", encoding="utf-8").write(block)
        for std in ("c++11", "c++20"):
            count += 1
            result = subprocess.run([compiler, "-std=" + std, "-fsyntax-only", "-w",
                                     "-I" + os.path.join(source, "include"),
                                     "-I" + os.path.join(source, "common", "cmnmisc"), path],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                failed += 1
                print("README.md block %d (%s) does not compile\n%s" % (n, std, result.stderr))
    print("%d compilations, %d failed" % (count, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
