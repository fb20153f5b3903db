#!/usr/bin/env python3
"""The ThreadSanitizer gate: reads the reports a run left (TSAN_OPTIONS log_path=...) and fails on
every report with a frame of this project's code.

The stand-ins serve through the system cpp-httplib library, which Debian ships without
ThreadSanitizer: the synchronisation inside its server is invisible to the tool, so it reports
races between the library's pool threads on the library's own memory. Such a report, none of whose
racing accesses runs through a file of this source tree, is counted and ignored. Any report whose
accesses name a file of the tree (a stand-in's route handler, a test polling a stand-in, the
client's own threads) fails.

A frame names a file of the tree however the build wrote its path: absolute under the source root,
relative to the build folder ("../../standin/HttpStandin.cpp", as a build through ccache with its
base folder set writes it), relative to the root, or absolute under another checkout of the same
tree. Only the stacks of the racing accesses count: where a thread was started or a block
allocated says nothing about whose code raced (every stand-in thread is started by the project).

Usage: tsan-filter.py SOURCE_DIR [REPORT_FILE_OR_DIR...]
"""
import os
import re
import sys

FRAME = re.compile(r"^\s*#\d+\s+(?P<func>.*?)\s+(?P<where>\S+?)(?::\d+(?::\d+)?)?(?:\s+\(.*\))?\s*$")
# Headers of the stacks that tell where something was made rather than who touched it.
ORIGIN = re.compile(r"^\s*(Thread T\d+ .*created by|Location is .*(allocated|created) by|Mutex M\d+ .*created at)")
SKIPPED_DIRS = {".git", "build", "node_modules"}


def reports(text):
    current = None
    for line in text.splitlines():
        if line.startswith("WARNING: ThreadSanitizer:"):
            current = [line]
        elif current is not None:
            current.append(line)
            if line.startswith("=================="):
                yield current
                current = None
    if current:
        yield current


def tree_files(root):
    """Every file of the tree, relative to the root ('standin/HttpStandin.cpp')."""
    out = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
        rel = os.path.relpath(folder, root)
        for f in files:
            out.add(f if rel == "." else os.path.join(rel, f))
    return out


def in_tree(where, root, files):
    """Whether a frame's path names a file of the tree, in any of the forms a build writes."""
    if where.startswith("/"):
        path = os.path.normpath(where)
        if path.startswith(root + os.sep):
            return True
    parts = [p for p in os.path.normpath(where).split(os.sep) if p not in ("", ".", "..")]
    # The longest tail that is a file of the tree, of a folder and a file at least: a system
    # header ("/usr/include/c++/12/bits/vector.tcc") or the sanitizer's own sources
    # ("../../../../src/libsanitizer/tsan/tsan_new_delete.cpp") have none.
    return any(os.path.join(*parts[i:]) in files for i in range(0, max(len(parts) - 1, 0)))


def project_frames(report, root, files):
    out = []
    counted = True
    for line in report:
        m = FRAME.match(line)
        if not m:
            counted = not ORIGIN.match(line)
            continue
        if counted and in_tree(m.group("where"), root, files):
            out.append(line.strip())
    return out


def main(argv):
    # A clean run leaves no report file at all: that passes.
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.realpath(argv[1])
    tree = tree_files(root)
    files = []
    for arg in argv[2:]:
        if os.path.isdir(arg):
            files += [os.path.join(arg, f) for f in sorted(os.listdir(arg))]
        elif os.path.exists(arg):
            files.append(arg)
    failing, ignored = 0, 0
    for name in files:
        with open(name, errors="replace") as f:
            text = f.read()
        for report in reports(text):
            frames = project_frames(report, root, tree)
            if frames:
                failing += 1
                print(f"--- {os.path.basename(name)}: {report[0]}")
                print("\n".join(report))
            else:
                ignored += 1
    print(f"tsan-filter: {failing} report(s) with project frames, {ignored} wholly outside the tree ignored"
          f" ({len(files)} report file(s))")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
