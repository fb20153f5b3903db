#!/usr/bin/env python3
"""Checks every #include of a project file against the module graph.

A module may include its own headers and those of the modules it depends on (directly or through
them); the platform folders are modules too (foundation below device, net and media, all of them
below ui), and neither core nor net nor reader includes platform/ui. Test-only code is what lies in
a testing/ folder and the test sources (*Test.cpp; *Bench.cpp for benchmarks; the fuzz/, bench/,
tools/ and commits/ folders): it may also drive the stand-ins, and outside platform/ it may use every
platform folder. Production code never includes test-only code. standin/ never includes client
code.

Both "..." and <...> includes are read; a "..." include is looked up beside the including file
first (so "../x.h" and "X.h" count), then from the root; a <...> include counts only when it names
a file of the tree (<net/if.h> is the system's).

Usage: check-layering.py [ROOT]   (exit status 1 and "file:line: ..." for every offence)
"""
import os
import re
import sys

FOUNDATION = "platform/foundation"
PLATFORM_NO_UI = [FOUNDATION, "platform/device", "platform/net", "platform/media"]
PLATFORM = PLATFORM_NO_UI + ["platform/ui"]
FEATURES = ["home", "account", "bills", "transfer", "repay", "wallet", "collect", "records", "mall",
            "movie", "traffic"]

# Direct dependencies of each module; the check allows their transitive closure.
GRAPH = {
    FOUNDATION: [],
    "platform/device": [FOUNDATION],
    "platform/net": [FOUNDATION],
    "platform/media": [FOUNDATION],
    "platform/ui": PLATFORM_NO_UI,
    "platform/testing": PLATFORM,
    "core": PLATFORM_NO_UI,
    "net": ["core"],
    "reader": ["core", "net"],
    "app/ui": ["core", "net", "reader", "platform/ui"],
    "app/reader": ["app/ui", "reader"],
    "wallet/core": ["core", "net"],
    "pay": ["app/ui", "app/reader", "wallet/core"],
    "lottery/core": ["core", "net", "platform/ui"],
    "standin": [FOUNDATION, "platform/net", "platform/media"],
    "client": ["*"],
    # The table of every commit: tests only, across the features.
    "commits": ["*"],
    "sim": ["*"],
    "fuzz": ["*"],
    "bench": ["*"],
    "tools": ["*"],
}
for feature in FEATURES:
    GRAPH[feature] = ["pay", "app/ui", "app/reader"]
# The one-way edges between features.
FEATURE_EDGES = {
    "repay": ["transfer", "records"],
    "collect": ["transfer"],
    "wallet": ["transfer", "records", "account"],
    "home": ["records", "mall"],
    # The lottery-account top-up by card speaks the lottery's wire codec through its stub.
    "bills": ["lottery/core"],
    # A cinema's route is the outlet map's route page.
    "movie": ["records"],
    # The super lotto's bet list is the double-colour ball's list family with its own traits.
    "lottery/dlt": ["lottery/ssq"],
}
for feature, edges in FEATURE_EDGES.items():
    # A game folder stands on lottery/core like every game, plus its edges.
    base = ["lottery/core"] if feature.startswith("lottery/") else GRAPH[feature]
    GRAPH[feature] = base + edges
TEST_FOLDERS = {"fuzz", "bench", "tools", "commits"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def module_of(path, modules):
    """The longest module folder that holds path, or None."""
    best = None
    for m in modules:
        if path == m or path.startswith(m + "/"):
            if best is None or len(m) > len(best):
                best = m
    return best


def lottery_game(path):
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "lottery" and parts[1] != "core":
        return "lottery/" + parts[1]
    return None


def closure(module, graph):
    seen = set()
    todo = [module]
    while todo:
        m = todo.pop()
        if m in seen:
            continue
        seen.add(m)
        todo.extend(graph.get(m, []))
    return seen


def is_test_only(path):
    """Test-only: a file in a testing/ folder, or a test (or benchmark) source."""
    if "testing" in path.split("/")[:-1]:
        return True
    return os.path.basename(path).endswith(("Test.cpp", "Bench.cpp"))


def resolve(src, bracket, target, files):
    """The project path an include names, relative to the root, or None for a header of the
    system. "..." looks beside the including file first, then from the root (a file the tree
    lacks counts by its path); <...> counts only for a file of the tree."""
    if bracket == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(src), target))
        if beside in files:
            return beside
    rooted = os.path.normpath(target)
    if rooted.startswith(".."):
        return None
    return rooted if bracket == '"' or rooted in files else None


def check(root):
    graph = dict(GRAPH)
    offences = []
    sources = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
        for f in filenames:
            if f.endswith((".h", ".hpp", ".cpp", ".cc")):
                sources.append(os.path.normpath(os.path.join(rel_dir, f)))
    files = set(sources)
    for src in sorted(sources):
        game = lottery_game(src)
        if game and game not in graph:
            graph[game] = ["lottery/core"]
    modules = list(graph)
    for src in sorted(sources):
        here = module_of(src, modules)
        if here is None:
            continue
        allowed = closure(here, graph)
        test_only = is_test_only(src) or here in TEST_FOLDERS
        if test_only:
            # Tests drive the stand-ins and run on the test main; above the platform they may
            # use every platform folder.
            allowed = allowed | {"standin", "platform/testing"}
            if not here.startswith("platform/"):
                allowed = allowed | set(PLATFORM)
        with open(os.path.join(root, src), encoding="utf-8", errors="replace") as fh:
            for lineno, line in enumerate(fh, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(src, m.group(1), m.group(2), files)
                if target is None:
                    continue  # a system, third-party or generated header
                there = module_of(target, modules)
                if there is None:
                    continue  # a file outside every module
                where = f"{src}:{lineno}"
                shown = m.group(2)
                if here == "standin" and not there.startswith("platform/") and there != "standin":
                    offences.append(f"{where}: standin/ includes client code \"{shown}\"")
                elif "*" not in allowed and there not in allowed:
                    offences.append(f"{where}: {here}/ may not depend on {there}/ (\"{shown}\")")
                elif not test_only and is_test_only(target):
                    offences.append(f"{where}: production code includes test-only \"{shown}\"")
    return offences


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    offences = check(os.path.abspath(root))
    for o in offences:
        print(o)
    if offences:
        print(f"layering: {len(offences)} include(s) break the module graph", file=sys.stderr)
        return 1
    print("layering: every include follows the module graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
