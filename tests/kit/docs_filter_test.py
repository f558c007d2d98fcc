#!/usr/bin/env python3
"""Checks scripts/docs-filter, the input filter the API reference is built
through: which declarations a comment block documents, and that every public
header keeps its line numbers (Doxygen's warnings point into the header).

    docs_filter_test.py SOURCE_DIR
"""
import glob
import os
import subprocess
import sys
import tempfile

# (name, header, the 1-based lines that must receive the block's text, the
# text they receive). Every other line must come out without a distributed
# "///<".
CASES = [
    ("one-line overloads share the block",
     "// Free a template.\nvoid f(char* p);\nvoid f(short* p);\nvoid f(int* p);\n",
     [3, 4], "Free a template."),
    ("inline bodies, templates and multi-line signatures belong to the run",
     "// By value.\ntemplate <int N>\ninline bool a(D<N> x) { return true; }\n"
     "template <int N>\ninline bool b(D<N> x) { return false; }\n"
     "int c(int x,\n      int y);\n",
     [5, 7], "By value."),
    ("a body over several lines takes the text after its closing brace",
     "// Delivers.\nvoid s(int n, const char* t);\ninline void s(int n, const short* t)\n{\n    s(n, \"\");\n}\n",
     [6], "Delivers."),
    ("a destructor, a deleted member or an override ends the run",
     "class K {\npublic:\n    // Makes one.\n    K();\n    ~K();\n    K(const K&) = delete;\n}\n"
     "class L : public B {\n    // Made.\n    L();\n    virtual int get() const;\n    int put() override;\n}\n",
     [], None),
    ("pure virtual members are a run; their own comment ends it",
     "class I {\n    // A component.\n    virtual int y() const = 0;\n    virtual int m() const = 0;\n"
     "    // Other.\n    virtual int o() const = 0;\n}\n",
     [4], "A component."),
    ("the library's own branch is passed over and the kit's first declaration left to Doxygen",
     "// Formats.\n#if defined(ZEDEDOZE_BUILDING)\nvoid p(const char* f, ...);\nvoid p(const short* f, ...);\n#else\n"
     "template <class... A>\nvoid p(F<char, A...> f,\n       const A&... a);\n"
     "template <class... A>\nvoid p(F<short, A...> f,\n       const A&... a);\n#endif\nvoid v(int n, va_list a);\n",
     [11, 13], "Formats."),
    ("examples and headings stay with the first declaration",
     "// ---- arithmetic ----\n//\n// Sums:\n//\n//   add(a, b, c);\n//\n// Exact.\nint add(int a);\nint add(long a);\n",
     [9], "Sums: Exact."),
    ("a blank line, a line with its own comment or a class ends the run",
     "// Alone.\nint a();\n\nint b();\n// Alone too.\nint c();\nint d(); // its own\nint e();\n"
     "// A class.\nclass X {\n};\nint g();\n",
     [], None),
]

# (name, header, a line the output must hold). Doxygen drops a "%", reads a
# backslash as a command and stops reading commands inside "..."; the filter
# hands it the comment's text as written.
PROSE = [
    ("a percent sign stays", "// %S is a UTF-16 text.\nint f();\n", "/// \\%S is a UTF-16 text."),
    ("a backslash and an escaped quote stay", '// A literal (\\" and \\\\ inside).\nint f();\n',
     '/// A literal (\\\\\\" and \\\\\\\\ inside).'),
    ("a divider becomes a paragraph title", "// ---- arithmetic ----\nint f();\n", "/// @par arithmetic"),
    ("an indented line after text continues a list item", "// - one\n//   two;\nint f();\n", "/// two;"),
    ("an indented line after an empty one is an example", "// Use:\n//\n//   f(1);\nint f();\n",
     "///   f(1); @endcode"),
]


def run_filter(source, text):
    with tempfile.NamedTemporaryFile("w", suffix=".h", delete=False, encoding="utf-8") as f:
        f.write("// t.h - a header.\n\n" + text)
        path = f.name
    try:
        result = subprocess.run([sys.executable, os.path.join(source, "scripts", "docs-filter"), path],
                                capture_output=True, text=True, check=True)
    finally:
        os.unlink(path)
    return result.stdout.split("\n")[2:]


def main():
    source = sys.argv[1]
    failed = 0
    for name, header, lines, text in CASES:
        out = run_filter(source, header)
        original = header.split("\n")
        got = [n + 1 for n, line in enumerate(out) if line.count("///<") > original[n].count("//")]
        bad = got != lines or any(not out[n - 1].endswith("///< " + text) for n in lines)
        if bad:
            failed += 1
            print("FAIL: %s\n  wanted the text on lines %s, got it on %s\n  %s" %
                  (name, lines, got, "\n  ".join("%d: %s" % (n + 1, l) for n, l in enumerate(out))))
    for name, header, line in PROSE:
        out = run_filter(source, header)
        if line not in out:
            failed += 1
            print("FAIL: %s\n  wanted %r in\n  %s" % (name, line, "\n  ".join(out)))
    # Doxygen's warnings name header lines: the filter keeps every line where it is.
    for header in sorted(glob.glob(os.path.join(source, "include", "**", "*.h"), recursive=True)):
        original = open(header, encoding="utf-8").read().split("\n")
        result = subprocess.run([sys.executable, os.path.join(source, "scripts", "docs-filter"), header],
                                capture_output=True, text=True)
        if result.returncode != 0 or len(result.stdout.split("\n")) != len(original):
            failed += 1
            print("FAIL: %s: the filter changed the number of lines or failed\n%s" % (header, result.stderr))
    print("%d cases, %d failed" % (len(CASES) + len(PROSE), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
