#!/usr/bin/env python3
"""Every text key the client looks up literally (`localized("Key")`) in production code is in the
bundled string table, so that no screen shows a raw key. Usage: check-string-keys.py <checkout>"""
import json
import os
import re
import sys

LOOKUP = re.compile(r'localized\(\s*"((?:[^"\\]|\\.)+)"\s*\)')
SKIP_DIRS = {"build", ".git", "testing", "standin", "fuzz", "bench"}


def production_sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h")) and not name.endswith("Test.cpp"):
                yield os.path.join(folder, name)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(root, "resources", "zh-Hans.strings.json"), encoding="utf-8") as f:
        table = json.load(f)
    missing = {}
    for path in production_sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for key in LOOKUP.findall(line):
                    if key not in table:
                        missing.setdefault(key, f"{os.path.relpath(path, root)}:{number}")
    for key, where in sorted(missing.items()):
        print(f"missing string key {key!r} (first used at {where})")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
