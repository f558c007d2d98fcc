#!/usr/bin/env python3
"""Checks that the build is independent of the folders it runs in.

  reproducible.py paths LIBRARY SOURCE_DIR BINARY_DIR
      the library holds neither folder's path (assertion texts, debug
      information name sources by project-relative paths).
  reproducible.py objects BINARY_DIR UNIT...
      each unit, compiled with the build's own command from two copies of
      the sources in folders of different names, gives identical bytes.
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

SOURCE_FOLDERS = ["include", "base", "common", "engines", "platform"]


def check_paths(library, source_dir, binary_dir):
    data = open(library, "rb").read()
    bad = [d for d in (source_dir, binary_dir) if d.encode() in data]
    for d in bad:
        print(f"{library} holds the path {d}")
    return 1 if bad else 0


def compile_in(root, source_dir, binary_dir, entry):
    src, build = os.path.join(root, "src"), os.path.join(root, "src", "out")
    for folder in SOURCE_FOLDERS:
        shutil.copytree(os.path.join(source_dir, folder), os.path.join(src, folder))
    os.makedirs(build)
    # The layers' include folders: links into the sources, made anew so they
    # point into the copy.
    layers = os.path.join(binary_dir, "layers")
    for folder, _, files in os.walk(layers):
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.islink(path):
                copy = os.path.join(build, os.path.relpath(path, binary_dir))
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                os.symlink(os.readlink(path).replace(source_dir, src), copy)
    command = entry["command"].replace(binary_dir, build).replace(source_dir, src)
    args = shlex.split(command)
    out = os.path.join(build, "unit.o")
    args[args.index("-o") + 1] = out
    subprocess.run(args, cwd=build, check=True)
    return open(out, "rb").read()


def check_objects(binary_dir, units):
    entries = json.load(open(os.path.join(binary_dir, "compile_commands.json")))
    source_dir = None
    failed = 0
    for unit in units:
        entry = next(e for e in entries if e["file"].endswith("/" + unit) and "/zdz_" in e["command"])
        source_dir = entry["file"][: -len(unit) - 1]
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory(prefix="another-longer-name") as b:
            first = compile_in(a, source_dir, binary_dir, entry)
            second = compile_in(b, source_dir, binary_dir, entry)
        if first != second:
            print(f"{unit}: the objects of two folders differ")
            failed = 1
        else:
            print(f"{unit}: {len(first)} identical bytes")
    return failed


if __name__ == "__main__":
    if sys.argv[1] == "paths":
        sys.exit(check_paths(*sys.argv[2:5]))
    sys.exit(check_objects(sys.argv[2], sys.argv[3:]))
