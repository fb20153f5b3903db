#!/usr/bin/env python3
"""Every picture the client names literally in production code is in resources/pictures (at one or
two pixels per point), so that no screen shows an empty place where a picture belongs and no button
lacks the picture that names it. Usage: check-pictures.py <checkout>

Names are literals ending in ".png" or ".jpg", and literals handed to `Image::named(...)` (where
".png" may be left out). A literal starting with "_" is the end of a name made at run time. Names
made at run time, or kept in a table without their extension, are not seen here: the test programs
fail on every picture their screens asked for and the resources lack (platform's picture loading
notes them)."""
import os
import re
import sys

SKIP_DIRS = {"build", ".git", "testing", "standin", "fuzz", "bench"}
PICTURE = re.compile(r'"([\w@.+-]+\.(?:png|jpg))"')
NAMED = re.compile(r'Image::named\(\s*"([^"]+)"\s*\)')


def production_sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h")) and not name.endswith("Test.cpp"):
                yield os.path.join(folder, name)


def found(name, pictures):
    stem, ext = os.path.splitext(name)
    if not ext:
        stem, ext = name, ".png"
    stem = stem[:-3] if stem.endswith("@2x") else stem
    return stem + ext in pictures or stem + "@2x" + ext in pictures


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = set(os.listdir(os.path.join(root, "resources", "pictures")))
    missing = {}
    for path in production_sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if line.lstrip().startswith("//"):
                    continue
                for name in PICTURE.findall(line) + NAMED.findall(line):
                    if not name.startswith("_") and not found(name, pictures):
                        missing.setdefault(name, f"{os.path.relpath(path, root)}:{number}")
    for name, where in sorted(missing.items()):
        print(f"missing picture {name!r} (named at {where})")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
