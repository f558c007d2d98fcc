#!/usr/bin/env python3
"""The layers hold at link level too: every function or object a layer's
objects use from another layer is defined in a layer it depends on (DEPS,
followed through). A declaration written by hand ("void f();" instead of
the header) gets past the include folders; it does not get past this.

    layerlinks_test.py MAP

MAP is the layer map the build writes (zdz_layer_write_map): one line per
layer, "NAME|DEP,DEP|OBJECT,OBJECT". A use is a symbol a layer's objects
leave undefined and define nowhere themselves; an inline function a layer
compiles into itself is no use (the include folders decide which of those
it may see), an instance of a template declared extern is."""
import subprocess
import sys

# Uses the include folders cannot express, each with its reason. A use listed
# here that no longer happens fails the test, so the list stays true.
ALLOWED = {
    # ZDZ_ASSERT (base/sdkassert.h) reports through ruradovoReport, from
    # every layer.
    ("*", "zdz_ruradovo"),
    # zostream prints decimals through the exported ZiZodStringConvert: the
    # public zostream.h carries the decimal operators (zvdecimal.h).
    ("zdz_dodiroz", "zdz_zizod"),
}


def symbols(obj):
    out = subprocess.run(["nm", "-P", obj], capture_output=True, text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind in "TDBRGSVWu":
            defined.add(name)
    return defined, undefined


def main(path):
    layers = {}
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, deps, objects = line.split("|")
            layers[name] = ([d for d in deps.split(",") if d], [o for o in objects.split(",") if o])

    def closure(name, seen=None):
        seen = set() if seen is None else seen
        for dep in layers[name][0]:
            if dep not in seen:
                seen.add(dep)
                closure(dep, seen)
        return seen

    owners, uses = {}, {}
    for name, (_, objects) in layers.items():
        own, wanted = set(), set()
        for obj in objects:
            defined, undefined = symbols(obj)
            own |= defined
            wanted |= undefined
        for s in own:
            owners.setdefault(s, set()).add(name)
        uses[name] = wanted - own

    failures, used_allowed, edges = [], set(), set()
    for name, wanted in sorted(uses.items()):
        allowed = closure(name)
        for s in sorted(wanted):
            found = owners.get(s)
            if not found:
                continue # outside the library: the C and C++ libraries, ICU
            if found & allowed:
                edges.update((name, to) for to in found & allowed)
                continue
            to = sorted(found)[0]
            edges.add((name, to))
            rule = next((r for r in ((name, to), ("*", to)) if r in ALLOWED), None)
            if rule:
                used_allowed.add(rule)
                continue
            demangled = subprocess.run(["c++filt", s], capture_output=True, text=True).stdout.strip()
            failures.append("%s uses %s from %s, which it does not depend on" % (name, demangled, to))
    for rule in sorted(ALLOWED - used_allowed):
        failures.append("allowed use %s -> %s no longer happens: take it off the list" % rule)
    # The check must have seen the facade's calls into the engines, or it
    # read nothing.
    if ("zdz_facade", "zdz_ded18a") not in edges:
        failures.append("no use of zdz_ded18a by zdz_facade seen: the objects were not read")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
