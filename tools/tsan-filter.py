#!/usr/bin/env python3
"""The ThreadSanitizer gate: reads the reports a run left (TSAN_OPTIONS log_path=...) and fails on
every report with a frame of this project's code in the stack of one of its racing accesses.

Two kinds of report are counted and ignored:
- a report none of whose racing accesses runs through a file of this source tree (where a thread
  was started or a block allocated says nothing about whose code raced: every stand-in thread is
  started by the project);
- a report each of whose racing accesses is made inside one library named in UNINSTRUMENTED below,
  for the reason given there, whatever project frames lie further down those stacks (the worker
  loop that called into the library). A report in which any racing access is made in the tree's
  own code still fails.

A frame names a file of the tree however the build wrote its path: absolute under the source root,
relative to the build folder ("../../standin/HttpStandin.cpp", as a build through ccache with its
base folder set writes it), relative to the root, or absolute under another checkout of the same
tree.

Usage: tsan-filter.py SOURCE_DIR [REPORT_FILE_OR_DIR...]
"""
import os
import re
import sys

FRAME = re.compile(r"^\s*#\d+\s+(?P<func>.*?)\s+(?P<where>\S+?)(?::\d+(?::\d+)?)?(?:\s+\(.*\))?\s*$")
# Headers of the stacks that tell where something was made rather than who touched it.
ORIGIN = re.compile(r"^\s*(Thread T\d+ .*created by|Location is .*(allocated|created) by|Mutex M\d+ .*created at)")
SKIPPED_DIRS = {".git", "build", "node_modules"}
# The header of a racing access's stack: "Write of size 8 at ... by thread T1", "Previous atomic read
# of size 4 ...".
ACCESS = re.compile(r"^\s*(Previous )?(atomic )?(read|write)s? of size", re.IGNORECASE)
# The module a frame's code lies in: "(libcpp-httplib.so.0.11+0x3c9b6)".
MODULE = re.compile(r"\((?P<module>[^()+\s]+)\+0x[0-9a-f]+\)\s*$")
# The sanitizer's own interceptors (memcmp, memcpy, operator new) run on behalf of their caller.
SANITIZER = re.compile(r"^libtsan\.so(\.\d+)*$")

# Libraries whose racing accesses are not the project's to answer for, with the reason. A report is
# ignored through one of these only when every racing access's own frame (the first below the
# sanitizer's interceptors) lies in that library.
UNINSTRUMENTED = {
    "libcpp-httplib.so.0.11":
        "Debian's cpp-httplib 0.11 is built without ThreadSanitizer, so the sanitizer sees none of the "
        "synchronisation compiled into it: the first request parsed in a process fills the library's "
        "function-local static set of method names, and a worker of another server that reads that set "
        "through the static's guard (an acquire load inlined in the library) looks unordered after it. "
        "The `tsan` build compiles the library instrumented instead (cmake/Dependencies.cmake), where "
        "no such report arises; this covers a build that links the system's copy.",
    "libcrypto.so.3":
        "Debian's OpenSSL is built without ThreadSanitizer, so the sanitizer sees none of its atomic "
        "reference counts: a TLS session the HTTP thread and a worker's synchronous request both resume "
        "(the library copies its certificate chain as it resumes it) and whose last reference one of them "
        "then drops, freeing that chain inside the library, looks unordered after the other's copy.",
}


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


def accessing_modules(report):
    """The module of each racing access's own frame (None where its stack is missing or ends in the
    sanitizer)."""
    modules = []
    in_access = False
    for line in report:
        m = FRAME.match(line)
        if not m:
            in_access = bool(ACCESS.match(line))
            if in_access:
                modules.append(None)
            continue
        if in_access and modules[-1] is None:
            module = MODULE.search(line)
            if module and not SANITIZER.match(module.group("module")):
                modules[-1] = module.group("module")
                in_access = False
    return modules


def uninstrumented_library(report):
    """The library of UNINSTRUMENTED inside which every racing access of the report is made, if any."""
    modules = set(accessing_modules(report))
    if len(modules) == 1:
        (module,) = modules
        if module in UNINSTRUMENTED:
            return module
    return None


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
            # The reports a folder holds; a folder inside it (a program's own) is named by itself.
            files += [os.path.join(arg, f) for f in sorted(os.listdir(arg)) if os.path.isfile(os.path.join(arg, f))]
        elif os.path.exists(arg):
            files.append(arg)
    failing, ignored = 0, 0
    in_libraries = {}
    for name in files:
        with open(name, errors="replace") as f:
            text = f.read()
        for report in reports(text):
            library = uninstrumented_library(report)
            if library:
                in_libraries[library] = in_libraries.get(library, 0) + 1
            elif project_frames(report, root, tree):
                failing += 1
                print(f"--- {os.path.basename(name)}: {report[0]}")
                print("\n".join(report))
            else:
                ignored += 1
    for library, count in sorted(in_libraries.items()):
        print(f"tsan-filter: {count} report(s) with every racing access inside {library} ignored:"
              f" {UNINSTRUMENTED[library]}")
    print(f"tsan-filter: {failing} report(s) with project frames, {ignored} wholly outside the tree ignored"
          f" ({len(files)} report file(s))")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
