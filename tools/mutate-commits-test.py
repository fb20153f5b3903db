#!/usr/bin/env python3
"""Checks the commit mutation tool on a small C program: a change its test catches is killed, one
it misses survives and fails the run, one that does not compile fails it too, a list out of step
with the code stops before anything is built, a tree that fails as it stands stops the run, and
the source is put back byte for byte, also when the run is stopped."""
import io
import os
import runpy
import shutil
import subprocess
import sys
import tempfile

tool = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutate-commits.py"))
run, change, Runner, BUILDERS = tool["run"], tool["change"], tool["Runner"], tool["BUILDERS"]

BUILDER = """#include <stdio.h>
/* What a payment sends: the amount typed, never the price; the payee as entered. */
long commit_amount(long amount, long fee) {
  long price = amount + fee;
  (void)price;
  return amount;
}

const char* commit_payee(const char* entered) {
  return entered;
}

int accepted(long fen) {
  return fen > 100 && fen <= 2000000;
}
"""
TEST = """#include <stdio.h>
#include <string.h>
long commit_amount(long amount, long fee);
const char* commit_payee(const char* entered);
int accepted(long fen);
int main(void) {
  int failed = commit_amount(10000, 150) != 10000 || strcmp(commit_payee("6222"), "6222") != 0;
  failed |= accepted(100) || !accepted(101);  /* the minimum's bound; the maximum's is not tested */
  return failed;
}
"""
TESTS = [("table", "*")]


class CcRunner(Runner):
    """Builds the fixture with the C compiler; its one test is the program."""

    def __init__(self, root, stop_at=None):
        super().__init__(root, os.path.join(root, "out"), 1)
        self.builds = 0
        self.stop_at = stop_at

    def configure(self):
        os.makedirs(self.build_dir, exist_ok=True)
        return True

    def build(self, library, tests):
        self.builds += 1
        result = subprocess.run(["cc", "-o", os.path.join(self.build_dir, "table"), "pay.c", "test.c"], cwd=self.root,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return result.returncode == 0, result.stdout

    def passes(self, test):
        if self.stop_at is not None and self.builds >= self.stop_at:
            raise KeyboardInterrupt
        return super().passes(test)


def builders(*changes):
    return {"fixture": ("pay", "pay.c", list(changes))}


AMOUNT = change("amount -> price", "commit_amount", "return amount;", "return price;", tests=TESTS)
PAYEE = change("payee blanked", "commit_payee", "return entered;", 'return "";', tests=TESTS)
MINIMUM = change("minimum one fen higher", "accepted", "fen > 100", "fen > 101", tests=TESTS)
MAXIMUM = change("maximum one fen lower", "accepted", "fen <= 2000000", "fen <= 1999999", tests=TESTS)
BROKEN = change("does not compile", "commit_amount", "return amount;", "return amount", tests=TESTS)
STALE = change("stale", "commit_amount", "return amount + 0;", "return price;", tests=TESTS)


def fixture(test=TEST):
    root = tempfile.mkdtemp(prefix="mutate-commits-test-")
    for name, text in (("pay.c", BUILDER), ("test.c", test)):
        with open(os.path.join(root, name), "w", encoding="utf-8") as fh:
            fh.write(text)
    return root


def attempt(changes, test=TEST, stop_at=None):
    root = fixture(test)
    out = io.StringIO()
    runner = CcRunner(root, stop_at)
    try:
        status = run(builders(*changes), root, runner, out)
        with open(os.path.join(root, "pay.c"), encoding="utf-8") as fh:
            restored = fh.read() == BUILDER
    finally:
        shutil.rmtree(root)
    return status, out.getvalue(), runner.builds, restored


def expect(failures, what, condition, output):
    if not condition:
        failures.append(f"{what}\n{output}")


def main():
    if shutil.which("cc") is None:
        print("no C compiler")
        return 1
    failures = []

    status, out, _, restored = attempt([AMOUNT, PAYEE, MINIMUM])
    expect(failures, "every change caught: exit 0", status == 0, out)
    expect(failures, "the count of the builder", "fixture: 3 mutations, 3 killed, 0 not killed" in out, out)
    expect(failures, "the source put back", restored, out)

    status, out, _, restored = attempt([AMOUNT, MAXIMUM])
    expect(failures, "a survivor fails the run", status == 1, out)
    expect(failures, "the survivor named", "fixture: maximum one fen lower: SURVIVED" in out, out)
    expect(failures, "the survivor counted", "fixture: 2 mutations, 1 killed, 1 not killed" in out, out)
    expect(failures, "the source put back after a survivor", restored, out)

    status, out, _, restored = attempt([BROKEN])
    expect(failures, "a change that does not compile fails the run", status == 1 and "DOES NOT COMPILE" in out, out)
    expect(failures, "the source put back after a failed build", restored, out)

    status, out, builds, restored = attempt([AMOUNT, STALE])
    expect(failures, "a stale list stops before any build", status == 2 and builds == 0, out)
    expect(failures, "the stale change named", "stale" in out and "found 0 times" in out, out)

    status, out, builds, _ = attempt([AMOUNT], test=TEST.replace("!= 10000", "!= 10001"))
    expect(failures, "a tree failing as it stands stops the run", status == 2 and builds == 1, out)

    status, out, _, restored = attempt([AMOUNT, PAYEE], stop_at=2)
    expect(failures, "a stopped run says so", status == 130, out)
    expect(failures, "the source put back after a stop", restored, out)

    # The project's own list applies to the tree as it stands.
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    for name, (_, path, changes) in BUILDERS.items():
        with open(os.path.join(root, path), encoding="utf-8") as fh:
            text = fh.read()
        for c in changes:
            try:
                tool["mutated"](text, c)
            except tool["ListError"] as e:
                failures.append(f"{name}: {c['kind']}: {e}")

    for f in failures:
        print("FAIL:", f)
    print("mutate-commits: ok" if not failures else f"mutate-commits: {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
