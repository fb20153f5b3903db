#!/usr/bin/env python3
"""Every request the client can send has the road its reply is read on, and the code states it.

  tools/check-request-roads.py ROOT

The table sim/request-roads.txt gives, for each request of the census (the requests of
sim/road-requests.txt and of sim/requests-unwalked.txt), the road its reply is read on: "sync" (the
reply parser on the screen that sent it: "1012" the login screen at once, "1023" the re-login
alert with the server's text), "async" (the request layer's handler: one alert with the fixed
text), "own" (the caller reads the envelope itself: an expired login is one more refusal, and no
re-login is shown), "mall", "lottery" or "bare". One line a key (see the file's head for its form):

  <method>: <road> — by "<rule title>": "<its line, quoted>"
  <screen> <method>: <road> — by "<rule title>": "<its line, quoted>"

The check fails on:
  - a line that is not of that form, names no road of the five, or names a key twice;
  - a line for a request the census lacks, or for a screen that is no class of the client;
  - a road that does not fit the request: a mall call is "mall" or "bare", a lottery message
    "lottery", a main-API method "sync", "async", "own" or "bare";
  - a request of the census with no road: no line for the method, and no line for some screen that
    sends it (sim/road-requests.txt; a request no road sends needs its method's line);
  - code that disagrees with the table. A request is named in the function where its text stands
    (as the census finds it: the first path segment of a text of the code); such a function that
    builds a request (a MainApiRequest builder, or a function of its file that holds one) states
    the synchronous road when a marker (`.expiryOnSender()`, or `.expiryOn(screen)`) stands in it,
    in a statement of its file that calls it, or in a helper it calls that names no request and
    states the road for every request it builds. A request whose lines all say "sync" has every
    such function state the road; one whose lines say "async", "bare", "mall" or "lottery" has none
    state it. A marker whose argument is not a plain `true` (a road the caller chooses) counts as
    both. The same for the caller that reads the envelope itself: a request whose lines all say
    "own" has every such function state `.readsEnvelopeItself()`, one with no "own" line none.
    A request read on both roads at different screens is not held to the code: which
    function serves which screen is the caller's (a prepared commit takes the road of the pay
    screen that sends it); the check counts them;
  - a flow that names itself as a request's sender (`.sentBy(NAME)`, a text or a constant of its
    file or header, in the function that names the request or in a statement of its file that
    calls a helper naming it) with no line "<NAME> <request>": the walk judges the requests a
    flow names by that line alone. A function that names the request and its sender itself is
    held to that line's road, whatever the request's other lines say.
"""
import importlib.util
import pathlib
import re
import sys

TABLE_FILE = "sim/request-roads.txt"
LIST_FILE = "sim/road-requests.txt"
REASONS_FILE = "sim/requests-unwalked.txt"
ROADS = ("sync", "async", "own", "mall", "lottery", "bare")

LINE = re.compile(r'^(?P<key>\S+(?: \S+)?): (?P<road>\S+) — by "(?P<title>[^"]+)": "(?P<quote>.+)"$')
MARKER = re.compile(r'\.expiryOn(?:Sender)?\(')
OWN_MARKER = re.compile(r'\.readsEnvelopeItself\(')
SENT_BY = re.compile(r'\.sentBy\(\s*(?:"(?P<text>[^"]+)"|(?P<name>[A-Za-z_][\w:]*))\s*\)')
BUILDER = re.compile(r'\bMainApiRequest::(?:get|postForm|putForm|deleteForm|nvxQuickSafeRequest)\s*\(')
IDENT_CALL = re.compile(r'\b([A-Za-z_]\w*)\s*\(')


def load_census():
    path = pathlib.Path(__file__).resolve().parent / "check-request-census.py"
    found = importlib.util.spec_from_file_location("request_census", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


census_check = load_census()


# --- the table ---------------------------------------------------------------------------------

def read_table(root, faults):
    """{key: (road, line number)}"""
    table = {}
    path = root / TABLE_FILE
    if not path.exists():
        faults.append(f"{TABLE_FILE}: missing")
        return table
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        where = f"{TABLE_FILE}:{number}"
        m = LINE.match(line)
        if not m:
            faults.append(f'{where}: not "<key>: <road> — by "<rule title>": "<its line, quoted>"": {line}')
            continue
        key, road = m.group("key"), m.group("road")
        if road not in ROADS:
            faults.append(f"{where}: {key}: road \"{road}\" is none of {', '.join(ROADS)}")
            continue
        if key in table:
            faults.append(f"{where}: {key} has a line already ({TABLE_FILE}:{table[key][1]})")
            continue
        table[key] = (road, number)
    return table


def walked_screens(root):
    """{request: set of screens it is sent at} from sim/road-requests.txt"""
    sent = {}
    for line in (root / LIST_FILE).read_text(encoding="utf-8").splitlines():
        words = line.split()
        if len(words) < 2 or words[0].startswith("#") or words[0] in ("road", "completes"):
            continue
        sent.setdefault(words[1], set()).add(words[0])
    return sent


def unwalked_requests(root):
    names = set()
    for line in (root / REASONS_FILE).read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        key, sep, _ = line.partition(": ")
        if sep:
            names.add(key.strip())
    return names


def kind_of(request):
    if request.startswith("mall:"):
        return "mall"
    if request.startswith("lottery:") or request.startswith("lottery-older:"):
        return "lottery"
    return "main"


FITTING = {"mall": ("mall", "bare"), "lottery": ("lottery",), "main": ("sync", "async", "own", "bare")}


# --- the code ----------------------------------------------------------------------------------

TOKEN = re.compile(r'//|/\*|R"|["\']')
NOT_NEWLINE = re.compile(r'[^\n]')
BRACE_OR_END = re.compile(r'[;{}]')


def scan(text):
    """The text with comments blanked, and a mask: true where a character is code (not inside a
    text or character literal). Jumps from one comment or literal to the next."""
    out = list(text)
    n = len(text)
    code = bytearray(b"\x01") * n
    i = 0
    while True:
        m = TOKEN.search(text, i)
        if not m:
            break
        i = m.start()
        token = m.group()
        if token == "//":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = " " * (j - i)
            i = j
        elif token == "/*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out[i:j] = NOT_NEWLINE.sub(" ", text[i:j])
            i = j
        elif token == 'R"':
            if i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"):
                i += 1  # an identifier's R: its quote opens an ordinary literal
                continue
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren] if open_paren >= 0 else ""
            end = text.find(")" + delim + '"', open_paren + 1) if open_paren >= 0 else -1
            j = n if end < 0 else end + len(delim) + 2
            code[i + 1:j] = bytes(max(0, j - i - 1))
            i = j
        elif token == "'" and i > 0 and text[i - 1].isdigit() and i + 1 < n and text[i + 1].isalnum():
            i += 1  # a digit separator
        else:
            j = i + 1
            while j < n and text[j] != token and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            stop = min(j + 1, n)
            code[i:stop] = bytes(stop - i)
            i = j + 1
    return "".join(out), code


class Function:
    def __init__(self, name, start, end):
        self.name = name
        self.start = start
        self.end = end

    @property
    def short(self):
        return self.name.split("::")[-1] if self.name else None


def functions_of(text, code):
    """Top-level bodies (functions and the member functions written in class bodies), with the
    name before their parameter list."""
    found = []
    stack = []  # for each open brace: "scope" (namespace, class) or "body"
    head_start = 0
    for brace in BRACE_OR_END.finditer(text):
        i = brace.start()
        c = text[i]
        if not code[i]:
            continue
        if c in ";":
            if not stack or stack[-1] == "scope":
                head_start = i + 1
        elif c == "{":
            if stack and stack[-1] != "scope":
                stack.append("inner")
            else:
                head = text[head_start:i]
                words = head.split()
                if re.search(r'\b(namespace|class|struct|union|enum)\b', head) and "(" not in head.split("{")[0]:
                    stack.append("scope")
                    head_start = i + 1
                elif words and words[-1].startswith('"') or head.strip().endswith('extern "C"'):
                    stack.append("scope")
                    head_start = i + 1
                else:
                    m = re.search(r'([A-Za-z_~][\w:~]*)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const)?[^(]*$', head)
                    name = m.group(1) if m else None
                    stack.append(("body", name, i))
        elif c == "}":
            if stack:
                top = stack.pop()
                if isinstance(top, tuple):
                    found.append(Function(top[1], top[2], i + 1))
                if not stack or stack[-1] == "scope":
                    head_start = i + 1
    return found


def literals(text, code, start, end):
    """The texts of the literals between start and end."""
    out = []
    i = start
    while i < end:
        if not code[i] and text[i] == '"' and (i == 0 or code[i - 1]):
            j = i + 1
            while j < end and not code[j]:
                j += 1
            out.append(text[i + 1:j - 1] if j - 1 > i else "")
            i = j
        else:
            i += 1
    return out


def statement_span(text, code, at):
    """The statement around position at: back to the bracket or semicolon that opens it, on to
    the semicolon or bracket that closes it."""
    depth, start = 0, 0
    for i in range(at - 1, -1, -1):
        if not code[i]:
            continue
        c = text[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                start = i + 1
                break
            depth -= 1
        elif c == ";" and depth == 0:
            start = i + 1
            break
    depth, end = 0, len(text)
    for i in range(at, len(text)):
        if not code[i]:
            continue
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                end = i
                break
            depth -= 1
        elif c == ";" and depth == 0:
            end = i
            break
    return start, end


def marker_kind(text, at):
    """'true' for a marker that states the synchronous road, 'chosen' for one whose caller chooses."""
    paren = text.find("(", at)
    close = text.find(")", paren)
    argument = text[paren + 1:close].strip()
    if text.startswith(".expiryOnSender", at):
        return "true" if argument in ("", "true") else "chosen"
    return "true"


QUALIFIED_CALL = re.compile(r'\b([A-Za-z_]\w*(?:::[A-Za-z_]\w*)+)\s*\(')


class Source:
    def __init__(self, root, path, methods):
        raw = path.read_text(encoding="utf-8")
        self.where = str(path.relative_to(root))
        self.text, self.code = scan(raw)
        self.functions = functions_of(self.text, self.code)
        for function in self.functions:
            function.source = self
            function.body = self.text[function.start:function.end]
            function.names = set()
            for literal in literals(self.text, self.code, function.start, function.end):
                head = census_check.first_segment(literal)
                if head in methods:
                    function.names.add(head)
            function.builder = bool(BUILDER.search(function.body))
            function.marks = set()       # how the function states the road for its own requests
            function.states_all = False  # a helper that names none and states it for all it builds
            function.sent_by = set()     # the flows it names as its requests' sender (.sentBy)
            function.sender_of = set()   # the same, named by a statement that calls it
        self.raw_header = None
        self.path = path

    def constant(self, name):
        """The text a constant of this file or its header stands for ("kSender" of
        'kSender = "Name"'), or None."""
        short = re.escape(name.split("::")[-1])
        texts = [self.text]
        header = self.path.with_suffix(".h")
        if header.exists():
            texts.append(header.read_text(encoding="utf-8"))
        for text in texts:
            m = re.search(rf'\b{short}\s*=\s*"([^"]+)"', text)
            if m:
                return m.group(1)
        return None

    def senders_in(self, start, end):
        """[(position, flow name or None when unreadable, the argument)] of .sentBy between start and end."""
        found = []
        for m in SENT_BY.finditer(self.text, start, end):
            if not self.code[m.start()]:
                continue
            flow = m.group("text") if m.group("text") is not None else self.constant(m.group("name"))
            found.append((m.start(), flow, m.group(0)))
        return found

    def statement(self, at):
        start, end = statement_span(self.text, self.code, at)
        return self.text[start:end]


def resolve(call_text, function, by_qualified, by_file_short):
    """The functions a body's calls reach: qualified calls anywhere, plain ones in the same file."""
    reached = []
    for name in QUALIFIED_CALL.findall(call_text):
        reached += by_qualified.get(name, [])
    for name in IDENT_CALL.findall(call_text):
        reached += by_file_short.get((function.source.where, name), [])
    return [g for g in reached if g is not function]


def code_sites(root, methods, marker=MARKER, kind=None, sources=None):
    """{request: [(site, marks)]}: the functions that name a request and build one, and whether each
    states the road the marker states (the synchronous one by default: 'marked') or not
    ('unmarked')."""
    kind = kind or marker_kind
    if sources is None:
        sources = [Source(root, path, methods) for path in census_check.production_sources(root)]
    for source in sources:
        for function in source.functions:
            function.marks = set()
            function.states_all = False
    functions = [f for source in sources for f in source.functions]
    by_qualified, by_file_short = {}, {}
    for f in functions:
        if f.name:
            by_qualified.setdefault(f.name, []).append(f)
            by_file_short.setdefault((f.source.where, f.short), []).append(f)
    calls = {id(f): resolve(f.body, f, by_qualified, by_file_short) for f in functions}
    # A function builds a request when it holds a builder or reaches one that does.
    changed = True
    while changed:
        changed = False
        for f in functions:
            if not f.builder and any(g.builder for g in calls[id(f)]):
                f.builder = changed = True
    for f in functions:
        source = f.source
        for m in marker.finditer(source.text, f.start, f.end):
            if not source.code[m.start()]:
                continue
            marks = {"marked"} if kind(source.text, m.start()) == "true" else {"marked", "unmarked"}
            helpers = [g for g in resolve(source.statement(m.start()), f, by_qualified, by_file_short) if g.names]
            for g in helpers:
                g.marks |= marks
            if f.names:
                f.marks |= marks
            elif not helpers and marks == {"marked"}:
                f.states_all = True
    for f in functions:
        source = f.source
        for at, flow, _ in source.senders_in(f.start, f.end):
            helpers = [g for g in resolve(source.statement(at), f, by_qualified, by_file_short) if g.names]
            for g in helpers:
                g.sender_of.add(flow)
            if f.names:
                f.sent_by.add(flow)
    sites = {}
    for f in functions:
        if not f.names or not f.builder:
            continue
        marks = set(f.marks)
        if any(g.states_all for g in calls[id(f)]):
            marks.add("marked")
        where = f"{f.source.where}: {f.name}"
        for request in f.names:
            sites.setdefault(request, []).append((where, marks or {"unmarked"}, frozenset(f.sent_by)))
    return sites


def sender_faults(sources, table):
    """A flow named as a request's sender needs its line in the table."""
    faults = []
    for source in sources:
        for f in source.functions:
            for at, flow, argument in source.senders_in(f.start, f.end):
                if flow is None:
                    line = source.text.count("\n", 0, at) + 1
                    faults.append(f"{source.where}:{line}: {argument} names a sender the check cannot read "
                                  f"(a text, or a constant of the file or its header)")
            for flow in sorted(x for x in f.sent_by | f.sender_of if x):
                for request in sorted(f.names):
                    if f"{flow} {request}" not in table:
                        faults.append(f"{source.where}: {f.name}: names {flow} as the sender of {request}, and "
                                      f"{TABLE_FILE} has no line \"{flow} {request}\" (the walk judges its requests by it)")
    return faults


# --- the check ---------------------------------------------------------------------------------

def check(root):
    faults = []
    table = read_table(root, faults)
    walked = walked_screens(root)
    census = set(walked) | unwalked_requests(root)
    classes = census_check.screen_classes(root)
    roads = {}
    for key, (road, number) in table.items():
        where = f"{TABLE_FILE}:{number}: {key}"
        screen, _, request = key.rpartition(" ")
        if request not in census:
            faults.append(f"{where}: no road of {LIST_FILE} sends {request} and {REASONS_FILE} does not list it")
            continue
        if screen and screen != "(none)" and screen not in classes:
            faults.append(f"{where}: {screen} is no class of the client")
        if road not in FITTING[kind_of(request)]:
            faults.append(f"{where}: \"{road}\" is no road of a {'main-API method' if kind_of(request) == 'main' else kind_of(request) + ' request'}")
        roads.setdefault(request, set()).add(road)
    for request in sorted(census):
        if request in table:
            continue
        screens = walked.get(request, set())
        if not screens:
            faults.append(f"{request}: no road in {TABLE_FILE} (no line for the method)")
            continue
        missing = sorted(s for s in screens if f"{s} {request}" not in table)
        if missing:
            faults.append(f"{request}: no road in {TABLE_FILE} at {', '.join(missing)} (no line for the method)")
    methods = {r for r in census if kind_of(r) == "main"}
    sources = [Source(root, path, methods) for path in census_check.production_sources(root)]
    sites = code_sites(root, methods, sources=sources)
    # The caller that reads the envelope by itself states it in the builder
    # (.readsEnvelopeItself()): every site of a request whose lines all say "own", none of one
    # that has no such line.
    own_sites = code_sites(root, methods, OWN_MARKER, lambda text, at: "true", sources=sources)
    faults += sender_faults(sources, table)
    # A function that names its request's sender is held to that sender's line alone.
    for request in sorted(set(sites) | set(own_sites)):
        for (where, state, flows), (_, own_state, _) in zip(sites.get(request, []), own_sites.get(request, [])):
            for flow in sorted(x for x in flows if x):
                line = table.get(f"{flow} {request}")
                if not line:
                    continue
                road = line[0]
                if ("marked" in state) != (road == "sync") or ("marked" in own_state) != (road == "own"):
                    faults.append(f"{where}: builds {request} for {flow}, whose road is {road} ({TABLE_FILE}: "
                                  f"{flow} {request}), stating " +
                                  ("the synchronous road" if "marked" in state else
                                   "that the caller reads the envelope" if "marked" in own_state else "no road"))
    sites = {r: [(w, m) for w, m, flows in found if not any(flows)] for r, found in sites.items()}
    own_sites = {r: [(w, m) for w, m, flows in found if not any(flows)] for r, found in own_sites.items()}
    for request in sorted(own_sites):
        on = roads.get(request)
        if not on:
            continue
        if on == {"own"}:
            for where, state in own_sites[request]:
                if "marked" not in state:
                    faults.append(f"{where}: builds {request}, whose caller reads its envelope itself ({TABLE_FILE}), "
                                  f"without stating it (.readsEnvelopeItself())")
        elif "own" not in on:
            for where, state in own_sites[request]:
                if "marked" in state:
                    faults.append(f"{where}: states that the caller reads the envelope of {request} itself, whose road is "
                                  f"{'/'.join(sorted(on))} ({TABLE_FILE})")
    for request in sorted(sites):
        on = roads.get(request)
        if not on:
            continue
        if on == {"sync"}:
            for where, state in sites[request]:
                if "marked" not in state:
                    faults.append(f"{where}: builds {request}, whose road is sync ({TABLE_FILE}), without stating it "
                                  f"(.expiryOnSender())")
        elif "sync" not in on:
            for where, state in sites[request]:
                if "marked" in state:
                    faults.append(f"{where}: states the synchronous road for {request}, whose road is "
                                  f"{'/'.join(sorted(on))} ({TABLE_FILE})")
    return table, roads, faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    table, roads, faults = check(root)
    for fault in faults:
        print(fault)
    counts = {}
    for road, _ in table.values():
        counts[road] = counts.get(road, 0) + 1
    mixed = sorted(r for r, on in roads.items() if len(on) > 1)
    print(f"{len(roads)} requests, {len(table)} lines: " +
          ", ".join(f"{counts.get(road, 0)} {road}" for road in ROADS) +
          f"; {len(mixed)} read on more than one road by screen")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
