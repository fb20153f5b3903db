#!/usr/bin/env python3
"""Every reader of a server's reply, and of the client's own files, is fuzzed.

  tools/check-reply-readers.py ROOT

Main-API replies: an operations file that reads replies registers its readers
(`registerReplyReaders()`), the reply fuzzer calls that registration, and the file lies in a folder
whose operations the fuzzer compiles in, instrumented.

The lottery's own replies (its binary messages and the older interface's XML): every reader a
lottery header declares, a static `read...(std::string_view ...)` of a class, is called by a fuzz
target that compiles the file defining it in, instrumented.

The client's own files: a production file that names a folder of the data folder (a Sandbox
folder or an AppDirs one, or a helper of another file that returns a path there, such as
`CommitJournal::file()`) and reads a file (fs::read, the AppDirs readers, a stream or a database
opened) is a reader of the data folder, where a file may be cut short, damaged or edited. A fuzz
target compiles it in, instrumented, and the target's own file includes its header and calls a
function the file defines.

Replies read outside the registered readers: a production file that takes a `Reply<Json>` and uses
its data (picks a field, walks it, keeps it, hands it to a function of its own or with other
arguments) reads the server's bytes where no registered reader does, an operations file's own
callback or helper and a plain helper of a net/ source as much as a screen (a registered reader
takes the server's reply, not a Reply, and hands its data on to what it calls); so does the file defining a function of
another file that the whole Json is handed to alone (`UserIdentityInfo::fromJson(reply.data())`). The
reply is followed however it is held: a parameter `Reply<Json>` (or of another name the code gives
that type, `using JsonReply = Reply<platform::Json>;`), a generic lambda's `(auto reply)` given to a
function whose callback gets a `Reply<Json>`, a `std::optional<Reply<Json>>` (also behind a shared
pointer), and whatever is declared from an expression the reply goes into whole: another name for
it (`const auto& answer = reply`, `Reply<Json>& r = **reply;`), a pointer to it (`const auto* r =
&reply;`), a pair unpacked by a structured binding (`auto [ok, kept] = std::pair{reply.isOk(),
reply};`), a lambda's capture under another name (`[kept = std::move(reply)]`), each read through
the steps into it (`r->data()`, `kept.second.data()`, `(*held)->data()`). Its data is followed
through a name bound to it, through the element of a loop over it (`for (const Json& entry :
reply.data())`: each use of `entry` is a read), and when a helper hands it back (a function taking
a `Reply<Json>` and returning Json, such as `insurance::dataOrPrompt`: its caller reads what it
returns). The function that reads (the one the read stands in, or the one of another file the
Json is handed to) is compiled into a fuzz target that reaches it: the target's own file calls it
or hands it on, or a function so reached does, in any file the target compiles in (an operation's
registration naming a reader that calls a model's parser, a template it calls with its arguments;
a callable the reading function was handed is its own). A function is known by its qualified name
(its namespaces and class): a call names it qualified, unqualified from its own class or namespace
(or one its file takes in whole), or as an object's member (any class's member of that name), so
net/ServerReply.cpp's own `replyText` reached does not reach a `ReplyWords::replyText` of another
file; the same holds for the function the whole Json is handed to. The fuzz targets' sources are read from
fuzz/CMakeLists.txt as it builds them, the files a loop keeps by their lines included. Otherwise
the read itself is listed in EXEMPT_REPLY_READS with its reason, by its function and its line: a read added later to a listed
file is not, and a listed line covers as many lines of that text in its function as it is listed
(the same line written again is a new read). The preferred cure is a named reader in the operations file returning a typed result:
the screen then takes no `Reply<Json>`, and its entry goes: a listed read the file no longer has
fails the check.

Exits non-zero and names each file that breaks one of those rules. Readers that go elsewhere:
net/'s generic readers of the server's bytes (reply_envelope_fuzzer), and files listed in EXEMPT and
EXEMPT_DATA_READERS with their reason.
"""
import functools
import glob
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
# Files that name the data folder and read a file without a reader of its own to fuzz there.
EXEMPT_DATA_READERS = {
    "platform/foundation/Sandbox.cpp": "the folders and the file helpers themselves",
    "core/session/AppDirs.cpp": "names the folders and reads for its callers, which are checked",
    "core/session/ThemeUtil.cpp": "reads the bundle's default theme; the stored theme files are read by "
                                  "ThemeFileList and IOUtil (theme_list_fuzzer, unzip_fuzzer)",
    "app/ui/CachedDownload.cpp": "hands a cached download's bytes to its caller as the download's own",
    "app/ui/AsynImageView.cpp": "cached pictures go to the picture decoder (camera_picture_fuzzer)",
    "mall/MallPictureCache.cpp": "cached pictures go to the picture decoder (camera_picture_fuzzer)",
    "repay/LoanInfoCell.cpp": "cached logos go to the picture decoder (camera_picture_fuzzer)",
    "app/ui/ThemeImages.cpp": "the theme's and the splash's stored pictures go to the picture decoder "
                              "(camera_picture_fuzzer)",
    "home/ThemeRefresh.cpp": "reads the unpacked theme's pictures only to hand them to the picture decoder "
                             "(camera_picture_fuzzer)",
    "platform/net/HttpClient.cpp": "reads the CA file only to compare and digest its bytes, and copies them into "
                                   "tmp for the TLS library, which parses them",
}
SKIPPED_FOLDERS = ("net/", "standin/", "fuzz/", "build/")
# The folders whose reads of a Reply<Json> are not the client's: net/'s sources are (a helper
# there reads a reply as any screen would; the generic readers take the server's bytes, not a Reply).
NOT_REPLY_READERS = ("standin/", "fuzz/", "build/")
# Where the client's own files lie, and reading one.
DATA_FOLDER = re.compile(r"\bSandbox::(?:root|documents|caches|tmp)\(\)|\bAppDirs::\w+\(")
READS_FILE = re.compile(r"\bfs::read\(|\bAppDirs::local(?:DataInAppSubDir|CacheImageData)\(|\b(?:basic_|w)?i?fstream\b|"
                        r"\bfopen\(|\bsqlite3_open|\.open\(")
# A function returning a path: "platform::Path CommitJournal::file() {".
RETURNS_PATH = re.compile(r"^(?:static\s+|inline\s+)*(?:platform::|std::filesystem::|stdfs::|fs::)?(?:Path|path)\s*$")
# The head of a block that holds definitions rather than being one.
TRANSPARENT = re.compile(r"^\s*(?:namespace\b|extern\s+\"C\"|(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum)\b)")
CALLED = re.compile(r"((?:\w+::)*~?\w+)\s*\(")
# A call as a body makes it, its template arguments too: "withData<QueryTrans>(reply, ...)".
CALLS = re.compile(r"((?:\w+::)*~?\w+)\s*(?:<(?:[^<>;(){}]|<[^<>;(){}]*>)*>)?\s*\(")
NOT_CLIENT_CODE = ("standin/", "fuzz/", "build/", "sim/", "bench/", "tools/")
READS = re.compile(r"\.call<")
OWN_READER = re.compile(r"\(const ServerReply&")
REGISTERS = re.compile(r"(\w+)::registerReplyReaders\(\)\s*\{")
LOTTERY_READER = re.compile(r"\bstatic\s[^;{()]*?\b(read\w*)\(\s*std::string_view\b")
OPENS_CLASS = re.compile(r"^\s*(?:struct|class)\s+(\w+)\b[^;]*$")


def production_files(root, folder, suffixes):
    """Paths relative to root of the folder's files, tests and test support left out."""
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        dirnames[:] = [d for d in dirnames if d not in ("testing", "build") and not d.startswith(".")]
        for name in sorted(filenames):
            if name.endswith(suffixes) and not name.endswith(("Test.cpp", "Bench.cpp")):
                yield os.path.relpath(os.path.join(dirpath, name), root)


def read(root, rel):
    return open(os.path.join(root, rel), encoding="utf-8").read()


def lottery_readers(text):
    """(class, function) of each static reader declared in a header's classes."""
    readers = []
    stack = []    # (class name, brace depth inside which its members stand)
    pending = None
    depth = 0
    for line in text.splitlines():
        code = line.split("//", 1)[0]
        opened = OPENS_CLASS.match(code)
        if opened:
            pending = opened.group(1)
        match = LOTTERY_READER.search(code)
        if match and stack and stack[-1][1] == depth:
            readers.append((stack[-1][0], match.group(1)))
        for c in code:
            if c == "{":
                depth += 1
                if pending:
                    stack.append((pending, depth))
                    pending = None
            elif c == "}":
                if stack and stack[-1][1] == depth:
                    stack.pop()
                depth -= 1
        if code.rstrip().endswith(";"):
            pending = None
    return readers


def cmake_variables(root, cmake):
    """The source lists fuzz/CMakeLists.txt builds: file(GLOB ...) and lists appended in a foreach."""
    def globbed(patterns):
        found = []
        for pattern in patterns.split():
            pattern = pattern.replace("${PROJECT_SOURCE_DIR}", root)
            if "$" not in pattern:
                found += sorted(os.path.relpath(p, root) for p in glob.glob(pattern))
        return found

    def unquoted(text):
        return re.sub(r"\\(.)", r"\1", text)

    def chosen(files, body):
        """The files of a list that a loop over it appends (foreach(src IN LISTS others) ... endforeach()),
        each file's lines matched as file(STRINGS ${src} var REGEX "...") matches them and the loop's
        if() taken: {appended list: files}."""
        out = {}
        for item, listed, inner in re.findall(r"foreach\((\w+) IN LISTS (\w+)\)(.*?)endforeach\(\)", body, re.S):
            strings = re.findall(r"file\(STRINGS \$\{" + item + r"\} (\w+) REGEX \"((?:\\.|[^\"\\])*)\"", inner)
            condition = re.search(r"\bif\(([^)]*)\)", inner)
            appends = re.findall(r"list\(APPEND (\w+) \$\{" + item + r"\}\)", inner)
            for rel in files.get(listed, []):
                try:
                    lines = open(os.path.join(root, rel), encoding="utf-8", errors="replace").read().splitlines()
                except OSError:
                    continue
                found = {var: any(re.search(unquoted(rx), line) for line in lines) for var, rx in strings}
                words = condition.group(1).split() if condition else []
                taken, negate = True, False
                for word in words:
                    if word == "NOT":
                        negate = True
                    elif word != "AND":
                        taken = taken and (found.get(word, False) != negate)
                        negate = False
                if taken:
                    for name in appends:
                        out.setdefault(name, []).append(rel)
        return out

    variables = {}
    for name, patterns in re.findall(r"^file\(GLOB (\w+) CONFIGURE_DEPENDS ([^)]*)\)", cmake, re.M):
        variables[name] = globbed(patterns)
    # foreach(x a b c) ... file(GLOB found ... ${x} ...) / list(APPEND var ...${x}... or ${found}) ... endforeach(),
    # and within it a loop over a globbed list that appends the files whose lines match (each file
    # list(FILTER ...)-ed first).
    for item, values, body in re.findall(r"^foreach\((\w+) ([^)]*)\)(.*?)^endforeach\(\)", cmake, re.M | re.S):
        if values.startswith("IN "):
            continue
        for value in values.split():
            local = {}
            for name, patterns in re.findall(r"file\(GLOB (\w+) CONFIGURE_DEPENDS ([^)]*)\)", body):
                local[name] = globbed(patterns.replace("${" + item + "}", value))
            for name, regex in re.findall(r"list\(FILTER (\w+) EXCLUDE REGEX \"((?:\\.|[^\"\\])*)\"\)", body):
                local[name] = [rel for rel in local.get(name, []) if not re.search(unquoted(regex), rel)]
            for name, files in chosen(local, body).items():
                variables.setdefault(name, []).extend(files)
            for name, words in re.findall(r"list\(APPEND (\w+) ([^)]*)\)", body):
                for word in words.split():
                    word = word.replace("${" + item + "}", value)
                    if word.startswith("${PROJECT_SOURCE_DIR}/"):
                        variables.setdefault(name, []).append(word[len("${PROJECT_SOURCE_DIR}/"):])
                    elif re.fullmatch(r"\$\{(\w+)\}", word):
                        variables.setdefault(name, []).extend(local.get(word[2:-1], []))
    return variables


def fuzz_targets(root, cmake):
    """Each fuzz target's own files (fuzz/...) and the files it compiles in, relative to root."""
    variables = cmake_variables(root, cmake)
    targets = {}
    for name, body in re.findall(r"nvx_fuzzer\((\w+)\s+SOURCES\s+(.*?)(?:\s+DEPS\s[^)]*)?\)", cmake, re.S):
        own, tested = [], []
        for word in body.split():
            if word.startswith("${PROJECT_SOURCE_DIR}/"):
                tested.append(word[len("${PROJECT_SOURCE_DIR}/"):])
            elif re.fullmatch(r"\$\{(\w+)\}", word):
                tested += variables.get(word[2:-1], [])
            else:
                own.append(os.path.join("fuzz", word))
        targets[name] = (own, set(tested))
    return targets


def main_api_problems(root):
    fuzzer = read(root, FUZZER)
    cmake = read(root, FUZZ_CMAKE)
    folders = re.search(r"foreach\(dir ([^)]*)\)\s*\n\s*file\(GLOB found CONFIGURE_DEPENDS \$\{PROJECT_SOURCE_DIR\}/\$\{dir\}/\*Operations\.cpp\)",
                        cmake)
    compiled = set(folders.group(1).split()) if folders else set()
    problems = []
    for rel in production_files(root, ".", (".cpp",)):
        if rel.startswith(SKIPPED_FOLDERS):
            continue
        name = os.path.basename(rel)
        text = read(root, rel)
        registered = REGISTERS.findall(text)
        reads_own = name.endswith("Operations.cpp") and READS.search(text) and OWN_READER.search(text)
        if reads_own and not registered and rel not in EXEMPT:
            problems.append(f"{rel}: reads replies but registers no reader (registerReplyReaders)")
        for cls in registered:
            if not re.search(r"\b" + cls + r"::registerReplyReaders\(\);", fuzzer):
                problems.append(f"{rel}: {cls}::registerReplyReaders() is not called in {FUZZER}")
            if os.path.dirname(rel) not in compiled:
                problems.append(f"{rel}: its folder is not among the folders {FUZZ_CMAKE} compiles into "
                                "reply_readers_fuzzer")
    return problems


def lottery_problems(root):
    targets = fuzz_targets(root, read(root, FUZZ_CMAKE))
    sources = {rel: read(root, rel) for rel in production_files(root, "lottery", (".cpp",))}
    fuzzers = {name: "\n".join(read(root, f) for f in own if os.path.exists(os.path.join(root, f)))
               for name, (own, _) in targets.items()}
    problems = []
    for header in production_files(root, "lottery", (".h",)):
        for cls, function in lottery_readers(read(root, header)):
            qualified = f"{cls}::{function}"
            defined_in = [rel for rel, text in sources.items() if re.search(r"\b" + qualified + r"\(", text)
                          and re.search(r"^\S.*\b" + qualified + r"\(std::string_view", text, re.M)]
            callers = [name for name, text in fuzzers.items() if re.search(r"\b" + qualified + r"\(", text)]
            if not callers:
                problems.append(f"{header}: {qualified} is called by no fuzz target")
                continue
            compiling = [name for name in callers if all(rel in targets[name][1] for rel in defined_in)]
            if not compiling:
                problems.append(f"{header}: {qualified} is called by {', '.join(callers)}, which does not compile "
                                f"{', '.join(defined_in)} in")
    return problems


# The same file's text is read by several of the checks below (and, blanked, read again as code):
# each text is blanked and parsed once. Their results are only read, never changed.
@functools.lru_cache(maxsize=None)
def code_only(text):
    """The text with comments, preprocessor lines, string and character literals blanked (a string
    left as its quotes; every length kept, so that places in it are places in the text)."""
    def blank(m):
        kept = m.group(0)
        if kept.startswith('"'):
            return '"' + re.sub(r"[^\n]", " ", kept[1:-1]) + '"'
        return re.sub(r"[^\n]", " ", kept)
    return re.sub(r'//[^\n]*|/\*.*?\*/|^[ \t]*#[^\n]*|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                  blank, text, flags=re.S | re.M)


# The marks a file's scopes are read by: a statement's end, a block's start and end.
SCOPE_MARK = re.compile(r"[;{}]")
BRACE = re.compile(r"[{}]")


# The head of a namespace ("namespace nvx::wallet", "namespace" alone for a file's own) and of a
# class, before their brace: the scope of the functions defined inside.
NAMESPACE_HEAD = re.compile(r"^\s*(?:inline\s+)?namespace\b\s*((?:\w+\s*::\s*)*\w+)?\s*$")
CLASS_HEAD = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|union)\s+"
                        r"(?:(?:\[\[[^\]]*\]\]|alignas\s*\([^)]*\))\s*)*(\w+)")


class Definition:
    """A function a source file defines: its name as written ("DataStatistics::removeRecord",
    "readText"), its qualified name (the namespaces and classes around it put before that), whether
    it is a class's member (written with its class, or defined in the class's body) and whether it
    is the file's own (in a namespace without a name), its return type as written, and the begin
    and end of its body in the text."""

    def __init__(self, name, scope, member, local, returns, begin, end):
        self.name, self.member, self.local, self.returns, self.begin, self.end = name, member, local, returns, begin, end
        self.qualified = "::".join(scope + [re.sub(r"\s+", "", name)])

    def template_parameters(self):
        """The names of its template's type parameters ("template <class T, typename... Rest>")."""
        head = re.search(r"\btemplate\s*<(.*)>", self.returns, re.S)
        return set(re.findall(r"\b(?:class|typename)\s*(?:\.\.\.)?\s*(\w+)", head.group(1))) if head else set()

    def scope(self):
        """The classes and namespaces an unqualified name in its body is looked up in, innermost first."""
        parts = self.qualified.split("::")[:-1]
        return [parts[:i] for i in range(len(parts), -1, -1)]


@functools.lru_cache(maxsize=None)
def scoped_definitions(text):
    """The functions a source file defines, as Definitions (a tuple: the result is shared). Namespaces,
    classes and extern blocks are looked into."""
    code = code_only(text)
    found = []
    # For each open brace: (whether it opens a block that holds definitions, the scope names it
    # opens, what it is: "namespace", "local" (a namespace without a name), "class" or None).
    stack = []
    head_start = 0
    i = 0
    # Only the marks of a statement's or a block's end or start matter: the scan goes from one to
    # the next.
    while (mark := SCOPE_MARK.search(code, i)) is not None:
        i = mark.start()
        c = code[i]
        if c == ";":
            head_start = i + 1
        elif c == "{":
            head = code[head_start:i]
            holds = all(entry[0] for entry in stack)
            if holds and not TRANSPARENT.match(head) and "=" not in head.split("(")[0]:
                call = CALLED.search(head)
                if call and ")" in head[call.end():] + ")":
                    depth, j = 0, len(code)
                    for brace in BRACE.finditer(code, i):
                        depth += 1 if brace.group() == "{" else -1
                        if not depth:
                            j = brace.end()
                            break
                    scope = [name for entry in stack for name in entry[1]]
                    member = "::" in call.group(1) or any(entry[2] == "class" for entry in stack)
                    local = any(entry[2] == "local" for entry in stack)
                    found.append(Definition(call.group(1), scope, member, local, head[:call.start()].strip(), i, j))
                    i, head_start = j, j
                    continue
            namespace, cls = NAMESPACE_HEAD.match(head), CLASS_HEAD.match(head)
            if namespace:
                names = re.sub(r"\s+", "", namespace.group(1)).split("::") if namespace.group(1) else []
                entry = (holds, names, "namespace" if names else "local")
            elif cls and TRANSPARENT.match(head):
                entry = (holds, [cls.group(1)], "class")
            else:
                entry = (holds and bool(TRANSPARENT.match(head)), [], None)
            stack.append(entry)
            head_start = i + 1
        elif c == "}":
            if stack:
                stack.pop()
            head_start = i + 1
        i += 1
    return tuple(found)


def definition_spans(text):
    """The functions a source file defines: (name as written, e.g. "DataStatistics::removeRecord" or
    "readText"; return type as written; begin and end of the body in the text). Namespaces, classes
    and extern blocks are looked into."""
    return [(d.name, d.returns, d.begin, d.end) for d in scoped_definitions(text)]


def definitions(text):
    """The functions a source file defines: (name as written; return type as written; body)."""
    return [(name, returns, text[begin:end]) for name, returns, begin, end in definition_spans(text)]


def short(name):
    return name.rsplit("::", 1)[-1]


def names_same(call, name):
    """Whether a call ("nvx::Journal::load", or "load" on an object) names the function NAME
    ("Journal::load"): its qualified name ends in NAME's, or it names no class and the same function."""
    parts, called = name.split("::"), call.split("::")
    return called[-len(parts):] == parts or (len(called) == 1 and called[0] == parts[-1])


# "using namespace nvx::wallet;": its names are looked up unqualified in the file.
USING_NAMESPACE = re.compile(r"\busing\s+namespace\s+((?:\w+\s*::\s*)*\w+)\s*;")


def using_namespaces(code):
    """The namespaces a file's code takes in whole, each as a list of its names."""
    return [re.sub(r"\s+", "", m.group(1)).split("::") for m in USING_NAMESPACE.finditer(code)]


class Caller:
    """Where a function is named: the file, the scopes an unqualified name is looked up in
    (Definition.scope, or the file's top alone) and the namespaces the file takes in whole."""

    def __init__(self, rel, scope, usings):
        self.rel, self.scope, self.usings = rel, scope, usings


def names_function(mention, member, caller, rel, definition):
    """Whether MENTION, a function named in CALLER's code ("load", "Journal::load", or "load" as an
    object's member when MEMBER), names DEFINITION, a function of file REL, by its qualified name:
    a qualified mention by the end of it, an unqualified one by a scope the caller stands in (or a
    namespace its file takes in whole), an object's member by any class's member of that name
    (the object's class is not known). A constructor ("Journal::Journal") is named by its class. A
    function of a file's own namespace is named from that file only."""
    if definition.local and rel != caller.rel:
        return False
    parts, qualified = mention.split("::"), definition.qualified.split("::")
    if len(qualified) > 1 and qualified[-1] == qualified[-2]:
        qualified = qualified[:-1]   # a constructor, named by its class
    if qualified[-1] != parts[-1]:
        return False
    if member:
        return definition.member
    if len(parts) > 1:
        return qualified[-len(parts):] == parts
    where = qualified[:-1]
    return where in caller.scope or any(where[-len(u):] == u for u in caller.usings)


def named_functions(mention, member, caller, index):
    """The functions of INDEX ({short name: [(file, Definition, ...)]}) that MENTION names from CALLER
    (names_function): those of the caller's own file when it defines any."""
    key = short(mention)
    found = [entry for entry in index.get(key, []) if names_function(mention, member, caller, entry[0], entry[1])]
    own = [entry for entry in found if entry[0] == caller.rel]
    return own or found


def calls(body, name):
    """Whether the body calls the function NAME ("Class::name" or "name"), not as another object's member."""
    # Most bodies name the function nowhere: a plain search rules those out before the pattern's.
    return name in body and re.search(r"(?<![\w.>:])" + re.escape(name) + r"\s*\(", body) is not None


def path_helpers(files):
    """Functions of the production files that return a path into the data folder, directly or through
    another such helper: name as called from another file (Class::name, or a free function's name)
    to the file that defines it."""
    candidates = []
    for rel, text in files.items():
        for name, returns, body in definitions(text):
            if RETURNS_PATH.match(returns) and not name.startswith("~"):
                candidates.append((name, rel, body))
    helpers = {}
    grown = True
    while grown:
        grown = False
        for name, rel, body in candidates:
            # A helper of the same file may be called without its class.
            if name not in helpers and (DATA_FOLDER.search(body) or any(
                    calls(body, h) or (where == rel and calls(body, short(h))) for h, where in helpers.items())):
                helpers[name] = rel
                grown = True
    return helpers


def data_reader_problems(root):
    targets = fuzz_targets(root, read(root, FUZZ_CMAKE))
    includes = {name: set(re.findall(r'^#include "([^"]+)"', "\n".join(
        read(root, f) for f in own if os.path.exists(os.path.join(root, f))), re.M))
        for name, (own, _) in targets.items()}
    own_text = {name: "\n".join(code_only(read(root, f)) for f in own if os.path.exists(os.path.join(root, f)))
                for name, (own, _) in targets.items()}
    files = {rel: read(root, rel) for rel in production_files(root, ".", (".cpp",))
             if not rel.startswith(NOT_CLIENT_CODE)}
    helpers = path_helpers(files)
    problems = []
    for rel, text in files.items():
        if rel in EXEMPT_DATA_READERS:
            continue
        code = code_only(text)
        names_folder = DATA_FOLDER.search(code) or any(
            defined_in != rel and calls(code, helper) for helper, defined_in in helpers.items())
        if not (names_folder and READS_FILE.search(code)):
            continue
        header = rel[:-len(".cpp")] + ".h"
        fuzzing = [name for name, (_, tested) in targets.items() if rel in tested and header in includes[name]]
        if not fuzzing:
            problems.append(f"{rel}: reads a file of the data folder, and no fuzz target compiles it in and "
                            f"includes {header}")
            continue
        # Including the header is not calling the reader: some function the file defines is called.
        defined = [name for name, _, _ in definitions(text)]
        called = {n for name in fuzzing for n in CALLED.findall(own_text[name])}
        if not any(names_same(call, name) for call in called for name in defined):
            problems.append(f"{rel}: reads a file of the data folder, and {', '.join(fuzzing)} include(s) {header} "
                            "but call(s) nothing the file defines")
    return problems


# A reply's Json leaving its Reply: "Reply<Json> reply" / "const Reply<platform::Json>& reply" as a
# parameter (a callback's or a function's), and then its .data(). The patterns below are made by
# reply_patterns(), which also takes the other names the code gives the type ("using JsonReply =
# Reply<platform::Json>;") and its callback.
PLAIN_JSON_REPLY = r"\bReply<\s*(?:platform::|nlohmann::)?Json\s*>"
PLAIN_JSON_CALLBACK = r"\bReplyCallback<\s*(?:platform::|nlohmann::)?Json\s*>"
# A generic lambda's parameter, "[weak](auto reply) {" or "(const auto& reply)": a reply of the type
# of the operation it is handed to.
TAKES_AUTO = re.compile(r"\]\s*\(\s*(?:const\s+)?auto\s*(?:const\s*)?&{0,2}\s*(\w+)\s*\)")


def reply_patterns(reply_aliases=(), callback_aliases=()):
    """Sets the patterns that find a reply of Json, with the other names the code gives its type."""
    global JSON_REPLY, TAKES_JSON_REPLY, JSON_CALLBACK, OPTIONAL_REPLY
    JSON_REPLY = r"(?:" + "|".join([PLAIN_JSON_REPLY] + [r"\b" + a + r"\b" for a in sorted(reply_aliases)]) + ")"
    TAKES_JSON_REPLY = re.compile(JSON_REPLY + r"\s*(?:const\s*)?&{0,2}\s*(\w+)\s*[,)]")
    # A parameter of an operation (or any function) whose callback gets a Reply<Json>: "static void
    # query(ReplyCallback<Json> done);", "std::function<void(Reply<Json>)> done".
    JSON_CALLBACK = re.compile("|".join([PLAIN_JSON_CALLBACK] + [r"\b" + a + r"\b" for a in sorted(callback_aliases)]) +
                               r"|\bstd::function<\s*void\s*\(\s*(?:const\s*)?" + JSON_REPLY)
    # A reply kept in an optional, itself perhaps behind a shared pointer: the optional's name.
    OPTIONAL_REPLY = re.compile(r"\bstd::optional<\s*" + JSON_REPLY + r"\s*>\s*>?\s*>?\s*(?:const\s*)?&{0,2}\s*(\w+)\s*[=;,){]|"
                                r"\b(\w+)\s*=\s*std::make_(?:shared|unique)<\s*std::optional<\s*" + JSON_REPLY)


reply_patterns()
# Other names of the reply's type and of its callback: "using JsonReply = Reply<platform::Json>;",
# "typedef ReplyCallback<Json> JsonDone;".
TYPE_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:typename\s+)?([^;]+?)\s*;|\btypedef\s+([^;]+?)\s+(\w+)\s*;")


def reply_type_aliases(texts):
    """The names the texts give a Reply<Json> and a ReplyCallback<Json>, each defined as either or as
    another such name: (reply names, callback names)."""
    defined = []
    for text in texts:
        for m in TYPE_ALIAS.finditer(code_only(text)):
            name, what = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
            defined.append((name, re.sub(r"\s+", "", what)))
    replies, callbacks = set(), set()
    grown = True
    while grown:
        grown = False
        for name, what in defined:
            what = re.sub(r"^(?:::)?(?:nvx::)?", "", what)
            is_reply = re.fullmatch(r"Reply<(?:platform::|nlohmann::)?Json>", what) or what in replies
            is_callback = (re.fullmatch(r"ReplyCallback<(?:platform::|nlohmann::)?Json>", what) or what in callbacks or
                           any(re.fullmatch(r"std::function<void\((?:const)?" + re.escape(r) + r"&{0,2}\)>", what)
                               for r in ["Reply<Json>", "Reply<platform::Json>"] + sorted(replies)))
            if is_reply and name not in replies:
                replies.add(name)
                grown = True
            if is_callback and name not in callbacks:
                callbacks.add(name)
                grown = True
    return replies, callbacks


# A name bound to the data: "const platform::Json& list = reply.data();", "auto data = std::move(reply).data();",
# "const Json* data = parts::dataOrPrompt(*this, reply);".
BINDS = re.compile(r"(?:auto|Json|platform::Json)\s*(?:const\s*)?[&*]{0,2}\s*(\w+)\s*=\s*$")
CONTROL = {"if", "for", "while", "switch", "return", "sizeof", "catch"}
# Reads of a reply's Json outside the operations files, each file's with the reason that no reader
# of an operations file reads them for it: each read named by the function it stands in and its
# line's code, blanks folded, as the check prints it. A read added to a listed file is not listed.
EXEMPT_REPLY_READS = {
    # A reply's whole list or object kept as the screen's model: every row, picker or page reads its
    # fields where it shows them, so a typed reader is a rework of the screen's data source.
    "bills/BillItemPickerViewController.cpp": ("walks the item list into the picker's rows (itemOf)",
                                               ("BillItemPickerViewController::requestList: for (const Json& entry : reply.data()) {",
                                                "BillItemPickerViewController::requestList: if (!entry.is_object()) continue;",
                                                "BillItemPickerViewController::requestList: if (auto item = self->itemOf(entry)) {",
                                                "BillItemPickerViewController::requestList: self->entries_.push_back(entry);")),
    "bills/CitySelectViewController.cpp": ("files the insurance cities under their first letter for the index",
                                           ("CitySelectViewController::replied: if (reply.data().is_array()) {",
                                            "CitySelectViewController::replied: fileEntries(reply.data());")),
    "bills/InsuranceListViewController.cpp": ("hands a product's record (an object) to the detail screen, which "
                                              "carries it whole through the policy forms into the commit "
                                              "(PolicyOrder::product); the list itself is read by "
                                              "bills.insurance.readProducts",
                                              ("InsuranceListViewController::detailReplied: if (!data) return;",
                                               "InsuranceListViewController::detailReplied: if (!data->is_object()) return showPrompt(Strings::localized(\"Error_Data\"));",
                                               "InsuranceListViewController::detailReplied: navigation->push(InsuranceDetailViewController::initWithInsuranceDetailInfo(*data, isPromotion_), true);")),
    "bills/InsuranceRullViewController.cpp": ("shows the rules page's HTML (aContent of the first entry)",
                                              ("InsuranceRullViewController::replied: if (rules.is_array() && !rules.empty()) webView_->loadHTMLString(InsuranceOperations::text(rules.front(), \"aContent\"));",)),
    "bills/InsuranceScreenParts.cpp": ("hands the insurance screens the reply's data after their refusal prompt",
                                       ("dataOrPrompt: return reply.isOk() ? &reply.data() : nullptr;",)),
    "bills/MemberCardInputViewController.cpp": ("hands the inquiry's data to the bill detail screen (setRetData), "
                                                "which shows and commits it",
                                                ("MemberCardInputViewController::next: detail->setRetData(reply.data());",)),
    "bills/MobileUsedViewController.cpp": ("keeps the recharge history for its table",
                                           ("MobileUsedViewController::getPhoneList: self->contentArray_ = std::move(reply).data();",)),
    "bills/PublicServiceViewController.cpp": ("keeps the utility cities and the inquiry's data for the bill form, "
                                              "which reads them per business (UtilityBill)",
                                              ("PublicServiceViewController::getCityList: for (const Json& entry : reply.data()) {",
                                               "PublicServiceViewController::getCityList: if (entry.is_object()) me->cityList_->push_back(entry);",
                                               "PublicServiceViewController::sendInquiry: std::move(*callback)(Reply<UtilityBill>::ok({std::move(form), std::move(reply).data()}));")),
    "bills/TradeDetailViewController.cpp": ("hands the commit's data to the result screen (setRetData)",
                                            ("TradeDetailViewController::commit: result->setRetData(reply.data());",)),
    "collect/Scan2DCodeViewController.cpp": ("sorts the scanned code's answer (ScannedText::kindOf) and hands it to "
                                             "the screen of its kind",
                                             ("Scan2DCodeViewController::dealWithString: bill->setDataDic(ScannedText::billData(reply.data(), code));",
                                              "Scan2DCodeViewController::dealWithString: if (auto card = std::dynamic_pointer_cast<QRCodePayDetailViewController>(next)) card->setDataDic(reply.data());")),
    "home/AdvertisingManager.cpp": ("keeps the adverts list (NVXData) and shows it",
                                    ("AdvertisingManager::downloadAdsDateFromURL: manager.showAdverts(reply.data());",)),
    "home/BuyNuvexaViewController.cpp": ("finds the product asked for in the mall's product list (id)",
                                         ("BuyNuvexaViewController::getProductList: for (const auto& element : reply.data()) {",
                                          "BuyNuvexaViewController::getProductList: const platform::Json* id = platform::json::member(element, \"id\");",
                                          "BuyNuvexaViewController::getProductList: self->getDetail(productId, element);")),
    "home/HomeViewController.cpp": ("reads the promotion tips (tipsFromPromotion) onto the home grid",
                                    ("HomeViewController::getPromotion: const auto tips = tipsFromPromotion(reply.data());",)),
    "home/MessageCenterView.cpp": ("shows one message's detail object",
                                   ("MessageCenterView::getDetail: const Json* detail = &reply.data();",)),
    "mall/MallAddressListViewController.cpp": ("keeps the delivery addresses for its table",
                                               ("MallAddressListViewController::getAddressList: const Json data = reply.isOk() ? reply.data() : Json();",)),
    "mall/MallAddressNewAndEditViewController.cpp": ("keeps the provinces, cities and districts for the pickers",
                                                     ("MallAddressNewAndEditViewController::loadProvinces: self->provinceArray_ = reply.data();",
                                                      "MallAddressNewAndEditViewController::loadLevel: ((*self).*cache)[id] = reply.data();",
                                                      "MallAddressNewAndEditViewController::loadLevel: ((*self).*arrived)(reply.data());")),
    "mall/MallChooseSizeViewController.cpp": ("keeps the chosen size's stock-keeping unit (skuId, stock) for the "
                                              "order",
                                              ("MallChooseSizeViewController::sendSkuLookUp: self->skuDic_ = reply.data();",)),
    "mall/MallIndexViewController.cpp": ("keeps the product list for its grid",
                                         ("MallIndexViewController::getProductList: if (list.is_array()) {",
                                          "MallIndexViewController::getProductList: self->refrushCount_ = static_cast<int>(list.size());",
                                          "MallIndexViewController::getProductList: for (const auto& product : list) self->productArray_.push_back(product);")),
    "mall/MallOrdersViewController.cpp": ("sorts the orders into their lists (mall_order::Lists) and hands one "
                                          "order's bill to its screen",
                                          ("MallOrdersViewController::getOrderList: self->lists_ = mall_order::Lists::of(reply.data());",
                                           "MallOrdersViewController::getOrderDetail: detail->setBillInfo(reply.data());")),
    "mall/MallPersonalViewController.cpp": ("hands the order lists to the orders screen",
                                            ("MallPersonalViewController::getOrderList: if (reply.isOk()) return self->openOrders(reply.data());",)),
    "mall/MallProductFetch.cpp": ("hands the product object to the product screen",
                                  ("fetchProductBehindSpinner: if (r.data().is_object()) got(r.data());",
                                   "fetchProduct: if (reply.data().is_object()) got(reply.data());")),
    "records/MoreCitiesViewController.cpp": ("keeps the outlet cities for its table",
                                             ("MoreCitiesViewController::getCityList: self->setCities(std::move(reply).data());",)),
    "records/NVXMapViewController.cpp": ("keeps the map's city list",
                                         ("NVXMapViewController::getAllCities: if (self && reply.isOk()) self->allCitiesDic_ = reply.data();",)),
    "repay/InstalmentViewController.cpp": ("keeps the instalment records for its list",
                                           ("InstalmentViewController::getInstalmentList: self->instalmentInfo_ = std::move(reply).data();",)),
    "repay/LoanLoadingViewController.cpp": ("keeps the loan banks (BankCenter::setBanks) for the loan pages",
                                            ("LoanLoadingViewController::startLoad: if (reply.isOk()) BankCenter::sharedCenter().setBanks(reply.data());",)),
    "repay/LoanPages.cpp": ("keeps the loan banks (BankCenter::setBanks) for the loan pages",
                            ("BankListViewController::loadBanks: if (reply.isOk()) BankCenter::sharedCenter().setBanks(reply.data());",)),
    "wallet/TransferToWalletView.cpp": ("checks the payee's wallet state and hands the payee object, with the form's "
                                        "amount, to the confirmation screen",
                                        ("TransferToWalletView::nextStep: self->receiverAnswered(std::move(reply).data(), mobileno);",)),
    # "0000" judged by whether data came: success is a reply without data.
    "app/ui/NVXViewControllerGate.cpp": ("the reader check's state (1 ready, else the prompt of that state)",
                                         ("checkNetBind: const bool object = data.is_object();",
                                          "checkNetBind: const std::string state = object ? textOf(platform::json::member(data, \"state\")) : std::string();",
                                          "checkNetBind: std::string msg = object ? textOf(platform::json::member(data, \"msg\")) : std::string();")),
    "collect/ReceivableEntryScreens.cpp": ("a payer's message and collection are done when the reply has no data",
                                           ("SendMessageViewController::sendButtonPressed: if (reply.isOk() && reply.data().is_null()) {",
                                            "ReceivableDoneViewController::doneButtonPressed: if (reply.isOk() && reply.data().is_null()) {")),
    "collect/ReceivableViewController.cpp": ("a group's member removal and completion are done when the reply has no "
                                             "data (a completion also when its data is the empty text)",
                                             ("ReceivableGroupViewController::checkMobilePayAcct: const std::string message = reply.isOk() ? groupText(reply.data().is_null() ? \"ReturnDataIsNil\" : \"OK\") : reply.text();",
                                              "ReceivableGroupViewController::deleteItem: if (!reply.data().is_null()) return self->showPrompt(groupText(\"OK\"));",
                                              "groupCompleted: return data.is_null() || (data.is_string() && data.get_ref<const std::string&>().empty());")),
}


def block_after(code, start):
    """(begin, end) of the brace block that opens first after START (a function's or a lambda's
    body after its parameters), or None when a ';' comes first (a declaration)."""
    depth, i = 0, start
    while i < len(code):
        c = code[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == ";" and depth <= 0:
            return None
        elif c == "{" and depth <= 0:
            level, j = 1, i + 1
            while j < len(code) and level:
                level += {"{": 1, "}": -1}.get(code[j], 0)
                j += 1
            return i, j
        i += 1
    return None


def callee_of(code, pos):
    """The function whose sole argument starts at POS, as written ("Model::fromJson", "self->show"),
    or None when the expression is not a call's sole argument; a member of an object the code does
    not name starts with "." (".setAdvertiseMents")."""
    before = code[:pos].rstrip()
    if not before.endswith("("):
        return None
    name = re.search(r"((?:\w+\s*(?:::|->|\.)\s*)*~?\w+)\s*$", before[:-1])
    if not name:
        return None
    # A member of an object the code does not name ("NVXData::sharedNVXData().setAdvertiseMents"):
    # ".setAdvertiseMents", a member of some class.
    unnamed = before[:name.start()].rstrip().endswith((".", "->"))
    return ("." if unnamed else "") + re.sub(r"\s+", "", name.group(1))


def closing(code, opening):
    """The position after the parenthesis (or bracket) that closes the one at OPENING."""
    pair = {"(": ")", "[": "]"}[code[opening]]
    depth, i = 0, opening
    while i < len(code):
        depth += {code[opening]: 1, pair: -1}.get(code[i], 0)
        i += 1
        if depth == 0:
            break
    return i


# What may stand around a reply on its way to its data: a wrapper that gives the reply itself back
# ("std::move(reply)", "(*held)", "std::get<1>(kept)"), and a step into what holds it (a pair's
# member, an optional's or a pointer's reply): "(*result)->data()", "kept.second.data()".
REPLY_WRAPPER = re.compile(r"std::(?:move|as_const|forward\s*<[^<>;]*>|get\s*<[^<>;]*>)\s*$")
REPLY_STEP = re.compile(r"\s*(?:\.|->)\s*(?:first\b|second\b|value\s*\(\s*\)|get\s*\(\s*\))")
DATA_CALL = re.compile(r"\s*(?:\.|->)\s*data\s*\(\s*\)")


def reply_expression(code, at, name_end):
    """The expression a reply's name at AT..NAME_END stands in, with the wrappers and the steps
    around it: (start, end, what it is), "data" when it is the reply's data, "member" when it calls
    another member of the reply (reply.isOk()), "whole" when the reply itself goes on (kept, handed
    on, its address taken)."""
    prefixes = []   # (position, opens a parenthesis), from the name outwards
    start = at
    while True:
        before = code[:start].rstrip()
        if before.endswith("*"):
            start = len(before) - 1
            prefixes.append((start, False))
        elif before.endswith("("):
            head = before[:-1]
            wrapper = REPLY_WRAPPER.search(head)
            if wrapper:
                start = wrapper.start()
            elif re.search(r"[\w>\])]\s*$", head):
                break   # a call's own parenthesis ("f(reply)", "if (reply"): not the reply's
            else:
                start = len(before) - 1
            prefixes.append((start, True))
        else:
            break
    end, closed = name_end, 0
    opened = sum(1 for _, paren in prefixes if paren)
    while True:
        if closed < opened and code[end:].lstrip().startswith(")"):
            end = code.index(")", end) + 1
            closed += 1
            continue
        step = REPLY_STEP.match(code, end)
        if not step:
            break
        end = step.end()
    # The expression starts at the outermost prefix whose parentheses it closes.
    start, parens = at, 0
    for position, paren in prefixes:
        parens += paren
        if parens > closed:
            break
        start = position
    data = DATA_CALL.match(code, end)
    if data:
        return start, data.end(), "data"
    if re.match(r"\s*(?:\.(?!\.)|->)", code[end:]):
        return start, end, "member"
    return start, end, "whole"


def reply_mentions(code, name, begin, end):
    """Each mention of NAME in code[begin:end] (not another object's member of that name)."""
    return re.finditer(r"(?<![\w.>:])" + re.escape(name) + r"\b", code[begin:end])


def data_places(code, name, begin, end, helpers):
    """(start, end) of each expression in code[begin:end] that is NAME's data: NAME.data(), however
    the reply is held on the way ((*NAME)->data() for an optional, NAME->data() for a pointer,
    NAME.second.data() for a pair); and each call of a data helper that NAME is handed to."""
    places = []
    for m in reply_mentions(code, name, begin, end):
        start, after, what = reply_expression(code, begin + m.start(), begin + m.end())
        if what == "data":
            places.append((start, after))
    for helper in helpers:
        for m in re.finditer(r"(?<![\w.>])(?:\w+::)*" + re.escape(helper) + r"\s*\(", code[begin:end]):
            at = begin + m.start()
            after = closing(code, begin + m.end() - 1)
            if re.search(r"(?<![\w.>:])\**" + name + r"\b", code[begin + m.end():after - 1]):
                places.append((at, after))
    return sorted(set(places))


# A range-for over a Json, up to its range: "for (const Json& entry : " (the element's name), or
# "for (const auto& [key, value] : " (the names it binds).
RANGE_FOR = re.compile(r"\bfor\s*\(\s*(?:const\s+)?(?:auto|(?:::)?\w+(?:::\w+)*(?:\s*<[^;()]*>)?)\s*(?:const\b\s*)?&{0,2}\s*"
                       r"(?:(\w+)|\[\s*(\w+(?:\s*,\s*\w+)*)\s*\])\s*:\s*$")


def statement_after(code, pos):
    """(begin, end) of the statement that starts after POS: a brace block, or up to its ';'."""
    i = len(code[:pos]) + len(code[pos:]) - len(code[pos:].lstrip())
    if code[i:i + 1] == "{":
        depth, j = 1, i + 1
        while j < len(code) and depth:
            depth += {"{": 1, "}": -1}.get(code[j], 0)
            j += 1
        return i, j
    depth, j = 0, i
    while j < len(code):
        c = code[j]
        depth += {"(": 1, "[": 1, "{": 1, ")": -1, "]": -1, "}": -1}.get(c, 0)
        if c == ";" and depth <= 0:
            return i, j + 1
        j += 1
    return i, len(code)


def json_uses(code, at, after, end, origin):
    """The uses of a Json standing at code[at:after] (a reply's data, a name bound to it, a loop's
    element), following names bound to it up to END and the elements of a loop over it: (position,
    what follows, callee, origin) each, ORIGIN being where the reply's data was taken."""
    bound = BINDS.search(code[:at][-200:])
    if bound and code[after:].lstrip().startswith(";"):
        # Uses of the bound name, up to the end of the block it is declared in.
        uses = []
        for alias in re.finditer(r"(?<![\w.>:])" + bound.group(1) + r"\b(?!\s*=[^=])", code[after:end]):
            uses += json_uses(code, after + alias.start(), after + alias.end(), end, origin)
        return uses
    uses = [(at, code[after:].lstrip()[:1], callee_of(code, at), origin)]
    before = code[max(0, at - 300):at]
    loop = RANGE_FOR.search(before)
    if loop:
        # A loop over it, or over a part of it ("reply.data()["list"]", ".items()"): each use of its
        # element reads the data too (and a loop over that, and so on).
        head = at - len(before) + loop.start() + before[loop.start():].index("(")
        body = statement_after(code, closing(code, head))
        for element in (loop.group(1) or loop.group(2)).split(","):
            element = element.strip()
            for use in re.finditer(r"(?<![\w.>:])" + element + r"\b(?!\s*=[^=])", code[body[0]:body[1]]):
                uses += json_uses(code, body[0] + use.start(), body[0] + use.end(), body[1], origin)
    return uses


def data_uses(code, name, begin, end, helpers=()):
    """Where NAME's data is used in code[begin:end]: (position, what follows, callee, origin) for each
    NAME.data() (or a data helper's call given NAME), each use of a name bound to it and each use of
    the element of a loop over it; ORIGIN (start, end) is where the data was taken from the reply."""
    uses = []
    for at, after in data_places(code, name, begin, end, helpers):
        uses += json_uses(code, at, after, end, (at, after))
    return uses


# What may follow a closing brace that ends a block, not a braced expression: the next statement's
# first word ("} auto kept = ..."), but not a statement's own continuation ("} else", "} while (...)").
STARTS_STATEMENT = re.compile(r"\s*(?!(?:else|while|catch)\b)(?:\w|::)")


def enclosing_opener(code, pos, statement=False):
    """(bracket, position) of the innermost parenthesis, bracket or brace left open before POS, or
    (None, -1); with STATEMENT a ';' outside them, or the closing brace of a block after which the
    statement begins ("if (busy) { ... } auto kept = reply;"), ends the search first (";", its
    position)."""
    depth = 0
    for i in range(pos - 1, -1, -1):
        c = code[i]
        if statement and c == "}" and depth == 0 and STARTS_STATEMENT.match(code, i + 1, pos):
            return ";", i
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return c, i
            depth -= 1
        elif statement and c == ";" and depth == 0:
            return ";", i
    return None, -1


def opening_paren(code, pos):
    """The position of the parenthesis whose list holds POS, or None (POS inside braces or brackets first)."""
    opener, at = enclosing_opener(code, pos)
    return at if opener == "(" else None


def enclosing_call(code, pos):
    """The function whose argument list holds POS ("AccountOperations::query"), or None."""
    paren = opening_paren(code, pos)
    if paren is None:
        return None
    name = re.search(r"((?:\w+\s*::\s*)*\w+)\s*$", code[max(0, paren - 200):paren])
    return re.sub(r"\s+", "", name.group(1)) if name else None


def json_callbacks_and_helpers(code):
    """The functions a file declares or defines whose callbacks get a Reply<Json>, and those that hand
    back a reply's data: that take a Reply<Json> and return Json (a pointer, a reference, a copy or
    an optional one), "const Json* dataOrPrompt(Screen& screen, const Reply<Json>& reply) {"."""
    callbacks, helpers = set(), set()
    for m in JSON_CALLBACK.finditer(code):
        name = enclosing_call(code, m.start())
        if name:
            callbacks.add(short(name))
    for m in re.finditer(JSON_REPLY, code):
        paren = opening_paren(code, m.start())
        if paren is None:
            continue
        head = code[max(code.rfind(c, 0, paren) for c in ";{}") + 1:paren]
        named = re.search(r"(.*?)\b((?:\w+::)*\w+)\s*$", head, re.S)
        if named and re.search(r"\bJson\b", named.group(1)) and \
                re.match(r"\s*(?:const\s*)?\{", code[closing(code, paren):]):
            helpers.add(short(named.group(2)))
    return callbacks, helpers


def scope_end(code, pos):
    """The end of the brace block that holds POS."""
    depth = 0
    for i in range(pos, len(code)):
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            if depth == 0:
                return i
            depth -= 1
    return len(code)


# A declaration up to its initializer: "auto [ok, kept] = ", "const auto* r = ", "Reply<Json> kept{"
# (the names it declares).
DECLARES = re.compile(r"^\s*(?:(?:const|constexpr|static|thread_local|volatile)\s+)*"
                      r"(?!(?:return|co_return|co_yield|throw|else|case|delete|new|goto|do)\b)"
                      r"(?:auto|(?:::)?\w+(?:::\w+)*(?:\s*<[^;{}]*>)?)(?:\s*\bconst\b)?(?:\s*[&*]+(?:\s*\bconst\b)?)*\s*"
                      r"(?<=[\s&*>])(?:(\w+)|\[\s*(\w+(?:\s*,\s*\w+)*)\s*\])\s*(?:=(?!=)|\{|\()")


def statement_head(code, pos):
    """Where the statement holding POS starts, and what opens it: (opener, start), opener being the
    bracket, parenthesis or brace POS stands in unclosed ("[" for a lambda's captures), or ";"."""
    opener, at = enclosing_opener(code, pos, statement=True)
    return opener or ";", at + 1


def top_level_tail(text):
    """TEXT after its last comma outside brackets."""
    depth = 0
    for i in range(len(text) - 1, -1, -1):
        c = text[i]
        depth += {")": 1, "]": 1, "}": 1, ">": 0, "(": -1, "[": -1, "{": -1}.get(c, 0)
        if c == "," and depth == 0:
            return text[i + 1:]
    return text


def reply_holders(code, name, begin, end):
    """The names that hold the reply NAME in code[begin:end]: declared from an expression the reply
    goes into whole ("auto [ok, kept] = std::pair{reply.isOk(), reply};", "const auto* r = &reply;",
    "auto kept = std::move(reply);"), or a lambda's capture of it under another name ("[kept =
    std::move(reply)]"): (name, begin, end) for each, from the declaration to the end of the block
    it stands in (for a capture, the lambda's body)."""
    found = []
    for m in reply_mentions(code, name, begin, end):
        at, _, what = reply_expression(code, begin + m.start(), begin + m.end())
        if what != "whole":
            continue
        # Out through the expressions the reply stands in ("std::pair{ok, reply}", "f(reply)") to
        # the declaration or the capture that takes it.
        while True:
            opener, head_start = statement_head(code, at)
            head = code[head_start:at]
            declared = DECLARES.match(head)
            if declared:
                for holder in (declared.group(1) or declared.group(2)).split(","):
                    found.append((holder.strip(), at, scope_end(code, at)))
                break
            if opener == "[":
                capture = re.match(r"\s*&?\s*(\w+)\s*=(?!=)", top_level_tail(head))
                close = closing(code, head_start - 1)
                body = block_after(code, close) if capture and re.match(
                    r"\s*(?:\(|\{|mutable\b|->|noexcept\b)", code[close:]) else None
                if body:
                    found.append((capture.group(1), *body))
                break
            before = code[:head_start - 1].rstrip()
            block = opener == "{" and (not before or before[-1] in ");{}" or
                                       re.search(r"\b(?:else|do|try|const|mutable|noexcept|override)$", before))
            if opener == ";" or block:
                break
            at = head_start - 1
    return found


def reply_sources(code, json_callbacks, holders=True):
    """The places a file holds a reply of Json: (name, begin, end) for each Reply<Json> parameter,
    each generic lambda's parameter given to a function whose callback gets a Reply<Json>, each other
    name bound to such a reply or holding it (a pair, a pointer, a lambda's capture), and each
    optional (or pointer to one) holding one; without HOLDERS, the replies themselves only (no other
    name bound to one, nor what holds one)."""
    sources = []
    for param in TAKES_JSON_REPLY.finditer(code):
        body = block_after(code, param.end())
        if body:
            sources.append((param.group(1), *body))
    for param in TAKES_AUTO.finditer(code):
        callee = enclosing_call(code, code.rfind("[", 0, param.start()))
        body = block_after(code, param.end())
        if body and callee and any(names_same(callee, f) or short(callee) == short(f) for f in json_callbacks):
            sources.append((param.group(1), *body))
    for held in OPTIONAL_REPLY.finditer(code):
        name = held.group(1) or held.group(2)
        sources.append((name, held.end(), scope_end(code, held.end())))
    # Other names for a reply and what holds it, within the block that holds the reply.
    grown = list(sources) if holders else []
    while grown:
        name, begin, end = grown.pop()
        for found in reply_holders(code, name, begin, end):
            if found not in sources:
                sources.append(found)
                grown.append(found)
    return sources


def reply_reads(text, json_callbacks=(), helpers=()):
    """Where a file reads a reply's Json: (line, callee, function, code, taken) for each use of the
    data, callee being the function of another file the whole Json is handed to, or None when the
    file itself reads it (picks a field, walks it, keeps it, or hands it to a function of its own or
    with other arguments); function the one of the file the use stands in (None outside any), code
    the line's text with its blanks folded, taken the lines (first, last) of the expression that took
    the data from the reply (where a run sees the read). JSON_CALLBACKS names the functions whose
    callbacks get a Reply<Json> (for generic lambdas), HELPERS the functions that hand back a
    reply's data."""
    code = code_only(text)
    spans = definition_spans(text)
    lines = text.splitlines()
    reads = []
    for name, begin, end in reply_sources(code, json_callbacks):
        for at, follows, callee, (taken, taken_end) in data_uses(code, name, begin, end, helpers):
            sole = callee and follows == ")"
            own = callee and ("->" in callee or "." in callee.lstrip(".") or callee in CONTROL)
            line = code.count("\n", 0, at) + 1
            function = next((f for f, _, b, e in spans if b <= at < e), None)
            if callee and sole and not own and is_parameter(code, spans, at, callee):
                # A callable the function was handed ("make(reply.data())" in a template taking
                # Make make): the function reads the data itself, whatever it was handed.
                callee = None
            taken_lines = (code.count("\n", 0, taken) + 1, code.count("\n", 0, taken_end) + 1)
            reads.append((line, callee if sole and not own else None, function, folded(lines[line - 1]), taken_lines))
    return sorted(set(reads), key=lambda r: (r[0], r[1] or ""))


def is_parameter(code, spans, at, name):
    """Whether NAME is a parameter of the function whose body holds AT."""
    begin = next((b for _, _, b, e in spans if b <= at < e), None)
    if begin is None:
        return False
    close = code.rfind(")", 0, begin)
    depth, i = 0, close
    while i >= 0:
        depth += {")": 1, "(": -1}.get(code[i], 0)
        if depth == 0:
            break
        i -= 1
    return re.search(r"\b" + re.escape(name) + r"\s*(?:=[^,)]*)?[,)]", code[i:close + 1]) is not None


def folded(line):
    """A line of code as an exemption names it: its blanks folded, the ends trimmed."""
    return " ".join(line.split())


# A function named without a call: handed on ("ReplyReaders::add<Page>(\"name\", readPage)").
REFERENCED = re.compile(r"[(,]\s*&?\s*((?:\w+::)*\w+)\s*(?=[,)])")


def mentions(code, begin, end):
    """The functions code[begin:end] names: (name as written, whether as an object's member) for each
    call ("self->show(" is a member's, "Reply<T>::ok(" one of a class not written out) and each
    function handed on."""
    found = []
    body = code[begin:end]
    for m in CALLS.finditer(body):
        before = code[:begin + m.start()].rstrip()
        found.append((m.group(1), before.endswith((".", "->", "::"))))
    found += [(name, False) for name in REFERENCED.findall(body)]
    return found


def reached_functions(tested, own, compiled_text):
    """The functions of the files TESTED (a fuzz target compiles them in) that the target's own code
    OWN reaches: those it calls or hands on, and in turn those they call or hand on: (file, name),
    each known by its qualified name (names_function), so that a function of another class or
    namespace is not reached by a call of one of the same name."""
    index = {}
    usings = {}
    for rel in tested:
        code = compiled_text(rel)
        usings[rel] = using_namespaces(code)
        for definition in scoped_definitions(code):
            index.setdefault(short(definition.name), []).append((rel, definition, code))
    reached, visited, seen = set(), set(), set()
    pending = []

    def named_in(rel, code, scope_of, begin, end, file_usings, parameters=()):
        for mention, member in mentions(code, begin, end):
            # "T::initWithJson(data)" in a template: a member of whatever class T is.
            if mention.split("::")[0] in parameters:
                mention, member = short(mention), True
            pending.append((mention, member, Caller(rel, scope_of, file_usings)))

    own_definitions = scoped_definitions(own)
    outside = 0
    for definition in own_definitions:
        named_in(None, own, [[]], outside, definition.begin, using_namespaces(own))
        named_in(None, own, definition.scope(), definition.begin, definition.end, using_namespaces(own))
        outside = definition.end
    named_in(None, own, [[]], outside, len(own), using_namespaces(own))
    while pending:
        mention, member, caller = pending.pop()
        key = (mention, member, caller.rel, tuple(map(tuple, caller.scope)), tuple(map(tuple, caller.usings)))
        if key in seen:
            continue
        seen.add(key)
        for rel, definition, code in named_functions(mention, member, caller, index):
            if (rel, definition.begin) not in visited:
                visited.add((rel, definition.begin))
                reached.add((rel, definition.name))
                named_in(rel, code, definition.scope(), definition.begin, definition.end, usings[rel],
                         definition.template_parameters())
    return reached


def reaching_targets(rel, text, targets, own_text, compiled_text):
    """The fuzz targets that compile REL in and call a function it defines: from their own file or
    from another file they compile in (an operation's reader calling a model's parser)."""
    defined = [name for name, _, _ in definitions(text)]
    found = []
    for target, (_, tested) in targets.items():
        if rel not in tested:
            continue
        callers = own_text[target] + "\n".join(compiled_text(f) for f in sorted(tested) if f != rel)
        called = set(CALLED.findall(callers))
        if any(names_same(call, name) for call in called for name in defined):
            found.append(target)
    return found


# A helper that reads a reply's data at its caller's place: a parameter "reply_detail::ReadPlace
# where = {}" (net/Reply.h), as walletrequest::callModel takes it.
TAKES_PLACE = re.compile(r"\bReadPlace\s+\w+\s*(?:=\s*\{\s*\})?\s*[,)]")
# The file that records the places: its data() is the read itself, no helper.
RECORDS_PLACES = "net/Reply.h"
TEMPLATE_ARGUMENTS = r"<((?:[^<>;(){}]|<(?:[^<>;(){}]|<[^<>;(){}]*>)*>)*)>"
# A call with its template arguments: "walletrequest::callModel<std::vector<Bank>>(".
CALL_WITH_ARGUMENTS = re.compile(r"(?<![\w.>])((?:\w+::)*(\w+))\s*(?:" + TEMPLATE_ARGUMENTS + r")?\s*\(")
# A model a registration adds a reader of: "addModelReader<WalletInfo>(", "ReplyReaders::add<Page>(".
REGISTERS_MODEL = re.compile(r"\b(?:add|addReplyReader|addModelReader)\s*" + TEMPLATE_ARGUMENTS + r"\s*\(")


def placed_helpers(code):
    """The functions a file declares or defines that read a reply's data at their caller's place."""
    names = set()
    for m in TAKES_PLACE.finditer(code):
        paren = opening_paren(code, m.start())
        name = re.search(r"((?:\w+::)*\w+)\s*$", code[:paren]) if paren is not None else None
        if name:
            names.add(short(name.group(1)))
    return names


def placed_reads(text, placed, json_callbacks=()):
    """The lines (first, last) of each call of a helper that reads a reply's data at its caller's
    place (PLACED) that the file judges as its registered readers read: the helper is handed no
    reply of the file's (it gets the reply itself: it starts the request) and the call names a
    model (its template argument) whose reader the file registers (registerReplyReaders), as an
    operation calls walletrequest::callModel<WalletInfo> with addModelReader<WalletInfo> registered.
    A run records the call's place; the model's reading is fuzzed through the registration."""
    code = code_only(text)
    registered = set()
    for definition in scoped_definitions(text):
        if short(definition.name) == "registerReplyReaders":
            registered |= {re.sub(r"\s+", "", m) for m in REGISTERS_MODEL.findall(code[definition.begin:definition.end])}
    if not registered:
        return []
    sources = reply_sources(code, json_callbacks, holders=False)
    found = []
    for m in CALL_WITH_ARGUMENTS.finditer(code):
        if m.group(2) not in placed or not m.group(3) or re.sub(r"\s+", "", m.group(3)) not in registered:
            continue
        after = closing(code, m.end() - 1)
        if any(b <= m.start() < e and next(reply_mentions(code, name, m.end(), after - 1), None)
               for name, b, e in sources):
            continue
        found.append((code.count("\n", 0, m.start()) + 1, code.count("\n", 0, after) + 1))
    return found


def reply_read_verdicts(root, exempt=None):
    """A production file outside net/ and the operations files that reads a reply's Json, itself or
    through a function of another file it hands the Json to, is read there by no registered reader:
    the function that reads (the one the read stands in, or the one the Json is handed to) is
    compiled into a fuzz target that reaches it, or the read is listed with its reason
    (EXEMPT_REPLY_READS, or EXEMPT when given: each file's reads by their function and line, a line
    written twice in a function listed twice). A listed read that is gone is a stale entry.
    Returns (problems, reads): reads maps each file to its reads (line, lines the data was taken on,
    verdict), the verdict "listed", "handed" (to a function of another file that a target reaches),
    "fuzzed" (a target reaches the function it stands in), "unfuzzed", or "placed" (a helper reading
    at its caller's place with a model whose reader the file registers: placed_reads)."""
    exempt = EXEMPT_REPLY_READS if exempt is None else exempt
    targets = fuzz_targets(root, read(root, FUZZ_CMAKE))
    own_text = {name: "\n".join(code_only(read(root, f)) for f in own if os.path.exists(os.path.join(root, f)))
                for name, (own, _) in targets.items()}
    files = {rel: read(root, rel) for rel in production_files(root, ".", (".cpp",))
             if not rel.startswith(NOT_REPLY_READERS + NOT_CLIENT_CODE)}
    cache = {}

    def compiled_text(rel):
        if rel not in cache:
            cache[rel] = code_only(read(root, rel)) if os.path.exists(os.path.join(root, rel)) else ""
        return cache[rel]

    sources = {rel: read(root, rel) for rel in production_files(root, ".", (".h", ".cpp"))
               if not rel.startswith(("build/", "fuzz/", "standin/"))}
    reply_patterns(*reply_type_aliases(sources.values()))
    aliases = re.compile(JSON_REPLY + "|" + JSON_CALLBACK.pattern)
    # The functions of the client's files by their short names, each known by its qualified name.
    index, scopes, usings = {}, {}, {}
    for rel, text in files.items():
        usings[rel] = using_namespaces(code_only(text))
        for definition in scoped_definitions(text):
            index.setdefault(short(definition.name), []).append((rel, definition, None))
            scopes.setdefault((rel, definition.name), definition.scope())
    # The functions whose callbacks get a Reply<Json>, as the headers and sources declare them, and
    # the helpers that hand back a reply's data.
    json_callbacks, helpers = set(), set()
    for rel, text in sources.items():
        if aliases.search(text):
            callbacks, handing = json_callbacks_and_helpers(code_only(text))
            json_callbacks |= callbacks
            helpers |= handing
    placed = set()
    for rel, text in sources.items():
        if rel != RECORDS_PLACES and "ReadPlace" in text:
            placed |= placed_helpers(code_only(text))
    readers = {}   # (file, function) that reads a reply's Json -> where the Json comes from
    verdicts = {}  # (file, line, taken lines) -> "listed", or the function that reads
    problems = []
    for rel in sorted(set(files) | set(exempt)):
        reads = reply_reads(files[rel], json_callbacks, helpers) if rel in files else []
        listed = exempt.get(rel, ("", ()))[1]
        # A listed line covers as many lines of its function and text as it is listed.
        lines_of = {}
        for line, _, function, line_code, _ in reads:
            lines_of.setdefault(f"{function}: {line_code}", set()).add(line)
        for named in sorted(set(listed)):
            found, times = len(lines_of.get(named, ())), listed.count(named)
            if not found:
                problems.append(f"{rel}: EXEMPT_REPLY_READS lists a read the file no longer has ({named}); take it off")
            elif found < times:
                problems.append(f"{rel}: EXEMPT_REPLY_READS lists {named} {times} times, the file has it on {found} "
                                "line(s); take the others off")
        for line, callee, function, line_code, taken in reads:
            named = f"{function}: {line_code}"
            if 0 < len(lines_of[named]) <= listed.count(named):
                verdicts[(rel, line, taken)] = "listed"
                continue
            if len(lines_of[named]) > listed.count(named) > 0:
                named += f" (listed {listed.count(named)} time(s), written on {len(lines_of[named])} lines)"
            # The function the Json is handed to, by its qualified name: "ScannedText::kindOf" names the
            # class's function, not a free one of the same name elsewhere.
            caller = Caller(rel, scopes.get((rel, function), [[]]), usings.get(rel, []))
            where = sorted({(r, d.name) for r, d, _ in named_functions(callee.lstrip("."), callee.startswith("."),
                                                                        caller, index)}) if callee else []
            if callee and where and rel not in [r for r, _ in where]:
                for model in where:
                    readers.setdefault(model, set()).add(f"handed by {rel}:{line}: {named}")
                verdicts[(rel, line, taken)] = where
            else:
                readers.setdefault((rel, function), set()).add(f"{rel}:{line}: {named}")
                verdicts[(rel, line, taken)] = [(rel, function)]
    reached, fuzzed = {}, set()
    for (rel, function), places in sorted(readers.items(), key=lambda r: (r[0][0], r[0][1] or "")):
        for target, (_, tested) in targets.items():
            if rel not in tested:
                continue
            if target not in reached:
                reached[target] = reached_functions(tested, own_text[target], compiled_text)
            if any(r == rel and (function is None or name == function) for r, name in reached[target]):
                fuzzed.add((rel, function))
                break
        if (rel, function) in fuzzed:
            continue
        where = f"{function} in {rel}" if function else rel
        problems.append(f"{rel}: reads a reply's data outside a registered reader ({'; '.join(sorted(places))}), "
                        f"and no fuzz target compiles it in and reaches {where}")
    for rel, text in files.items():
        if placed and re.search(r"\b(?:" + "|".join(sorted(placed)) + r")\b", text):
            for first, last in placed_reads(text, placed, json_callbacks):
                verdicts[(rel, first, (first, last))] = "placed"
    reads = {}
    for (rel, line, taken), verdict in sorted(verdicts.items()):
        if verdict not in ("listed", "placed"):
            handed = verdict[0][0] != rel
            verdict = ("handed" if handed else "fuzzed") if all(v in fuzzed for v in verdict) else "unfuzzed"
        reads.setdefault(rel, []).append((line, taken, verdict))
    return problems, reads


def reply_read_problems(root, exempt=None):
    """The problems reply_read_verdicts finds."""
    return reply_read_verdicts(root, exempt)[0]


def main(root):
    problems = (main_api_problems(root) + lottery_problems(root) + data_reader_problems(root) +
                reply_read_problems(root))
    for p in sorted(set(problems)):
        print(p)
    if problems:
        return 1
    print("readers: every reader of replies and of the data folder is fuzzed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
