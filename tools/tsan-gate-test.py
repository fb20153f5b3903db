#!/usr/bin/env python3
"""Checks scripts/tsan-gate, named programs and the whole suite alike:

- that it fails when it must: on a failing test; on a race report with a project frame that a test
  process leaves where the sanitizer was told to write (every such report counted, however many
  files they are spread over, and a report of an earlier process of the same id as a later one's:
  ids wrap, for test programs and for the programs a test starts alike, such as the simulator); on
  a report that a program which places no reports of its own leaves where every process of its id
  writes (whatever the report holds); on a program whose planted race goes unseen (and that the
  summary counts only the programs whose planted race was seen); and that a report wholly inside
  the uninstrumented HTTP library alone does not fail it;
- what it hands the test programs: the planted-race pass runs no test (its "--gtest_filter=-*"
  reaches the program as written), and the flags of NVX_TSAN_GTEST reach it split at spaces and
  unexpanded, whatever files the program's folder holds. Without named programs, every program CTest
  lists gets its planted race (and only those: a check CTest runs with Python is not one) before
  CTest runs the suite.

The gate runs in a copy of the tree with a stand-in `cmake` (nothing to build), a stand-in `ctest`
(listing one test program and one Python check, and running the program's one suite) and a
stand-in test program that writes down its arguments and behaves as the case asks: it leaves its
planted race's report, fails its tests, or leaves race reports, always where a real program would
(a program of ours in a folder of its own in NVX_TSAN_REPORT_DIR, as platform/foundation's
SanitizerReports places them; one that places none where TSAN_OPTIONS' log_path says, on its
standard error without either, as the sanitizer does)."""
import concurrent.futures
import os
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Writes its arguments one per line to <name>.planted or <name>.tests beside the gate's reports, and
# behaves as the case's environment asks (STANDIN_PLANT=0: no planted race; STANDIN_FAIL=1: its
# tests fail; STANDIN_RACES=N: N test processes, all of one id, each leaving a report of a project
# race; STANDIN_OTHER_RACES=N: as many processes of that id of a program that is no test program,
# such as the simulator a test starts; STANDIN_LIBRARY_RACE=1: a report wholly inside the HTTP
# library; STANDIN_UNPLACED=1: that report from a program that places no reports). Each process
# writes as the real ones do: a program of ours in a folder it makes in NVX_TSAN_REPORT_DIR, named
# after the program, any other at TSAN_OPTIONS' log_path, the sanitizer adding the id and truncating
# the file it opens.
PROGRAM = r"""#!/usr/bin/env bash
# Bash's own words only, no program started: the gate runs this program twice in each of its runs.
log=
[[ $TSAN_OPTIONS =~ log_path=([^ ]*) ]] && log=${BASH_REMATCH[1]}
id=4242
report() {  # the program (x_tests, nvx-sim, or unplaced: one that places none), then the racing accesses' frames
  local program=$1 prefix=$log text
  shift
  if [ "$program" != unplaced ] && [ -n "${NVX_TSAN_REPORT_DIR:-}" ]; then
    prefix=$(mktemp -d "$NVX_TSAN_REPORT_DIR/$program-XXXXXX")/tsan
  fi
  printf -v text '%s\n' "WARNING: ThreadSanitizer: data race (pid=$id)" "$@" "=================="
  if [ -n "$prefix" ]; then printf '%s' "$text" >"$prefix.$id"; else printf '%s' "$text" >&2; fi
}
own=("  Write of size 4 at 0x1 by thread T1:" "    #0 plantRaceIfAsked ../../platform/testing/TestMain.cpp:125 (x_tests+0x1)")
if [ -n "${NVX_TSAN_PLANTED_RACE:-}" ]; then
  kind=planted
  [ "${STANDIN_PLANT:-1}" = 0 ] || report x_tests "${own[@]}"
else
  kind=tests
  for ((i = 0; i < ${STANDIN_RACES:-0}; i++)); do report x_tests "${own[@]}"; done
  for ((i = 0; i < ${STANDIN_OTHER_RACES:-0}; i++)); do report nvx-sim "${own[@]}"; done
  if [ -n "${STANDIN_LIBRARY_RACE:-}" ]; then
    writer=x_tests
    [ -z "${STANDIN_UNPLACED:-}" ] || writer=unplaced
    report "$writer" \
      "  Read of size 1 at 0x2 by thread T2:" \
      "    #0 memcmp sanitizer_common_interceptors.inc:891 (libtsan.so.2+0x63d04)" \
      "    #1 <null> <null> (libcpp-httplib.so.0.11+0x6ead2)" \
      "    #2 operator() ../../platform/testing/TestMain.cpp:137 (x_tests+0x2)" "" \
      "  Previous write of size 1 at 0x2 by thread T3:" \
      "    #0 memcpy sanitizer_common_interceptors.inc:827 (libtsan.so.2+0x5dda6)" \
      "    #1 <null> <null> (libcpp-httplib.so.0.11+0x6e4a3)" \
      "    #2 operator() ../../platform/testing/TestMain.cpp:137 (x_tests+0x2)"
  fi
fi
printf '%s\n' "$@" >"$ARGS_DIR/${0##*/}.$kind"
[ "$kind" = planted ] || exit "${STANDIN_FAIL:-0}"
"""

CTEST = r"""#!/usr/bin/env bash
program=$PWD/build/tsan/x/x_tests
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


# What a gate with nothing to find says: every case of CASES, named programs and the whole suite,
# is such a gate, and is checked for it (a run of its own would be the same gate again).
ALL_CLEAN = ["the planted race seen in 1 of 1 program(s)", "0 report(s) with project frames"]

OUTCOMES = {
    # name: (the stand-in program's behaviour, the gate's exit status, words its output must hold)
    "failing tests": ({"STANDIN_FAIL": "1"}, 1, []),
    # Ids wrap: a later process of the same id must not overwrite an earlier one's report.
    "project races from two processes of one id": ({"STANDIN_RACES": "2"}, 1, ["2 report(s) with project frames"]),
    # The same for a program that is no test program (the simulator the demos' test starts).
    "project races from two processes of one id of a program that is no test program": (
        {"STANDIN_OTHER_RACES": "2"}, 1, ["2 report(s) with project frames"]),
    "a race wholly inside the HTTP library": (
        {"STANDIN_LIBRARY_RACE": "1"}, 0, ["1 report(s) with every racing access inside libcpp-httplib.so.0.11"]),
    # Not a project race, but a later process of its id could have emptied another's report there.
    "a report of a program that places none": (
        {"STANDIN_LIBRARY_RACE": "1", "STANDIN_UNPLACED": "1"}, 1,
        ["1 report(s) written where any process of the same id writes", "other/tsan.4242 (x_tests)"]),
    "the planted race unseen": ({"STANDIN_PLANT": "0"}, 1, ["the planted race in x_tests was not seen",
                                                            "the planted race seen in 0 of 1 program(s)"]),
}


def executable(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def make_tree(tmp, files):
    """The case's copy of the tree and its stand-in programs. Every tree is written before any gate
    runs: a script still open for writing in one thread while another thread forks to run its gate
    is held open in that child too, and running it then fails with "Text file busy"."""
    root = os.path.join(tmp, "tree")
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
    # The gate's own Python steps run this interpreter: a version manager's shim found first on the
    # PATH would cost each of the gate's runs more than everything else the case does.
    os.symlink(sys.executable, os.path.join(bin_dir, "python3"))
    os.makedirs(os.path.join(tmp, "args"))


def run_case(tmp, programs, flags, behaviour=None):
    root = os.path.join(tmp, "tree")
    bin_dir = os.path.join(tmp, "bin")
    args_dir = os.path.join(tmp, "args")
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], ARGS_DIR=args_dir,
               NVX_TSAN_GTEST=flags, NVX_JOBS="1", **(behaviour or {}))
    gate = subprocess.run([os.path.join(root, "scripts/tsan-gate")] + programs, env=env,
                          capture_output=True, text=True)
    seen = {}
    for kind, file in (("planted", "x_tests.planted"), ("tests", "x_tests.tests"), ("ctest", "ctest.args")):
        path = os.path.join(args_dir, file)
        seen[kind] = open(path).read().splitlines() if os.path.exists(path) else None
    return gate, seen


def check_arguments(tmp, name, programs, flags, expected):
    failures = []
    gate, seen = run_case(tmp, programs, flags)
    # printf of no arguments still writes one empty line.
    tests = seen["tests"] and [a for a in seen["tests"] if a]
    if gate.returncode != 0:
        failures.append(f"{name}: the gate failed (exit {gate.returncode}):\n{gate.stderr[-600:]}")
    for w in ALL_CLEAN:
        if w not in gate.stdout + gate.stderr:
            failures.append(f"{name}: the gate's output lacks {w!r}:\n{(gate.stdout + gate.stderr)[-600:]}")
    if seen["planted"] != ["--gtest_filter=-*"]:
        failures.append(f"{name}: the planted pass ran with {seen['planted']}, not with every test filtered out")
    if tests != expected:
        failures.append(f"{name}: the tests ran with {tests}, expected {expected}")
    if "--" in programs:
        words = programs[programs.index("--") + 1:]
        if (seen["ctest"] or [])[-len(words):] != words:
            failures.append(f"{name}: CTest ran with {seen['ctest']}, not ending in {words}")
    return failures


def check_outcome(tmp, name, programs, behaviour, status, words):
    failures = []
    mode = "named" if programs else "the whole suite"
    gate, _ = run_case(tmp, programs, "", behaviour)
    output = gate.stdout + gate.stderr
    if gate.returncode != status:
        failures.append(f"{name} ({mode}): the gate exited {gate.returncode}, expected {status}:\n{output[-600:]}")
    for w in words:
        if w not in output:
            failures.append(f"{name} ({mode}): the gate's output lacks {w!r}:\n{output[-600:]}")
    return failures


def main():
    with tempfile.TemporaryDirectory() as tmp:
        # (function, files in the program's folder, the function's arguments after its folder)
        checks = [(check_arguments, files, name, programs, flags, expected)
                  for name, (programs, flags, files, expected) in CASES.items()]
        checks += [(check_outcome, [], name, programs, behaviour, status, words)
                   for name, (behaviour, status, words) in OUTCOMES.items() for programs in (["x_tests"], [])]
        folders = [os.path.join(tmp, str(number)) for number in range(len(checks))]
        for folder, (_, files, *_) in zip(folders, checks):
            make_tree(folder, files)
        # Each gate runs in a folder of its own, a few at once.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = pool.map(lambda folder, check: check[0](folder, *check[2:]), folders, checks)
            failures = [f for result in results for f in result]
    for f in failures:
        print("tsan-gate-test:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
