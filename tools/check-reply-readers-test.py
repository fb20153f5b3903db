#!/usr/bin/env python3
"""Checks the readers check on the client's own files: in a small tree, a new reader of the data
folder that no fuzz target calls fails it, and passes once a target compiles it in and calls it."""
import os
import runpy
import sys
import tempfile

# The check is a script with a dash in its name: load its functions by path.
check = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-reply-readers.py"))
data_reader_problems = check["data_reader_problems"]

FUZZ_CMAKE = """
set(stored_sources)
foreach(file pay/Journal.cpp core/session/Prefs.cpp)
  list(APPEND stored_sources ${PROJECT_SOURCE_DIR}/${file})
endforeach()
nvx_fuzzer(stored_fuzzer
  SOURCES StoredFuzzer.cpp ${stored_sources}
  DEPS core)
nvx_fuzzer(other_fuzzer
  SOURCES OtherFuzzer.cpp ${PROJECT_SOURCE_DIR}/wallet/Compiled.cpp
  DEPS core)
"""
READS = 'auto bytes = platform::fs::read(platform::Sandbox::root() / "x.json");\n'
TREE = {
    "fuzz/CMakeLists.txt": FUZZ_CMAKE,
    "fuzz/ReplyReadersFuzzer.cpp": "",
    "fuzz/StoredFuzzer.cpp": '#include "pay/Journal.h"\n#include "core/session/Prefs.h"\n',
    "fuzz/OtherFuzzer.cpp": '#include "pay/Journal.h"\n',
    # Fuzzed: compiled in by a list built in a foreach, and called.
    "pay/Journal.cpp": READS,
    "core/session/Prefs.cpp": 'std::ifstream in(platform::Sandbox::documents() / "p");\n',
    # Readers of the data folder no target calls.
    "wallet/Stash.cpp": READS,
    "records/Table.cpp": 'lib.open((platform::Sandbox::documents() / "t.sqlite").c_str(), &db);\n',
    "home/Cache.cpp": 'auto b = AppDirs::localDataInAppSubDir("n", "sub");\n',
    # Compiled into a target whose own file does not include it: not called.
    "wallet/Compiled.cpp": READS,
    # Writes only; reads another folder than the data folder; a test; test support; exempt.
    "bills/Writer.cpp": 'platform::fs::writeAtomic(platform::Sandbox::tmp() / "w", "x");\n',
    "bills/Bundled.cpp": 'auto b = platform::fs::read(platform::Sandbox::bundle() / "t.json");\n',
    "wallet/StashTest.cpp": READS,
    "wallet/testing/Fake.cpp": READS,
    "core/session/AppDirs.cpp": READS,
}
EXPECTED = {"wallet/Stash.cpp", "records/Table.cpp", "home/Cache.cpp", "wallet/Compiled.cpp"}


def offenders(root):
    return {problem.split(":", 1)[0] for problem in data_reader_problems(root)}


def write(root, path, text):
    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
        f.write(text)


failures = []
with tempfile.TemporaryDirectory() as root:
    for path, text in TREE.items():
        write(root, path, text)
    found = offenders(root)
    if found != EXPECTED:
        failures.append(f"named {sorted(found)}, expected {sorted(EXPECTED)}")
    # Each new reader gets its call in a target that compiles it in: the check passes.
    write(root, "fuzz/CMakeLists.txt", FUZZ_CMAKE.replace(
        "foreach(file pay/Journal.cpp core/session/Prefs.cpp)",
        "foreach(file pay/Journal.cpp core/session/Prefs.cpp wallet/Stash.cpp records/Table.cpp home/Cache.cpp)"))
    write(root, "fuzz/StoredFuzzer.cpp", "".join(f'#include "{p[:-4]}.h"\n' for p in
                                                 ("pay/Journal.cpp", "core/session/Prefs.cpp", "wallet/Stash.cpp",
                                                  "records/Table.cpp", "home/Cache.cpp")))
    write(root, "fuzz/OtherFuzzer.cpp", '#include "wallet/Compiled.h"\n')
    found = offenders(root)
    if found:
        failures.append(f"still named {sorted(found)} once every reader is fuzzed")

for failure in failures:
    print("check-reply-readers-test:", failure)
sys.exit(1 if failures else 0)
