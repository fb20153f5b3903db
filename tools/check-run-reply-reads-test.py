#!/usr/bin/env python3
"""Checks the check of reply reads by what runs, on a small tree and records written as a run
writes them (net/Reply.h: "file:line" once a place, the file as the compiler named it).

The tree's reads the readers' check cannot see: one through a helper template in a header, one
through a generic helper of a header under net/, one through a macro, one of a reply a screen kept
in a member and read in another function, and one through a header's helper that takes its
caller's place (the run records the screen's line). The readers' check passes on the tree; a run
that read through each fails this check, each named by its own place, until the fuzz replay read
there too; but a place in a header, a helper's that names none of its callers, fails even when the
replay read there (a fuzzed reader may share the helper with a screen). A listed read, the whole
Json handed to a model's parser that a fuzz target reaches, the reads of a test and of test support,
and an operations file's call of a helper that reads at its caller's place, with a model the file
registers (walletrequest::callModel at the operation's call), pass without a replay; a read the readers' check
takes for fuzzed (a target's own file calls its function) fails when no replay read there, and so
do a read in an operation's own callback or helper and a plain helper of a net/ source, until the
replay read there. An operations file is judged as any other: a read
the readers' check cannot see in an operation's own callback (through a macro, or the reply handed
to a helper that reads at its caller's place) fails until the replay read there, and so does a call
of such a helper for a model whose reader the file does not register; the helper's call for a
registered model passes. A run whose record holds no read of the client's code fails: the record
did not reach its programs."""
import os
import runpy
import sys
import tempfile

from checktree import write_file

here = os.path.dirname(os.path.abspath(__file__))
run_check = runpy.run_path(os.path.join(here, "check-run-reply-reads.py"))
check = runpy.run_path(os.path.join(here, "check-reply-readers.py"))

FUZZ_CMAKE = """
set(reply_reader_sources)
foreach(dir account)
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*Operations.cpp)
  list(APPEND reply_reader_sources ${found})
endforeach()
nvx_fuzzer(reply_readers_fuzzer
  SOURCES ReplyReadersFuzzer.cpp ${reply_reader_sources} ${PROJECT_SOURCE_DIR}/account/UserInfo.cpp
          ${PROJECT_SOURCE_DIR}/account/Nick.cpp
  DEPS account)
"""


def screen(cls, body, reply="Reply<platform::Json> reply"):
    """A screen whose one operation's callback does BODY with the reply."""
    return (f"namespace nvx {{\n\nvoid {cls}::load() {{\n  auto weak = weakSelf();\n"
            f"  AccountOperations::query([weak]({reply}) {{\n    auto self = weak.lock();\n"
            f"    if (!self || !reply.isOk()) return;\n    {body}\n  }});\n}}\n\n}}  // namespace nvx\n")


TREE = {
    "fuzz/CMakeLists.txt": FUZZ_CMAKE,
    "fuzz/ReplyReadersFuzzer.cpp": "void f() {\n  nvx::AccountOperations::registerReplyReaders();\n"
                                   "  nvx::Nick::of(nvx::Reply<platform::Json>::ok({}));\n}\n",
    "account/AccountOperations.h": "class AccountOperations {\n public:\n  static void query(ReplyCallback<Json> done);\n};\n",
    "account/AccountOperations.cpp": (
        "namespace nvx {\n\nstd::optional<UserInfo> readUserInfo(const ServerReply& reply) {\n"
        "  const Json* data = reply.data();\n  if (!data) return std::nullopt;\n  return UserInfo::fromJson(*data);\n}\n\n"
        "// An operation's own reading of its reply, no reader it registers.\n"
        "Reply<Upgrade> upgradeOf(Reply<Json> reply) {\n"
        '  return Reply<Upgrade>::ok(Upgrade{reply.data()["status"].get<std::string>()});\n}\n\n'
        "// A helper's read at the operation's call (it takes the caller's place), with the model the\n"
        "// file registers.\n"
        "void AccountOperations::level(ReplyCallback<Level> done) {\n"
        '  walletrequest::callModel<Level>(MainApiRequest::get("l", Identity::Plain), levelOf, std::move(done));\n}\n\n'
        "// The same helper with a model whose reader the file does not register.\n"
        "void AccountOperations::rank(ReplyCallback<Rank> done) {\n"
        '  walletrequest::callModel<Rank>(MainApiRequest::get("r", Identity::Plain), rankOf, std::move(done));\n}\n\n'
        "// An operation's own callback reading its reply through a macro, and handing it to the helper\n"
        "// that reads at its caller's place.\n"
        "#define NVX_DATA(r) (r).data()\n"
        "void AccountOperations::nick(ReplyCallback<std::string> done) {\n"
        '  MainApiRequest::get("n", Identity::Plain).call<Json>(readData, [done = std::move(done)](Reply<Json> reply) mutable {\n'
        '    std::move(done)(Reply<std::string>::ok(NVX_DATA(reply)["nick"].get<std::string>()));\n  });\n}\n\n'
        "void AccountOperations::title(ReplyCallback<Level> done) {\n"
        '  MainApiRequest::get("t", Identity::Plain).call<Json>(readData, [done = std::move(done)](Reply<Json> reply) mutable {\n'
        "    std::move(done)(walletrequest::readModel<Level>(reply, levelOf));\n  });\n}\n\n"
        "void AccountOperations::registerReplyReaders() {\n"
        '  ReplyReaders::add<UserInfo>("account.readUserInfo", readUserInfo);\n'
        '  walletrequest::addModelReader<Level>("account.readLevel", levelOf);\n}\n\n}  // namespace nvx\n'),
    # The helpers that read a reply's data at their caller's place.
    "wallet/core/ModelRequest.h": (
        "namespace nvx::walletrequest {\n\ntemplate <class T>\n"
        "Reply<T> readModel(const Reply<platform::Json>& reply, std::function<std::optional<T>(const platform::Json&)> read,\n"
        "                   reply_detail::ReadPlace where = {});\n"
        "template <class T>\n"
        "void callModel(const MainApiRequest& request, std::function<std::optional<T>(const platform::Json&)> read,\n"
        "               ReplyCallback<T> done, reply_detail::ReadPlace where = {});\n"
        "template <class T>\n"
        "void addModelReader(std::string name, std::function<std::optional<T>(const platform::Json&)> read,\n"
        "                    reply_detail::ReadPlace where = {});\n\n}  // namespace nvx::walletrequest\n"),
    "account/UserInfo.cpp": ("namespace nvx {\n\nUserInfo UserInfo::fromJson(const platform::Json& data) {\n"
                             '  return UserInfo{platform::json::text(data, "realName").value_or("")};\n}\n\n}  // namespace nvx\n'),
    # Compiled into the reply fuzzer, whose own file calls it: fuzzed, as the readers' check sees it.
    "account/Nick.cpp": ("namespace nvx {\n\nstd::string Nick::of(const Reply<platform::Json>& reply) {\n"
                         '  return platform::json::text(reply.data(), "nick").value_or("");\n}\n\n}  // namespace nvx\n'),
    # The whole Json handed to the model's parser; a listed read.
    "account/Settings.cpp": screen("Settings", "self->show(UserInfo::fromJson(reply.data()));"),
    "home/Adverts.cpp": screen("Adverts", "self->adverts_ = reply.data();"),
    # Reads the readers' check cannot follow: through a helper template of a header, a macro, and a
    # reply kept in a member and read in another function.
    "wallet/ReplyText.h": ("template <class R>\nstd::string textOf(const R& reply, const char* key) {\n"
                           "  return platform::json::text(reply.data(), key).value_or(\"\");\n}\n"),
    "wallet/Named.cpp": '#include "wallet/ReplyText.h"\n' + screen("Named", 'self->show(textOf(reply, "realName"));'),
    # A generic helper of a header under net/, where the place it records was never judged.
    "net/ReplyData.h": ("template <class T>\nconst T* dataIfOk(const Reply<T>& reply) {\n"
                        "  return reply.isOk() ? &reply.data() : nullptr;\n}\n"),
    "wallet/Generic.cpp": '#include "net/ReplyData.h"\n' + screen("Generic", 'self->show((*dataIfOk(reply))["realName"]);'),
    # A helper that takes its caller's place: the run records the screen's line, which the readers'
    # check sees no read on.
    "wallet/Placed.h": ("template <class T>\nconst T* placedData(const Reply<T>& reply, reply_detail::ReadPlace where = {}) {\n"
                        "  return reply.isOk() ? &reply.data(where) : nullptr;\n}\n"),
    "wallet/Placed.cpp": '#include "wallet/Placed.h"\n' + screen("Placed", 'self->show((*placedData(reply))["realName"]);'),
    "wallet/Macro.cpp": "#define NVX_DATA(r) (r).data()\n" + screen("Macro", 'self->show(NVX_DATA(reply)["realName"]);'),
    "wallet/Kept.cpp": screen("Kept", "self->kept_ = std::move(reply);\n    self->refresh();") +
                       'void Kept::refresh() {\n  if (kept_) show(kept_->data()["realName"]);\n}\n',
    # Not the client's reads of a reply outside its readers.
    "wallet/KeptTest.cpp": screen("KeptTest", "self->kept_ = reply.data();"),
    "wallet/testing/FakeWallet.cpp": screen("FakeWallet", "self->kept_ = reply.data();"),
    # A plain helper of a net/ source, which reads for its callers as a screen would.
    "net/Generic.cpp": ("namespace nvx {\n\nstd::string replyText(const Reply<platform::Json>& reply, const char* key) {\n"
                        '  return platform::json::text(reply.data(), key).value_or("");\n}\n\n}  // namespace nvx\n'),
}
EXEMPT = {"home/Adverts.cpp": ("keeps the list", ("Adverts::load: self->adverts_ = reply.data();",))}


def line_of(path, needle):
    """The line of TREE[path] that holds NEEDLE."""
    return next(i for i, line in enumerate(TREE[path].splitlines(), 1) if needle in line)


# Where each read is, as a run records it.
PLACES = {
    "handed": ("account/Settings.cpp", "fromJson(reply.data())"),
    "listed": ("home/Adverts.cpp", "reply.data()"),
    "operations": ("account/AccountOperations.cpp", "reply.data()["),
    "operations helper": ("account/AccountOperations.cpp", "callModel<Level>"),
    "operations registration": ("account/AccountOperations.cpp", "addModelReader<Level>"),
    "operations macro": ("account/AccountOperations.cpp", "NVX_DATA(reply)["),
    "operations unregistered": ("account/AccountOperations.cpp", "callModel<Rank>"),
    "operations handing": ("account/AccountOperations.cpp", "readModel<Level>(reply"),
    "test": ("wallet/KeptTest.cpp", "reply.data()"),
    "test support": ("wallet/testing/FakeWallet.cpp", "reply.data()"),
    "net": ("net/Generic.cpp", "reply.data()"),
    "helper template": ("wallet/ReplyText.h", "reply.data()"),
    "net helper": ("net/ReplyData.h", "reply.data()"),
    "placed helper": ("wallet/Placed.cpp", "placedData(reply)"),
    "macro": ("wallet/Macro.cpp", "NVX_DATA(reply)["),
    "member": ("wallet/Kept.cpp", "kept_->data()"),
    "fuzzed": ("account/Nick.cpp", "reply.data()"),
}
UNSEEN = ("helper template", "net helper", "placed helper", "macro", "member", "operations macro",
          "operations unregistered", "operations handing")
# The reads the readers' check sees that no fuzz target reaches: it names them too.
UNFUZZED = ("net", "operations")
# The places of helpers in headers: no replay excuses them.
HELPERS = ("helper template", "net helper")


def record(root, path, names, written=lambda root, rel: os.path.join(root, rel)):
    with open(path, "w", encoding="utf-8") as f:
        for name in names:
            rel, needle = PLACES[name]
            f.write(f"{written(root, rel)}:{line_of(rel, needle)}\n")


failures = []
with tempfile.TemporaryDirectory() as root:
    for path, text in TREE.items():
        write_file(root, path, text)
    # The readers' check sees none of them but the operation's own read and the net/ helper's.
    problems = {p.split(":", 1)[0] for p in check["reply_read_problems"](root, EXEMPT)}
    if problems != {PLACES[name][0] for name in UNFUZZED}:
        failures.append(f"the readers' check named {sorted(problems)} on the tree")
    run, fuzz = os.path.join(root, "run.txt"), os.path.join(root, "fuzz.txt")

    def named(replayed=()):
        record(root, run, PLACES)
        record(root, fuzz, replayed)
        ran, fuzzed = run_check["places"](root, run), run_check["places"](root, fuzz)
        reads = check["reply_read_verdicts"](root, EXEMPT)[1]
        return {p.split(": ", 1)[0] for p in run_check["run_problems"](root, ran, fuzzed, reads)}

    def where(name):
        rel, needle = PLACES[name]
        return f"{rel}:{line_of(rel, needle)}"

    expected = {where(name) for name in UNSEEN + UNFUZZED + ("fuzzed",)}
    found = named()
    if found != expected:
        failures.append(f"a run named {sorted(found)}, expected {sorted(expected)}")
    # Each read the fuzz replay reads too passes, but a helper's place in a header.
    for name in UNSEEN + UNFUZZED + ("fuzzed",):
        found = named([name])
        if found != expected - ({where(name)} - {where(h) for h in HELPERS}):
            failures.append(f"with the {name} read replayed, named {sorted(found)}")
    # The compiler may name a file relative to its build folder, or under another checkout (an object
    # a compiler cache made there); a file of no checkout is no place of the tree.
    for written in (lambda root, rel: os.path.join("..", "..", rel),
                    lambda root, rel: os.path.join("/elsewhere/checkout", rel)):
        record(root, run, ["macro"], written)
        if run_check["places"](root, run) != {(PLACES["macro"][0], line_of(*PLACES["macro"]))}:
            failures.append(f"a place named {written(root, PLACES['macro'][0])} read as {run_check['places'](root, run)}")
    with open(run, "w", encoding="utf-8") as f:
        f.write("/usr/include/c++/12/bits/stl_vector.h:1124\n")
    if run_check["places"](root, run):
        failures.append(f"a file of no checkout read as {run_check['places'](root, run)}")
    # The whole check: a run of the listed read alone passes; one that recorded no read of the client's
    # code fails, and so does a missing record.
    record(root, run, ["listed", "test"])
    record(root, fuzz, [])
    if run_check["main"](root, run, fuzz, EXEMPT) != 0:
        failures.append("a run of a listed read failed")
    record(root, run, ["test", "test support"])
    if run_check["main"](root, run, fuzz, EXEMPT) == 0:
        failures.append("a run that recorded no read of the client's code passed")
    try:
        run_check["main"](root, run, os.path.join(root, "missing.txt"), EXEMPT)
        failures.append("a missing fuzz record passed")
    except FileNotFoundError:
        pass

for failure in failures:
    print("check-run-reply-reads-test:", failure)
sys.exit(1 if failures else 0)
