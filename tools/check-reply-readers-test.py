#!/usr/bin/env python3
"""Checks the readers check on the client's own files: in a small tree, a new reader of the data
folder that no fuzz target calls fails it (one that reads through a std::fstream, one that takes
its path from another file's helper, one whose header a target includes without calling it), and
passes once a target compiles it in and calls it."""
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
  SOURCES OtherFuzzer.cpp ${PROJECT_SOURCE_DIR}/wallet/Compiled.cpp ${PROJECT_SOURCE_DIR}/bills/Included.cpp
  DEPS core)
"""


def reader(cls, reading):
    """A file defining one function of CLS that does READING."""
    return f"namespace nvx {{\n\n// Reads it.\nstd::string {cls}::load() {{\n  {reading}\n}}\n\n}}  // namespace nvx\n"


READS = 'return *platform::fs::read(platform::Sandbox::root() / "x.json");'
TREE = {
    "fuzz/CMakeLists.txt": FUZZ_CMAKE,
    "fuzz/ReplyReadersFuzzer.cpp": "",
    "fuzz/StoredFuzzer.cpp": '#include "pay/Journal.h"\n#include "core/session/Prefs.h"\n'
                             "void f() { nvx::Journal::load(); nvx::Prefs::load(); }\n",
    "fuzz/OtherFuzzer.cpp": '#include "pay/Journal.h"\n#include "bills/Included.h"\n'
                            "// Included::load() is named here only in a comment.\nvoid f() { nvx::Journal::load(); }\n",
    # Fuzzed: compiled in by a list built in a foreach, and called.
    "pay/Journal.cpp": reader("Journal", READS),
    "core/session/Prefs.cpp": reader("Prefs", 'std::ifstream in(platform::Sandbox::documents() / "p"); return {};'),
    # Readers of the data folder no target calls.
    "wallet/Stash.cpp": reader("Stash", READS),
    "records/Table.cpp": reader("Table", 'lib.open((platform::Sandbox::documents() / "t.sqlite").c_str(), &db); return {};'),
    "home/Cache.cpp": reader("Cache", 'return *AppDirs::localDataInAppSubDir("n", "sub");'),
    # Read through a std::fstream.
    "wallet/Stream.cpp": reader("Stream", 'std::fstream in(platform::Sandbox::caches() / "s", std::ios::in); return {};'),
    # The path from another file's helper, itself built on another helper: a reader though this
    # file names no folder of the data folder.
    "pay/JournalFile.cpp": 'platform::Path JournalFile::folder() { return platform::Sandbox::root() / "Journal"; }\n'
                           'platform::Path JournalFile::file() { return folder() / "j.json"; }\n',
    "records/Reuse.cpp": reader("Reuse", "return *platform::fs::read(JournalFile::file());"),
    # Compiled into a target whose own file does not include it: not called.
    "wallet/Compiled.cpp": reader("Compiled", READS),
    # Compiled in and its header included, but no function of it called.
    "bills/Included.cpp": reader("Included", READS),
    # Writes only; reads another folder than the data folder; a test; test support; exempt.
    "bills/Writer.cpp": reader("Writer", 'platform::fs::writeAtomic(platform::Sandbox::tmp() / "w", "x"); return {};'),
    "bills/Bundled.cpp": reader("Bundled", 'return *platform::fs::read(platform::Sandbox::bundle() / "t.json");'),
    "wallet/StashTest.cpp": reader("StashTest", READS),
    "wallet/testing/Fake.cpp": reader("Fake", READS),
    "core/session/AppDirs.cpp": reader("AppDirs", READS),
}
EXPECTED = {"wallet/Stash.cpp", "records/Table.cpp", "home/Cache.cpp", "wallet/Stream.cpp", "records/Reuse.cpp",
            "wallet/Compiled.cpp", "bills/Included.cpp"}
# The new readers, each then compiled into stored_fuzzer and called there.
NEW = ("wallet/Stash.cpp", "records/Table.cpp", "home/Cache.cpp", "wallet/Stream.cpp", "records/Reuse.cpp")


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
        "foreach(file pay/Journal.cpp core/session/Prefs.cpp " + " ".join(NEW) + ")"))
    stored = ("pay/Journal.cpp", "core/session/Prefs.cpp") + NEW
    write(root, "fuzz/StoredFuzzer.cpp",
          "".join(f'#include "{p[:-4]}.h"\n' for p in stored) + "void f() {\n" +
          "".join(f"  nvx::{os.path.basename(p)[:-4]}::load();\n" for p in stored) + "}\n")
    write(root, "fuzz/OtherFuzzer.cpp", '#include "wallet/Compiled.h"\n#include "bills/Included.h"\n'
                                        "void f() { nvx::Compiled::load(); nvx::Included::load(); }\n")
    found = offenders(root)
    if found:
        failures.append(f"still named {sorted(found)} once every reader is fuzzed")

for failure in failures:
    print("check-reply-readers-test:", failure)
sys.exit(1 if failures else 0)
