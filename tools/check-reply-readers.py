#!/usr/bin/env python3
"""Every main-API reply reader is fuzzed: an operations file that reads replies registers its
readers (`registerReplyReaders()`), the reply fuzzer calls that registration, and the file lies in
a folder whose operations the fuzzer compiles in, instrumented.

  tools/check-reply-readers.py ROOT

Exits non-zero and names each file that breaks one of those rules. Readers that go elsewhere:
net/ (the generic readers; reply_envelope_fuzzer), the lottery (its own binary codec;
lottery_reply_fuzzer), and files listed in EXEMPT with their reason.
"""
import os
import re
import sys

FUZZER = "fuzz/ReplyReadersFuzzer.cpp"
FUZZ_CMAKE = "fuzz/CMakeLists.txt"
# Files that read replies without a reader of their own worth fuzzing.
EXEMPT = {
    # Reads with transfer's readers, registered by transfer.
    "collect/OwnCardOperations.cpp",
    # Only the generic data and done readers of net/.
    "app/ui/DeviceCheckOperations.cpp",
    "client/PushMessageOperations.cpp",
}
SKIPPED_FOLDERS = ("net/", "lottery/", "standin/", "fuzz/", "build/")
READS = re.compile(r"\.call<")
OWN_READER = re.compile(r"\(const ServerReply&")
REGISTERS = re.compile(r"(\w+)::registerReplyReaders\(\)\s*\{")


def main(root):
    fuzzer = open(os.path.join(root, FUZZER), encoding="utf-8").read()
    cmake = open(os.path.join(root, FUZZ_CMAKE), encoding="utf-8").read()
    folders = re.search(r"foreach\(dir ([^)]*)\)\s*\n\s*file\(GLOB found CONFIGURE_DEPENDS \$\{PROJECT_SOURCE_DIR\}/\$\{dir\}/\*Operations\.cpp\)",
                        cmake)
    compiled = set(folders.group(1).split()) if folders else set()
    problems = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
            continue
        for name in filenames:
            if not name.endswith(".cpp") or name.endswith(("Test.cpp", "Bench.cpp")):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if rel.startswith(SKIPPED_FOLDERS) or "testing" in rel.split(os.sep)[:-1]:
                continue
            text = open(os.path.join(dirpath, name), encoding="utf-8").read()
            registered = REGISTERS.findall(text)
            reads_own = name.endswith("Operations.cpp") and READS.search(text) and OWN_READER.search(text)
            if reads_own and not registered and rel not in EXEMPT:
                problems.append(f"{rel}: reads replies but registers no reader (registerReplyReaders)")
            for cls in registered:
                if not re.search(r"\b" + cls + r"::registerReplyReaders\(\);", fuzzer):
                    problems.append(f"{rel}: {cls}::registerReplyReaders() is not called in {FUZZER}")
                if registered and os.path.dirname(rel) not in compiled:
                    problems.append(f"{rel}: its folder is not among the folders {FUZZ_CMAKE} compiles into "
                                    "reply_readers_fuzzer")
    for p in sorted(set(problems)):
        print(p)
    if problems:
        return 1
    print("reply readers: every reader is registered and fuzzed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
