#!/usr/bin/env python3
"""Judges the reads of the server's replies by what runs, where the readers' check judges them by
how they are written.

  tools/check-run-reply-reads.py ROOT RUN_RECORD FUZZ_RECORD

Each record is what a run left in the file NVX_REPLY_READS named: every place that read the data
of a Reply<Json> (net/Reply.h), once, as "file:line" (the file as the compiler named it). RUN_RECORD
is the suite's run and the demo's, FUZZ_RECORD the fuzz targets' corpus replay (scripts/fuzz with
NVX_FUZZ_SECONDS=0). A place of the client's code that the run read (net/'s sources included)
passes when:
  - the fuzz replay read there too: a fuzz target runs that very read; or
  - the readers' check (tools/check-reply-readers.py) sees a read there and lists it with its reason
    (EXEMPT_REPLY_READS), or sees the whole Json handed there to a function of another file that a
    fuzz target compiles in and reaches (a model's parser); or
  - the readers' check sees there a call of a helper that reads at its caller's place, handed no
    reply of the file's, for a model whose reader the file registers (walletrequest::callModel<T> at
    an operation's call, the commit journal's, with T's reader added in registerReplyReaders): the
    model is read as the registered reader the fuzz targets run reads it.
Anything else fails, in an operations file as anywhere: a read the check cannot see (through a
macro, a reply kept in a member and read by another function, a spelling its patterns do not
follow, in a screen or in an operation's own callback), or one the check takes for fuzzed that no
replay ran. Tests, test support, the stand-ins, the simulator and the tools are not the client's
code.

A place in a header of the client's code, net/'s included, fails whatever the replay read: it is a
helper's (a template or an inline function) that reads for its callers, and a run records the line
that called data(), so the helper's own line names none of them; a screen's read through it would
pass unseen wherever a fuzzed reader used the same helper, or go unjudged in net/. Such a helper
takes its caller's place (net/Reply.h: a last parameter `reply_detail::ReadPlace where = {}`,
handed to `data(where)`): the run then records each caller's line, judged where it stands.

Exits non-zero and names each such place. A run that recorded no read of the client's code fails
too: the record did not reach the programs.
"""
import os
import runpy
import sys

check = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-reply-readers.py"))


def client_code(rel):
    """Whether file REL is the client's own code: not a test, test support, a stand-in, the
    simulator, a tool or a build product."""
    stem = os.path.splitext(os.path.basename(rel))[0]
    return not (rel.startswith(check["NOT_CLIENT_CODE"]) or "/testing/" in "/" + rel or stem.endswith(("Test", "Bench")))


def helper_place(rel):
    """Whether a place of file REL is a helper's that reads for its callers: a header of the client's
    code (net/'s too), whose own line names none of them."""
    return rel.endswith(".h") and client_code(rel)


def judged(rel):
    """Whether a place of file REL is the client's own reading of a reply."""
    return helper_place(rel) or (client_code(rel) and not rel.startswith(check["NOT_REPLY_READERS"]))


def relative(root, path):
    """PATH as the compiler named it, relative to ROOT, or None when no file of ROOT is meant. The
    compiler may have been given it absolute, relative to a build folder (the compiler cache makes
    paths under the checkout relative), or under another checkout (an object the cache made there:
    the same source, so the same lines): the longest tail of it that names a file of ROOT."""
    parts = [p for p in os.path.normpath(path).split(os.sep) if p not in ("", ".", "..")]
    for i in range(len(parts)):
        rel = os.path.join(*parts[i:])
        if os.path.isfile(os.path.join(root, rel)):
            return rel
    return None


def places(root, record):
    """The places a record names: {(file relative to ROOT, line)}."""
    found = set()
    with open(record, encoding="utf-8", errors="replace") as f:
        for entry in f:
            path, _, line = entry.strip().rpartition(":")
            rel = relative(root, path) if path else None
            if rel and line.isdigit():
                found.add((rel, int(line)))
    return found


# The readers' check's verdicts that pass a place no replay read (reply_read_verdicts).
PASSING = {"listed", "handed", "placed"}


def run_problems(root, ran, replayed, reads):
    """The places RAN read that REPLAYED did not, judged against READS (the readers' check's reads
    of each file: (line, lines the data was taken on, verdict))."""
    problems = []
    for rel, line in sorted(place for place in ran if helper_place(place[0])):
        problems.append(f"{rel}:{line}: a helper reads a reply's data here for its callers, and a run names no caller "
                        "by it: take the caller's place (a last parameter reply_detail::ReadPlace where = {}, "
                        "read with data(where)), so that each caller's read is judged where it stands")
    for rel, line in sorted(ran - replayed):
        if not judged(rel) or helper_place(rel):
            continue
        verdicts = {verdict for _, (first, last), verdict in reads.get(rel, []) if first <= line <= last}
        if not verdicts:
            problems.append(f"{rel}:{line}: reads a reply's data at run time where the readers' check sees no read, "
                            "and no fuzz target's corpus replay read it there")
        elif not verdicts <= PASSING:
            problems.append(f"{rel}:{line}: reads a reply's data at run time, and no fuzz target's corpus replay read "
                            f"it there (the readers' check: {', '.join(sorted(verdicts - PASSING))})")
    return problems


def main(root, run_record, fuzz_record, exempt=None):
    root = os.path.abspath(root)
    ran, replayed = places(root, run_record), places(root, fuzz_record)
    if not any(judged(rel) for rel, _ in ran):
        print(f"{run_record}: the run recorded no read of a reply's data in the client's code "
              "(did NVX_REPLY_READS reach its programs?)")
        return 1
    _, reads = check["reply_read_verdicts"](root, exempt)   # its own problems are the ReplyReadersCheck test's
    problems = run_problems(root, ran, replayed, reads)
    for p in problems:
        print(p)
    if problems:
        return 1
    client = {place for place in ran if judged(place[0])}
    print(f"run reply reads: {len(client)} places of the client's code read replies in the run, "
          f"{len(client & replayed)} of them in the fuzz replay, the others listed, handed to a fuzzed reader or "
          "read for a registered model")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
