#!/usr/bin/env python3
"""Checks the readers check on the client's own files: in a small tree, a new reader of the data
folder that no fuzz target calls fails it (one that reads through a std::fstream, one that takes
its path from another file's helper, one whose header a target includes without calling it), and
passes once a target compiles it in and calls it.

And on replies read outside the registered readers: a screen that picks a field of a Reply<Json>'s
data, walks it through a name bound to it or keeps it fails the check, and so does the model file
whose parser a screen hands the whole data to, an operation that reads the reply in its own
callback and a plain helper of a net/ source that reads a reply's data; a screen taking a typed
reply, an operations file whose reads stand in readers it registers (a template a reader calls with
its arguments, handed a callable it calls itself) and a listed file do not. The screen passes once
its read moves into a reader of the operations file, the model once the reply fuzzer compiles it in
and a reader there calls it, the callback's read once it moves into a reader the file registers,
the net/ helper once it takes the data. A listed file that no longer exists or reads no reply fails it, and so does a listed file once its read moved.
The reply reaches the read however it is written: a generic lambda `(auto reply)` given to an
operation whose callback takes a Reply<Json> (not one given to a typed operation), another name for
the reply (`const auto& answer = reply`), a reply kept in a std::optional (behind a shared pointer, as
a reply waited for on a worker is) and a typed reference to the reply it holds (`Reply<platform::Json>&
r = **result;`), the reply's type under another name (`using JsonReply = Reply<platform::Json>;`, and
its callback's), and the data a helper hands back from the reply (`const Json* data =
parts::dataOrPrompt(*this, reply)`); and whatever holds the reply on its way: a pair unpacked by a
structured binding, a lambda's capture under another name, a pointer to it, a name declared right
after a block. A model's helper a screen hands the data to is not reached because a reader calls
the model's other function; a read added to a listed file is not listed, nor a read through the
element of a listed loop over the data, nor a listed line written again in its function (each
passes once listed as often as it is written)."""
import os
import runpy
import sys
import tempfile

from checktree import write_file

# The check is a script with a dash in its name: load its functions by path.
check = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-reply-readers.py"))
data_reader_problems = check["data_reader_problems"]
reply_read_problems = check["reply_read_problems"]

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


failures = []
with tempfile.TemporaryDirectory() as root:
    for path, text in TREE.items():
        write_file(root, path, text)
    found = offenders(root)
    if found != EXPECTED:
        failures.append(f"named {sorted(found)}, expected {sorted(EXPECTED)}")
    # Each new reader gets its call in a target that compiles it in: the check passes.
    write_file(root, "fuzz/CMakeLists.txt", FUZZ_CMAKE.replace(
        "foreach(file pay/Journal.cpp core/session/Prefs.cpp)",
        "foreach(file pay/Journal.cpp core/session/Prefs.cpp " + " ".join(NEW) + ")"))
    stored = ("pay/Journal.cpp", "core/session/Prefs.cpp") + NEW
    write_file(root, "fuzz/StoredFuzzer.cpp",
          "".join(f'#include "{p[:-4]}.h"\n' for p in stored) + "void f() {\n" +
          "".join(f"  nvx::{os.path.basename(p)[:-4]}::load();\n" for p in stored) + "}\n")
    write_file(root, "fuzz/OtherFuzzer.cpp", '#include "wallet/Compiled.h"\n#include "bills/Included.h"\n'
                                        "void f() { nvx::Compiled::load(); nvx::Included::load(); }\n")
    found = offenders(root)
    if found:
        failures.append(f"still named {sorted(found)} once every reader is fuzzed")

REPLY_CMAKE = """
set(reply_reader_sources)
foreach(dir account wallet)
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*Operations.cpp)
  list(APPEND reply_reader_sources ${found})
endforeach()
nvx_fuzzer(reply_readers_fuzzer
  SOURCES ReplyReadersFuzzer.cpp ${reply_reader_sources}
  DEPS account wallet)
"""


def screen(cls, body, reply="Reply<platform::Json> reply"):
    """A screen whose one operation's callback does BODY with the reply."""
    return (f"namespace nvx {{\n\nvoid {cls}::load() {{\n  auto weak = weakSelf();\n"
            f"  AccountOperations::query([weak]({reply}) {{\n    auto self = weak.lock();\n"
            f"    if (!self || !reply.isOk()) return;\n    {body}\n  }});\n}}\n\n}}  // namespace nvx\n")


MODEL = ("namespace nvx {\n\nUserInfo UserInfo::fromJson(const platform::Json& data) {\n"
         '  return UserInfo{platform::json::text(data, "realName").value_or("")};\n}\n\n}  // namespace nvx\n')
OPERATIONS = ("namespace nvx {\n\nstd::optional<Json> readObject(const ServerReply& reply) {\n"
              "  const Json* data = reply.data();\n  return data ? std::optional<Json>(*data) : std::nullopt;\n}\n\n"
              "// An operation may map its own reply in a reader it registers (a template the reader\n"
              "// calls with its arguments, handed a callable that it calls itself).\n"
              "template <class T, class Make>\n"
              "Reply<T> withData(Reply<Json> reply, Make make) {\n"
              "  return Reply<T>::ok(make(reply.data()));\n}\n\n"
              "Reply<Upgrade> upgradeOf(Reply<Json> reply) {\n"
              '  return Reply<Upgrade>::ok(Upgrade{reply.data()["status"].get<std::string>()});\n}\n\n'
              "Reply<Upgrade> readUpgrade(const ServerReply& reply) {\n"
              "  return upgradeOf(readReply<Json>(reply, readData));\n}\n\n"
              "Reply<Level> readLevel(const ServerReply& reply) {\n"
              "  return withData<Level>(readReply<Json>(reply, readData), [](const Json& d) { return Level{d}; });\n}\n\n"
              "void AccountOperations::query(ReplyCallback<Json> done) {\n"
              '  MainApiRequest::get("q", Identity::Plain).call<Json>(readObject, std::move(done));\n}\n\n'
              "void AccountOperations::registerReplyReaders() {\n"
              '  ReplyReaders::addReplyReader<Upgrade>("account.readUpgrade", readUpgrade);\n'
              '  ReplyReaders::addReplyReader<Level>("account.readLevel", readLevel);\n'
              '  ReplyReaders::add<Json>("account.readObject", readObject);\n}\n\n'
              "}  // namespace nvx\n")
# An operation that reads the reply in its own callback, and a plain helper of a net/ source that
# reads a reply's data for its callers: no reader that a fuzz target reaches reads either.
CALLBACK_OPERATIONS = ("namespace nvx {\n\nvoid LoginOperations::state(ReplyCallback<Answer> done) {\n"
                       '  MainApiRequest::get("s", Identity::Plain).call<Json>(readData, '
                       "[done = std::move(done)](Reply<Json> reply) mutable {\n"
                       '    std::move(done)(Reply<Answer>::ok(Answer{reply.data()["kind"]}));\n  });\n}\n\n'
                       "void LoginOperations::registerReplyReaders() {}\n\n}  // namespace nvx\n")
NET_HELPER = ("namespace nvx {\n\nstd::string replyText(const Reply<platform::Json>& reply, const char* key) {\n"
              '  return platform::json::text(reply.data(), key).value_or("");\n}\n\n}  // namespace nvx\n')
# A helper of the screens: the reply's data once a refusal is shown (listed: it hands the data on).
PARTS = ("namespace nvx::parts {\n\nconst platform::Json* dataOrPrompt(Screen& screen, const Reply<platform::Json>& reply) {\n"
         "  if (reply.isRefused()) screen.showPrompt(reply.text());\n  return reply.isOk() ? &reply.data() : nullptr;\n}\n\n"
         "}  // namespace nvx::parts\n")
# A reply waited for on a worker, kept in an optional behind a shared pointer.
WAITED = ("namespace nvx {\n\nvoid Waited::load() {\n  auto weak = weakSelf();\n"
          "  auto result = std::make_shared<std::optional<Reply<Json>>>();\n"
          "  runOnWorker([result] { *result = AccountOperations::querySynchronously(); },\n"
          "              [weak, result] {\n    auto self = weak.lock();\n"
          "    if (self && *result && (*result)->isOk()) self->kept_ = (*result)->data();\n  });\n}\n\n}  // namespace nvx\n")
REPLY_TREE = {
    "fuzz/CMakeLists.txt": REPLY_CMAKE,
    "account/AccountOperations.h": ("class AccountOperations {\n public:\n  static void query(ReplyCallback<Json> done);\n"
                                    "  static void typed(ReplyCallback<UserInfo> done);\n"
                                    "  static Reply<Json> querySynchronously();\n};\n"),
    "fuzz/ReplyReadersFuzzer.cpp": "void f() {\n  nvx::AccountOperations::registerReplyReaders();\n"
                                   "  nvx::LoginOperations::registerReplyReaders();\n}\n",
    "account/AccountOperations.cpp": OPERATIONS,
    # Picks a field; walks the data through a name bound to it; keeps it for later.
    "account/Profile.cpp": screen("Profile", 'self->show(reply.data()["realName"]);'),
    "wallet/Banks.cpp": screen("Banks", "const platform::Json& list = reply.data();\n"
                                        "    for (const auto& bank : list) self->add(bank);"),
    "wallet/Stash.cpp": screen("Stash", "self->kept_ = std::move(reply).data();"),
    # Hands the whole data to a model's parser: the model reads it.
    "account/Settings.cpp": screen("Settings", "self->show(UserInfo::fromJson(reply.data()));"),
    "account/UserInfo.cpp": MODEL,
    "account/Upgrade.cpp": screen("Upgrade", "const auto& data = reply.data();\n"
                                             "    self->show(UserInfo::fromJson(data));"),
    # Hands the data to another file's helper with a key: the screen picks the field.
    "wallet/Pick.cpp": screen("Pick", 'self->show(replyText(reply.data(), "realName"));'),
    "wallet/ReplyText.cpp": 'std::optional<std::string> replyText(const Json& data, const char* key) {\n'
                            "  return platform::json::text(data, key);\n}\n",
    # Typed replies, a data of another reply in the same file, the listed file: no reads.
    "wallet/Typed.cpp": screen("Typed", "self->show(reply.data().realName);", "Reply<UserInfo> reply"),
    "wallet/Done.cpp": screen("Done", "self->close();") +
                       "void Done::other(Reply<Banks> reply) { self->show(reply.data()); }\n",
    "client/NVXAppDelegate.cpp": screen("NVXAppDelegate", 'self->show(reply.data()["aUrl"]);'),
    # The same reads written otherwise: a generic lambda, another name for the reply, an optional
    # reply, the data a helper hands back.
    "wallet/Generic.cpp": screen("Generic", 'self->show(reply.data()["realName"]);', "auto reply"),
    "wallet/GenericRef.cpp": screen("GenericRef", "self->kept_ = reply.data();", "const auto& reply"),
    "account/Alias.cpp": screen("Alias", "const auto& answer = reply;\n    self->show(answer.data()[\"realName\"]);"),
    "records/Waited.cpp": WAITED,
    "bills/Parts.cpp": PARTS,
    "bills/Listed.cpp": screen("Listed", "const platform::Json* data = parts::dataOrPrompt(*self, reply);\n"
                                         "    if (data && data->is_array()) self->list_ = *data;"),
    # A generic lambda given to a typed operation reads no Json.
    "wallet/GenericTyped.cpp": screen("GenericTyped", "self->show(reply.data().realName);", "auto reply").replace(
        "AccountOperations::query(", "AccountOperations::typed("),
    # A test reads replies freely.
    "wallet/StashTest.cpp": screen("StashTest", "self->kept_ = reply.data();"),
    "account/LoginOperations.cpp": CALLBACK_OPERATIONS,
    "net/ReplyText.cpp": NET_HELPER,
}
REPLY_EXPECTED = {"account/Profile.cpp", "wallet/Banks.cpp", "wallet/Stash.cpp", "wallet/Pick.cpp", "account/UserInfo.cpp",
                  "wallet/Generic.cpp", "wallet/GenericRef.cpp", "account/Alias.cpp", "records/Waited.cpp",
                  "bills/Listed.cpp", "account/LoginOperations.cpp", "net/ReplyText.cpp"}
# The same reads in the forms a check by file and by the plain type's name passed: a typed reference
# to the reply an optional holds, the reply's type under another name (its callback's too), and a
# helper added to a model file a fuzzer compiles in and reaches, where the fuzzer calls the file's
# other function only.
REPLY_TREE["mall/Fetch.cpp"] = WAITED.replace("Waited", "Fetch").replace(
    "if (self && *result && (*result)->isOk()) self->kept_ = (*result)->data();",
    "if (!self || !*result) return;\n    Reply<platform::Json>& r = **result;\n"
    "    if (r.isOk()) self->kept_ = r.data();")
REPLY_TREE["wallet/JsonReply.h"] = ("using JsonReply = Reply<platform::Json>;\nusing JsonDone = std::function<void(JsonReply)>;\n"
                                    "void askWallet(JsonDone done);\n")
REPLY_TREE["wallet/Aliased.cpp"] = screen("Aliased", 'self->show(reply.data()["realName"]);', "JsonReply reply")
REPLY_TREE["wallet/AliasedGeneric.cpp"] = screen("AliasedGeneric", 'self->show(reply.data()["realName"]);', "auto reply").replace(
    "AccountOperations::query(", "askWallet(")
REPLY_TREE["account/Nick.cpp"] = screen("Nick", "self->show(UserInfo::nickOf(reply.data()));")
REPLY_TREE["account/UserInfo.cpp"] = MODEL.replace("}  // namespace nvx", "std::string UserInfo::nickOf(const platform::Json& data) {\n"
                                                  '  return platform::json::text(data, "nick").value_or("");\n}\n\n'
                                                  "}  // namespace nvx")
REPLY_EXPECTED |= {"mall/Fetch.cpp", "wallet/Aliased.cpp", "wallet/AliasedGeneric.cpp"}
# The reply held otherwise on its way to the read: a pair unpacked by a structured binding, a
# lambda's capture under another name, a pointer, a name declared right after a block; a read
# through the element of a listed loop over the data (or over a part of it), and a listed line
# written again in its function.
HELD = {
    "wallet/Paired.cpp": screen("Paired", "auto [ok, kept] = std::pair{reply.isOk(), reply};\n"
                                          '    if (ok) self->show(kept.data()["realName"]);'),
    "wallet/Captured.cpp": screen("Captured", "self->later([kept = std::move(reply)]() mutable {\n"
                                              '      show(kept.data()["realName"]);\n    });'),
    "wallet/Pointed.cpp": screen("Pointed", 'const auto* r = &reply;\n    self->show(r->data()["realName"]);'),
    # Held by a name declared right after a block (its statement begins after the brace).
    "wallet/AfterBlock.cpp": screen("AfterBlock", "if (self->busy()) {\n      self->wait();\n    }\n"
                                                  "    auto kept = std::move(reply);\n"
                                                  '    self->show(kept.data()["realName"]);'),
    "bills/Walked.cpp": screen("Walked", "for (const Json& entry : reply.data()) {\n"
                                         "      self->add(entry);\n"
                                         '      self->note(entry["name"]);\n    }'),
    "bills/WalkedPart.cpp": screen("WalkedPart", 'for (const auto& [key, value] : reply.data()["list"].items()) {\n'
                                                 "      self->note(value);\n    }"),
    "bills/Twice.cpp": screen("Twice", "self->kept_ = reply.data();\n    self->kept_ = reply.data();"),
}
REPLY_TREE.update(HELD)
REPLY_EXPECTED |= set(HELD)
# The reads listed with a reason, each by the function it stands in and its line: one that reads (the
# push message's), one whose read will move (its entry goes stale then), one in a file that takes
# only typed replies and one in a file that is gone (stale now).
REPLY_EXEMPT = {"client/NVXAppDelegate.cpp": ("the push message's content",
                                              ('NVXAppDelegate::load: self->show(reply.data()["aUrl"]);',)),
                "home/Adverts.cpp": ("keeps the list", ("Adverts::load: self->adverts_ = reply.data();",)),
                "bills/Parts.cpp": ("hands the screens the data after the refusal prompt",
                                    ("dataOrPrompt: return reply.isOk() ? &reply.data() : nullptr;",)),
                "wallet/Typed.cpp": ("took its reply's data once", ("Typed::load: self->kept_ = reply.data();",)),
                "bills/Gone.cpp": ("a screen since removed", ("Gone::load: self->kept_ = reply.data();",))}
STALE = {"wallet/Typed.cpp", "bills/Gone.cpp"}
# The loop line and the element read it was listed for; the line listed once.
REPLY_EXEMPT["bills/Walked.cpp"] = ("walks the list", ("Walked::load: for (const Json& entry : reply.data()) {",
                                                       "Walked::load: self->add(entry);"))
REPLY_EXEMPT["bills/Twice.cpp"] = ("keeps the data", ("Twice::load: self->kept_ = reply.data();",))
REPLY_EXEMPT["bills/WalkedPart.cpp"] = ("walks the list", ('WalkedPart::load: for (const auto& [key, value] : '
                                                           'reply.data()["list"].items()) {',))
REPLY_TREE["home/Adverts.cpp"] = screen("Adverts", "self->adverts_ = reply.data();")

with tempfile.TemporaryDirectory() as root:
    for path, text in REPLY_TREE.items():
        write_file(root, path, text)
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, REPLY_EXEMPT)}
    if found != REPLY_EXPECTED | STALE:
        failures.append(f"reply reads: named {sorted(found)}, expected {sorted(REPLY_EXPECTED | STALE)}")
    # A read added to a listed file is not listed: the entry names the file's other read.
    write_file(root, "client/NVXAppDelegate.cpp", REPLY_TREE["client/NVXAppDelegate.cpp"] +
          screen("NVXAppDelegate", 'self->badge(reply.data()["count"]);').replace("::load()", "::refresh()"))
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, REPLY_EXEMPT)}
    if "client/NVXAppDelegate.cpp" not in found:
        failures.append("reply reads: a read added to a file whose other read is listed passed")
    write_file(root, "client/NVXAppDelegate.cpp", REPLY_TREE["client/NVXAppDelegate.cpp"])
    # Listed as often as they are written, the loop's element read and the second line pass; a
    # line listed more often than written is stale.
    exact = dict(REPLY_EXEMPT)
    exact["bills/Walked.cpp"] = ("walks the list", REPLY_EXEMPT["bills/Walked.cpp"][1] +
                                 ('Walked::load: self->note(entry["name"]);',))
    exact["bills/Twice.cpp"] = ("keeps the data", REPLY_EXEMPT["bills/Twice.cpp"][1] * 2)
    exact["bills/WalkedPart.cpp"] = ("walks the list", REPLY_EXEMPT["bills/WalkedPart.cpp"][1] +
                                     ("WalkedPart::load: self->note(value);",))
    exact["home/Adverts.cpp"] = ("keeps the list", REPLY_EXEMPT["home/Adverts.cpp"][1] * 2)
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, exact)}
    if found != REPLY_EXPECTED - {"bills/Walked.cpp", "bills/WalkedPart.cpp", "bills/Twice.cpp"} | STALE | \
            {"home/Adverts.cpp"}:
        failures.append(f"reply reads: with every read listed as often as written, named {sorted(found)}")
    # The model compiled into the reply fuzzer but called by nothing there is not reached.
    write_file(root, "fuzz/CMakeLists.txt", REPLY_CMAKE.replace(
        "SOURCES ReplyReadersFuzzer.cpp ${reply_reader_sources}",
        "SOURCES ReplyReadersFuzzer.cpp ${reply_reader_sources} ${PROJECT_SOURCE_DIR}/account/UserInfo.cpp"))
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, REPLY_EXEMPT)}
    if "account/UserInfo.cpp" not in found:
        failures.append("reply reads: a model compiled in that no reader calls passed")
    # The screens' reads move into typed readers of the operations file, which calls the model's
    # parser: the model's other function, which a screen still hands the data to, is not reached.
    typed_operations = OPERATIONS.replace(
        "void AccountOperations::query",
        "std::optional<UserInfo> readUserInfo(const ServerReply& reply) {\n"
        "  auto object = readObject(reply);\n  if (!object) return std::nullopt;\n  return UserInfo::fromJson(*object);\n}\n\n"
        "void AccountOperations::query").replace(
        "readObject);\n}", 'readObject);\n  ReplyReaders::add<UserInfo>("account.readUserInfo", readUserInfo);\n}')
    write_file(root, "account/AccountOperations.cpp", typed_operations)
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, REPLY_EXEMPT)}
    if "account/UserInfo.cpp" not in found:
        failures.append("reply reads: a model's helper no reader calls passed because a reader calls the model's parser")
    # A reader of its own calls the helper too.
    write_file(root, "account/AccountOperations.cpp", typed_operations.replace(
        "void AccountOperations::query",
        "std::optional<std::string> readNick(const ServerReply& reply) {\n"
        "  auto object = readObject(reply);\n  if (!object) return std::nullopt;\n  return UserInfo::nickOf(*object);\n}\n\n"
        "void AccountOperations::query").replace(
        "readUserInfo);\n}", 'readUserInfo);\n  ReplyReaders::add<std::string>("account.readNick", readNick);\n}'))
    write_file(root, "account/Profile.cpp", screen("Profile", "self->show(reply.data().realName);", "Reply<UserInfo> reply"))
    write_file(root, "wallet/Banks.cpp", screen("Banks", "for (const auto& bank : reply.data()) self->add(bank);",
                                           "Reply<std::vector<Bank>> reply"))
    write_file(root, "wallet/Stash.cpp", screen("Stash", "self->kept_ = std::move(reply).data();", "Reply<Stashed> reply"))
    write_file(root, "account/Settings.cpp", screen("Settings", "self->show(reply.data());", "const Reply<UserInfo>& reply"))
    write_file(root, "account/Upgrade.cpp", screen("Upgrade", "self->show(reply.data());", "Reply<UserInfo> reply"))
    write_file(root, "wallet/Pick.cpp", screen("Pick", "self->show(reply.data().realName);", "Reply<UserInfo> reply"))
    write_file(root, "home/Adverts.cpp", screen("Adverts", "self->adverts_ = reply.data();", "Reply<std::vector<Advert>> reply"))
    write_file(root, "mall/Fetch.cpp", WAITED.replace("Waited", "Fetch").replace("Reply<Json>", "Reply<Product>"))
    for moved in ("wallet/Generic.cpp", "wallet/GenericRef.cpp", "account/Alias.cpp", "wallet/Aliased.cpp",
                  "wallet/AliasedGeneric.cpp"):
        write_file(root, moved, screen("Moved", "self->show(reply.data().realName);", "Reply<UserInfo> reply"))
    write_file(root, "records/Waited.cpp", WAITED.replace("Reply<Json>", "Reply<std::vector<City>>"))
    # The callback's read moves into a reader the operations file registers; the net/ helper takes
    # the data a reader hands it.
    write_file(root, "account/LoginOperations.cpp", CALLBACK_OPERATIONS.replace(
        "void LoginOperations::state",
        "Reply<Answer> readAnswer(const ServerReply& reply) {\n"
        "  return answerOf(readReply<Json>(reply, readData));\n}\n\n"
        "Reply<Answer> answerOf(Reply<Json> reply) {\n"
        '  return reply.isOk() ? Reply<Answer>::ok(Answer{reply.data()["kind"]}) : reply.failureAs<Answer>();\n}\n\n'
        "void LoginOperations::state").replace(
        '.call<Json>(readData, [done = std::move(done)](Reply<Json> reply) mutable {\n'
        '    std::move(done)(Reply<Answer>::ok(Answer{reply.data()["kind"]}));\n  });',
        ".start(readAnswer, std::move(done));").replace(
        "registerReplyReaders() {}", 'registerReplyReaders() {\n  ReplyReaders::addReplyReader<Answer>("account.readAnswer", readAnswer);\n}'))
    write_file(root, "net/ReplyText.cpp", NET_HELPER.replace("const Reply<platform::Json>& reply", "const platform::Json& data")
          .replace("reply.data()", "data"))
    for moved in HELD:
        write_file(root, moved, screen("Moved", "self->show(reply.data().realName);", "Reply<UserInfo> reply"))
    write_file(root, "bills/Listed.cpp", screen("Listed", "if (auto list = parts::listOrPrompt(*self, reply)) self->list_ = *list;",
                                           "const Reply<std::vector<Product>>& reply"))
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, REPLY_EXEMPT)}
    moved_listed = STALE | {"home/Adverts.cpp", "bills/Walked.cpp", "bills/WalkedPart.cpp", "bills/Twice.cpp"}
    if found != moved_listed:
        failures.append(f"reply reads: named {sorted(found)} once the reads moved and the model is fuzzed, expected "
                        f"only the stale entries {sorted(moved_listed)}")
    # The stale entries taken off the list: nothing left to name.
    current = {rel: why for rel, why in REPLY_EXEMPT.items() if rel not in moved_listed}
    found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, current)}
    if found:
        failures.append(f"reply reads: still named {sorted(found)} once the stale entries are off the list")

# A function a fuzz target reaches is known by its qualified name. The reply envelope's fuzzer reaches
# net/ServerReply.cpp's own replyText (in the file's nameless namespace, called unqualified): a new
# net/ helper of that name in a class or another namespace is not reached by that call, and reads
# unfuzzed until something names it: qualified, as a member of an object (its class unknown), or
# as a member of a template's parameter.
ENVELOPE_CMAKE = """
file(GLOB reply_envelope_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/net/*.cpp)
nvx_fuzzer(reply_envelope_fuzzer
  SOURCES ReplyEnvelopeFuzzer.cpp ${reply_envelope_sources}
  DEPS core)
"""
SERVER_REPLY = ("namespace nvx {{\n\nnamespace {{\n\n"
                "std::string replyText(std::string_view key) {{ return platform::Strings::localized(key); }}\n\n"
                "template <class Words>\nstd::string wordsOf(const Reply<platform::Json>& kept) {{\n"
                "  return Words::replyText(kept);\n}}\n\n}}  // namespace\n\n"
                "ServerReply judgeReply(std::string_view body, const Reply<platform::Json>& kept) {{\n"
                "  ServerReply r;\n  r.text = replyText(\"Error_Data\");\n  {call}\n  return r;\n}}\n\n}}  // namespace nvx\n")
HELPER = ("namespace {space} {{\n\nstd::string {name}(const Reply<platform::Json>& reply) {{\n"
          '  return platform::json::text(reply.data(), "msg").value_or("");\n}}\n\n}}  // namespace {space}\n')
# (the helper's namespace, its name as defined, what the envelope's judgement calls besides its own
# replyText, whether the helper is reached)
NAMED = [
    ("nvx", "ReplyWords::replyText", "", False),
    ("nvx::words", "replyText", "", False),
    ("nvx", "ReplyWords::replyText", "r.text += ReplyWords::replyText(kept);", True),
    ("nvx::words", "replyText", "r.text += words::replyText(kept);", True),
    ("nvx", "ReplyWords::replyText", "r.text += words_.replyText(kept);", True),
    ("nvx::words", "replyText", "r.text += words_.replyText(kept);", False),
    ("nvx", "ReplyWords::replyText", "r.text += wordsOf<ReplyWords>(kept);", True),
]
for space, name, call, reached in NAMED:
    with tempfile.TemporaryDirectory() as root:
        write_file(root, "fuzz/CMakeLists.txt", ENVELOPE_CMAKE)
        write_file(root, "fuzz/ReplyEnvelopeFuzzer.cpp", "void f() {\n  nvx::judgeReply(\"\", {});\n}\n")
        write_file(root, "net/ServerReply.cpp", SERVER_REPLY.format(call=call))
        write_file(root, "net/ReplyWords.cpp", HELPER.format(space=space, name=name))
        found = {problem.split(":", 1)[0] for problem in reply_read_problems(root, {})}
        if found != (set() if reached else {"net/ReplyWords.cpp"}):
            failures.append(f"reply reads: {space}::{name} with the envelope calling {call or 'its own replyText'}: "
                            f"named {sorted(found)}, {'reached' if reached else 'not reached'} expected")

for failure in failures:
    print("check-reply-readers-test:", failure)
sys.exit(1 if failures else 0)
