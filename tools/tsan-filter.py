#!/usr/bin/env python3
"""The ThreadSanitizer gate: reads the reports a run left (TSAN_OPTIONS log_path=...) and fails on
every report with a frame of this project's code.

The stand-ins serve through the system cpp-httplib library, which Debian ships without
ThreadSanitizer: the synchronisation inside its server is invisible to the tool, so it reports
races between the library's pool threads on the library's own memory. Such a report, all of whose
frames lie outside this source tree, is counted and ignored. Any report that names a file of the
tree (a stand-in's route handler, a test polling a stand-in, the client's own threads) fails.

Usage: tsan-filter.py SOURCE_DIR [REPORT_FILE_OR_DIR...]
"""
import os
import re
import sys

FRAME = re.compile(r"^\s*#\d+\s+(?P<func>.*?)\s+(?P<where>\S+?)(?::\d+(?::\d+)?)?(?:\s+\(.*\))?\s*$")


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


def project_frames(report, root):
    out = []
    for line in report:
        m = FRAME.match(line)
        if not m:
            continue
        where = m.group("where")
        path = os.path.normpath(where) if where.startswith("/") else ""
        if path.startswith(root + os.sep):
            out.append(line.strip())
    return out


def main(argv):
    # A clean run leaves no report file at all: that passes.
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.realpath(argv[1])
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
            frames = project_frames(report, root)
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
