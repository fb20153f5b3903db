#!/usr/bin/env python3
"""Checks what scripts/tsan-gate hands the test programs: the planted-race pass runs no test (its
"--gtest_filter=-*" reaches the program as written), and the flags of NVX_TSAN_GTEST reach it split
at spaces and unexpanded, whatever files the program's folder holds. Without named programs, every
program CTest lists gets its planted race (and only those: a check CTest runs with Python is not
one) before CTest runs the suite.

The gate runs in a copy of the tree with a stand-in `cmake` (nothing to build), a stand-in `ctest`
(listing one test program and one Python check, and running the program's one suite) and a
stand-in test program that writes down its arguments and, when asked for the planted race, leaves
a report."""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Writes its arguments one per line to <name>.planted or <name>.tests beside the gate's reports, and
# for the planted race a report with a frame of the tree where TSAN_OPTIONS' log_path says.
PROGRAM = r"""#!/usr/bin/env bash
log=$(sed -n 's/.*log_path=\([^ ]*\).*/\1/p' <<<"$TSAN_OPTIONS")
if [ -n "${NVX_TSAN_PLANTED_RACE:-}" ]; then
  kind=planted
  printf '%s\n' "WARNING: ThreadSanitizer: data race (pid=$$)" \
    "  Write of size 4 at 0x1 by thread T1:" \
    "    #0 plantRaceIfAsked ../../platform/testing/TestMain.cpp:125 (x_tests+0x1)" \
    "==================" >"$log.$$"
else
  kind=tests
fi
printf '%s\n' "$@" >"$ARGS_DIR/$(basename "$0").$kind"
"""

CTEST = r"""#!/usr/bin/env bash
program=$(pwd)/build/tsan/x/x_tests
if [ "$*" = "--test-dir build/tsan --show-only=json-v1" ]; then
  printf '{"tests": [{"name": "Suite", "command": ["%s", "--gtest_filter=Suite.*"]},
    {"name": "Check", "command": ["%s", "tools/check.py"]}]}' "$program" "$(command -v python3)"
  exit 0
fi
printf '%s\n' "$@" >"$ARGS_DIR/ctest.args"
cd build/tsan/x && "$program" '--gtest_filter=Suite.*'
"""

CASES = {
    # name: (programs named, NVX_TSAN_GTEST, files in the program's folder, arguments of the tests' run)
    "no extra flags": (["x_tests"], "", [], []),
    "a filter and a repeat": (["x_tests"], "--gtest_filter=CSwiper* --gtest_repeat=100", [],
                              ["--gtest_filter=CSwiper*", "--gtest_repeat=100"]),
    # Unquoted, the words would name these files instead.
    "files that look like the flags": (["x_tests"], "--gtest_filter=CSwiper*",
                                       ["--gtest_filter=-old", "--gtest_filter=CSwiperOld"],
                                       ["--gtest_filter=CSwiper*"]),
    "the whole suite": ([], "", ["--gtest_filter=-old"], ["--gtest_filter=Suite.*"]),
    # What scripts/test runs under the `tsan` preset: the words after "--" are CTest's.
    "the whole suite with CTest's words": (["--", "-R", "Suite*"], "", ["Suite-old"], ["--gtest_filter=Suite.*"]),
}


def executable(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def run_case(tmp, programs, flags, files):
    root = os.path.join(tmp, "tree")
    shutil.rmtree(root, ignore_errors=True)
    for rel in ("scripts/tsan-gate", "tools/tsan-filter.py", "cmake/tsan-suppressions.txt"):
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        shutil.copy2(os.path.join(ROOT, rel), os.path.join(root, rel))
    os.makedirs(os.path.join(root, "platform/testing"))
    open(os.path.join(root, "platform/testing/TestMain.cpp"), "w").close()
    folder = os.path.join(root, "build/tsan/x")
    executable(os.path.join(folder, "x_tests"), PROGRAM)
    for name in files:
        open(os.path.join(folder, name), "w").close()
    bin_dir = os.path.join(tmp, "bin")
    executable(os.path.join(bin_dir, "cmake"), "#!/bin/sh\nexit 0\n")
    executable(os.path.join(bin_dir, "ctest"), CTEST)
    args_dir = os.path.join(tmp, "args")
    shutil.rmtree(args_dir, ignore_errors=True)
    os.makedirs(args_dir)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], ARGS_DIR=args_dir,
               NVX_TSAN_GTEST=flags, NVX_JOBS="1")
    gate = subprocess.run([os.path.join(root, "scripts/tsan-gate")] + programs, env=env,
                          capture_output=True, text=True)
    seen = {}
    for kind, file in (("planted", "x_tests.planted"), ("tests", "x_tests.tests"), ("ctest", "ctest.args")):
        path = os.path.join(args_dir, file)
        seen[kind] = open(path).read().splitlines() if os.path.exists(path) else None
    return gate, seen


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, (programs, flags, files, expected) in CASES.items():
            gate, seen = run_case(tmp, programs, flags, files)
            # printf of no arguments still writes one empty line.
            tests = seen["tests"] and [a for a in seen["tests"] if a]
            if gate.returncode != 0:
                failures.append(f"{name}: the gate failed (exit {gate.returncode}):\n{gate.stderr[-600:]}")
            if seen["planted"] != ["--gtest_filter=-*"]:
                failures.append(f"{name}: the planted pass ran with {seen['planted']}, not with every test filtered out")
            if tests != expected:
                failures.append(f"{name}: the tests ran with {tests}, expected {expected}")
            if "--" in programs:
                words = programs[programs.index("--") + 1:]
                if (seen["ctest"] or [])[-len(words):] != words:
                    failures.append(f"{name}: CTest ran with {seen['ctest']}, not ending in {words}")
    for f in failures:
        print("tsan-gate-test:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
