#!/usr/bin/env python3
"""Checks the hardening check on small programs built here: a hardened one passes, and with one flag
dropped (from both units, or from one unit of two where the compile records tell) the check fails
naming that protection and no other.

Usage: check-hardening-test.py [C compiler [link flag...]]   (default: cc)
"""
import contextlib
import io
import os
import platform
import runpy
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-hardening.py")
CC = sys.argv[1] if len(sys.argv) > 1 else "cc"
LINK_EXTRA = sys.argv[2:]
X86 = platform.machine() in ("x86_64", "AMD64")
# GCC keeps each unit's options in its debug information; clang does not, and there the check says
# what it could not read instead of failing.
RECORDS = "clang" not in subprocess.run([CC, "--version"], stdout=subprocess.PIPE, text=True, check=False).stdout
# The cases only a unit's compile record tells.
FROM_RECORDS = {"one unit without stack protector", "one unit without stack clash protection", "one unit without CET",
                "a foreign unit left out, ours judged"}

MAIN = r"""
#include <stdio.h>
#include <string.h>
void copy_name(char* out, size_t size, const char* name);
int main(int argc, char** argv) {
  char line[32];
  copy_name(line, sizeof line, argc > 1 ? argv[1] : "none");
  printf("%s\n", line);
  return 0;
}
"""
# A local array (the stack protector guards it) and a copy into an object of known size (FORTIFY
# checks it).
HELPER = r"""
#include <stdio.h>
#include <string.h>
void copy_name(char* out, size_t size, const char* name) {
  char upper[24];
  strcpy(upper, name);
  snprintf(out, size, "%s", upper);
}
"""
COMPILE = ["-g1", "-O1", "-fPIE", "-fstack-protector-strong", "-fstack-clash-protection", "-U_FORTIFY_SOURCE",
           "-D_FORTIFY_SOURCE=2"] + (["-fcf-protection"] if X86 else [])
LINK = ["-pie", "-Wl,-z,relro", "-Wl,-z,now"]


# An object compiled without the CET marking and without debug information, linked in as an extra
# input (the folder's path is filled in when it is built).
UNMARKED = "{folder}/unmarked.o"
UNMARKED_FLAGS = ["-g0", "-O1", "-fPIE"] + (["-fcf-protection=none"] if X86 else [])
# Whether a passing program's CET is reported in force (in its "has" line) or not in force; the
# hardened program linked with this machine's start files may be either.
CET_IN_FORCE = {"marked, every input": True, "an unmarked input, as the start files": False}


def without(flags, *dropped):
    return [f for f in flags if f not in dropped]


# name: (main unit's compile flags, helper unit's, link flags, check options, protections it must name)
CASES = {
    "hardened": (COMPILE, COMPILE, LINK, [], set()),
    "position-dependent": (without(COMPILE, "-fPIE") + ["-fno-pie"], without(COMPILE, "-fPIE") + ["-fno-pie"],
                           without(LINK, "-pie") + ["-no-pie"], [], {"PIE"}),
    "bound lazily": (COMPILE, COMPILE, without(LINK, "-Wl,-z,now"), [], {"full RELRO"}),
    "no RELRO": (COMPILE, COMPILE, without(LINK, "-Wl,-z,relro", "-Wl,-z,now") + ["-Wl,-z,norelro"], [],
                 {"full RELRO"}),
    "executable stack": (COMPILE, COMPILE, LINK + ["-Wl,-z,execstack"], [], {"NX stack"}),
    "no stack protector": (COMPILE + ["-fno-stack-protector"], COMPILE + ["-fno-stack-protector"], LINK, [],
                           {"stack protector"}),
    # Without debug information only the import tells.
    "no stack protector, no compile records": (without(COMPILE, "-g1") + ["-fno-stack-protector"],
                                               without(COMPILE, "-g1") + ["-fno-stack-protector"], LINK, [],
                                               {"stack protector"}),
    # main still imports __stack_chk_fail: only the helper's compile record tells.
    "one unit without stack protector": (COMPILE, COMPILE + ["-fno-stack-protector"], LINK, [], {"stack protector"}),
    "no FORTIFY": (without(COMPILE, "-D_FORTIFY_SOURCE=2"), without(COMPILE, "-D_FORTIFY_SOURCE=2"), LINK, [],
                   {"FORTIFY"}),
    "no FORTIFY, skipped with a reason": (without(COMPILE, "-D_FORTIFY_SOURCE=2"),
                                          without(COMPILE, "-D_FORTIFY_SOURCE=2"), LINK,
                                          ["--skip", "fortify=the sanitizer checks those calls"], set()),
    "one unit without stack clash protection": (COMPILE, COMPILE + ["-fno-stack-clash-protection"], LINK, [],
                                                {"stack clash protection"}),
    # A unit that is not the project's (a sanitizer's start-up object) is left out by an option it
    # was built with; the project's own units are still judged.
    "a foreign unit left out": (COMPILE, COMPILE + ["-fno-stack-clash-protection", "-fno-common"], LINK,
                                ["--ignore-units", "-fno-common=not ours"], set()),
    "a foreign unit left out, ours judged": (COMPILE + ["-fno-stack-clash-protection"],
                                            COMPILE + ["-fno-stack-clash-protection", "-fno-common"], LINK,
                                            ["--ignore-units", "-fno-common=not ours"], {"stack clash protection"}),
}
if X86:
    CASES.update({
        # The C library's start files carry no CET marking here, so the link has none: the compile
        # records tell.
        "one unit without CET": (COMPILE, COMPILE + ["-fcf-protection=none"], LINK, [], {"CET (IBT and SHSTK)"}),
        # Without the start files every input is marked and the link keeps the marking: it is read.
        "marked, every input": (COMPILE, COMPILE, LINK + ["-nostartfiles", "-Wl,-e,main"], [], set()),
        # One input unmarked and without a compile record, as Debian 12's start files: the program is
        # unmarked and the kernel enforces nothing; reported, not a failure, since our units are built
        # with the protection.
        "an unmarked input, as the start files": (COMPILE, COMPILE,
                                                  LINK + ["-nostartfiles", "-Wl,-e,main", UNMARKED], [], set()),
        "marked without the shadow stack": (COMPILE, COMPILE + ["-fcf-protection=branch"],
                                            LINK + ["-nostartfiles", "-Wl,-e,main"], [], {"CET (IBT and SHSTK)"}),
    })


def run(cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)


CHECK_MAIN = runpy.run_path(CHECK)["main"]


def check(*args):
    """The check run on ARGS as its command line would run it, in this process: its output (the
    standard error's lines among the standard output's, as run() gives them) and exit status.
    Twenty interpreters started for it cost more than the rest of the test."""
    output = io.StringIO()
    argv = sys.argv
    sys.argv = [CHECK, *args]
    try:
        with contextlib.redirect_stdout(output), contextlib.redirect_stderr(output):
            try:
                status = CHECK_MAIN()
            except SystemExit as stop:
                status = stop.code if isinstance(stop.code, int) else 1
    finally:
        sys.argv = argv
    return subprocess.CompletedProcess(args, status, output.getvalue())


objects = {}  # (unit, flags) to its object file: the cases share most of theirs


def build(folder, name, main_flags, helper_flags, link_flags):
    units = []
    for unit, flags in (("main", main_flags), ("helper", helper_flags)):
        key = (unit, tuple(flags))
        if key not in objects:
            objects[key] = os.path.join(folder, f"{unit}-{len(objects)}.o")
            result = run([CC, *flags, "-c", os.path.join(folder, unit + ".c"), "-o", objects[key]])
            if result.returncode != 0:
                sys.exit(f"check-hardening-test: cannot compile {name}: {result.stdout}")
        units.append(objects[key])
    program = os.path.join(folder, name.replace(" ", "-").replace(",", ""))
    link_flags = [flag.format(folder=folder) for flag in link_flags]
    result = run([CC, *link_flags, *LINK_EXTRA, *units, "-o", program])
    if result.returncode != 0:
        sys.exit(f"check-hardening-test: cannot link {name}: {result.stdout}")
    return program


def lacking(output, program):
    prefix = f"check-hardening: {os.path.basename(program)} lacks "
    return {line[len(prefix):].split(":")[0] for line in output.splitlines() if line.startswith(prefix)}


failures = []
with tempfile.TemporaryDirectory() as folder:
    for unit, text in (("main", MAIN), ("helper", HELPER), ("unmarked", "int unmarked_input;\n")):
        with open(os.path.join(folder, unit + ".c"), "w") as out:
            out.write(text)
    if run([CC, *UNMARKED_FLAGS, "-c", os.path.join(folder, "unmarked.c"), "-o", UNMARKED.format(folder=folder)]).returncode:
        sys.exit("check-hardening-test: cannot compile the unmarked input")
    for name, (main_flags, helper_flags, link_flags, options, expected) in CASES.items():
        program = build(folder, name, main_flags, helper_flags, link_flags)
        result = check(*options, program)
        found = lacking(result.stdout, program)
        if name in FROM_RECORDS and not RECORDS:
            expected = set()
            if "not checked: no compile records" not in result.stdout:
                failures.append(f"{name}: the unread compile records were not reported:\n{result.stdout}")
        if found != expected or result.returncode != (1 if expected else 0):
            failures.append(f"{name}: expected {sorted(expected) or 'a pass'}, the check said (exit "
                            f"{result.returncode}):\n{result.stdout}")
        if name in CET_IN_FORCE:
            has = next((line for line in result.stdout.splitlines()
                        if line.startswith(f"check-hardening: {os.path.basename(program)} has ")), "")
            in_force, reported = "CET (IBT and SHSTK)" in has, "CET (IBT and SHSTK) not in force" in result.stdout
            if (in_force, reported) != (CET_IN_FORCE[name], not CET_IN_FORCE[name]):
                failures.append(f"{name}: expected CET {'in force' if CET_IN_FORCE[name] else 'reported not in force'}, "
                                f"the check said:\n{result.stdout}")
        if "--skip" in options and "not checked: the sanitizer checks those calls" not in result.stdout:
            failures.append(f"{name}: the skipped protection's reason was not printed:\n{result.stdout}")
    # A shared library is no program; a file that is no ELF at all is an error, not a pass.
    library = os.path.join(folder, "libshared.so")
    helper = os.path.join(folder, "helper.c")
    if run([CC, *COMPILE, "-fPIC", "-shared", "-Wl,-z,relro", "-Wl,-z,now", *LINK_EXTRA, helper, "-o", library]).returncode != 0:
        sys.exit("check-hardening-test: cannot link the shared library")
    result = check(library)
    if lacking(result.stdout, library) != {"PIE"} or result.returncode != 1:
        failures.append(f"shared library: expected PIE missing, the check said:\n{result.stdout}")
    result = check(helper)
    if result.returncode != 2 or "not an ELF file" not in result.stdout:
        failures.append(f"a C source: expected an error, the check said (exit {result.returncode}):\n{result.stdout}")

for failure in failures:
    print("check-hardening-test: " + failure)
print(f"check-hardening-test: {len(CASES) + 2 - len(failures)} of {len(CASES) + 2} cases as expected")
sys.exit(1 if failures else 0)
