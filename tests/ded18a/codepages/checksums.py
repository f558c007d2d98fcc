#!/usr/bin/env python3
"""Checksums of the single-byte code pages as Windows converts them, for
tests/ded18a/zvconv_windows_test.cpp.

    x86_64-w64-mingw32-gcc -O2 -o windows_tables.exe windows_tables.c
    wine windows_tables.exe 20127 28591 ... 874 > windows_tables.txt
    python3 checksums.py windows_tables.txt

Windows' answers come from windows_tables.exe (run under Wine, which follows
Windows' tables); a page Wine lacks (858) is taken from Python's cp858 codec
(Microsoft's table). Where Python's codecs differ from Windows, Windows wins;
the differences are listed on stderr. One deliberate exception: 20127, which
Windows reads as the low seven bits of a byte (0xE9 as 'i', 0x80 as U+0000),
keeps 0x80..0xFF invalid (U+FFFD), so that no byte reads as another
character or as a terminator.

decode: FNV-1a (32 bits) over the 256 units the bytes 0x00..0xFF read as,
        each unit as two bytes, low byte first.
encode: FNV-1a over every BMP character (U+0001..U+FFFF, no surrogates)
        that converts to one byte and back unchanged, in order: the
        character as two bytes (low first), then its byte.
"""
import codecs
import sys

PAGES = [20127, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28605,
         1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850, 858, 866, 874]


def fnv(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def python_codec(cp):
    if cp == 20127:
        return "ascii"
    if 28591 <= cp <= 28599:
        return "iso8859_%d" % (cp - 28590)
    if cp == 28605:
        return "iso8859_15"
    return "cp%d" % cp


def python_table(cp):
    name = python_codec(cp)
    dec = []
    for b in range(256):
        try:
            dec.append(ord(bytes([b]).decode(name)))
        except UnicodeDecodeError:
            dec.append(0xFFFD)
    enc = {}
    for c in range(1, 0x10000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        try:
            out = chr(c).encode(name)
        except UnicodeEncodeError:
            continue
        if len(out) == 1:
            enc[c] = out[0]
    return dec, enc


def windows_tables(path):
    pages, cur = {}, None
    for line in open(path):
        f = line.split()
        if f[0] == "page":
            cur = None if f[-1] == "missing" else int(f[1])
            if cur is not None:
                pages[cur] = ([0xFFFD] * 256, {})
        elif f[0] == "d":
            pages[cur][0][int(f[1], 16)] = int(f[2], 16)
        elif f[0] == "e":
            pages[cur][1][int(f[1], 16)] = int(f[2], 16)
    return pages


def main():
    windows = windows_tables(sys.argv[1])
    for cp in PAGES:
        py_dec, py_enc = python_table(cp)
        if cp in windows:
            dec, enc = windows[cp]
            diff = [b for b in range(256) if dec[b] != py_dec[b]]
            if diff:
                print("%d: Windows differs from Python's %s at %s" % (
                    cp, python_codec(cp), " ".join("%02X" % b for b in diff)), file=sys.stderr)
        else:
            print("%d: not in Wine, Python's %s taken" % (cp, python_codec(cp)), file=sys.stderr)
            dec, enc = py_dec, py_enc
        if cp == 20127:
            dec = [b if b < 0x80 else 0xFFFD for b in range(256)]
        # Only what goes there and back.
        enc = {c: b for c, b in enc.items() if dec[b] == c}
        d = fnv(b"".join(u.to_bytes(2, "little") for u in dec))
        e = fnv(b"".join(c.to_bytes(2, "little") + bytes([b]) for c, b in sorted(enc.items())))
        print("    {%d, 0x%08X, 0x%08X}," % (cp, d, e))


if __name__ == "__main__":
    main()
