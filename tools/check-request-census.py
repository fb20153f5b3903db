#!/usr/bin/env python3
"""Every request a user's tap can send is refused by some walk of the explorer.

  tools/check-request-census.py ROOT

The census: the requests the client's code can send, found in its production sources (every
folder of the client, not the stand-ins, the simulator nor the tools; no test and no test helper):
  - a main-API method: a text of the code whose first path segment the main-API stand-in answers
    (standin/mainapi: `addRoute("...")`), or the first text given to a request's builder
    (`MainApiRequest::get("...")`, `postForm`, `putForm`, `deleteForm`) outside the mall's files;
  - a mall call ("mall:<call>"): a text of the mall's files (mall/) that the mall stand-in answers
    (standin/mall and standin/MallStandin.cpp: `addRoute("...")`, `routes["..."]`, `name == "..."`);
  - a lottery message ("lottery:<code>"): a code of lottery/core/LotteryCatalogue.h that the code
    names outside the catalogue (`LotteryCatalogue::kLogin`);
  - a page of the lottery's older interface ("lottery-older:<page>"): a path "/.../<page>.ashx" of
    the code.

Each one is either sent by a road's learning walk (a line of sim/road-requests.txt names it, at
any screen), so that its (request, way) pairs are refused on the roads' seeds, or listed in
sim/requests-unwalked.txt with the reason no road sends it. The check fails, naming the request and
the files that send it, on a request of the census that is neither; and on a line of the reasons
file for a request the census lacks (sent no more), one a road sends already (the reason is
untrue), or a reason that is none of the forms the file's head gives, or names a screen the file
cannot stand by (see the file's head).
"""
import pathlib
import re
import sys

# The client's own folders (tools/check-layering.py's modules, and the client shell).
CLIENT = ["core", "net", "app", "home", "account", "bills", "transfer", "repay", "wallet", "collect", "records",
          "mall", "movie", "lottery", "traffic", "pay", "reader", "client"]
REASONS_FILE = "sim/requests-unwalked.txt"
LIST_FILE = "sim/road-requests.txt"
UNREACHED_FILE = "sim/explorer-unreached.txt"

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
BUILDER = re.compile(r'MainApiRequest::(?:get|postForm|putForm|deleteForm|post|put)\(\s*(?:std::string\()?"([^"]*)"')
OLDER_PAGE = re.compile(r'"/[A-Za-z]+/([A-Za-z]+)\.ashx"')
CATALOGUE_CODE = re.compile(r'static constexpr int (k[A-Za-z]+) = (\d+);')
CATALOGUE_USE = re.compile(r'LotteryCatalogue::(k[A-Za-z]+)')
METHOD = re.compile(r'^[A-Za-z][A-Za-z0-9]*$')


def production_sources(root):
    for folder in CLIENT:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or "testing" in path.parts:
                continue
            if path.stem.endswith("Test") or path.stem.endswith("Tests"):
                continue
            yield path


def code_of(path):
    """The file without its comment lines: a comment's example sends nothing."""
    lines = path.read_text(encoding="utf-8").splitlines()
    return "\n".join("" if line.lstrip().startswith("//") else line for line in lines)


def first_segment(text):
    head = text.lstrip("/").split("/")[0].split("?")[0]
    return head if METHOD.match(head) else None


def main_api_routes(root):
    names = set()
    for path in sorted((root / "standin/mainapi").glob("*.cpp")) + [root / "standin/MainApiStandin.cpp"]:
        for m in re.finditer(r'addRoute\(\s*"([^"]+)"', path.read_text(encoding="utf-8")):
            if head := first_segment(m.group(1)):
                names.add(head)
    return names


def mall_calls(root):
    names = set()
    paths = sorted((root / "standin/mall").glob("*.cpp")) + [root / "standin/MallStandin.cpp"]
    for path in paths:
        text = path.read_text(encoding="utf-8")
        for pattern in (r'addRoute\(\s*"([^"]+)"', r'routes\["([^"]+)"\]'):
            names.update(m.group(1) for m in re.finditer(pattern, text))
        # The descriptions, answered by the call's name before the routes.
        for line in text.splitlines():
            if "return describe(" in line:
                names.update(re.findall(r'name == "([^"]+)"', line))
    return names


def census(root):
    """{request: set of files that can send it}"""
    routes = main_api_routes(root)
    mall = mall_calls(root)
    catalogue = root / "lottery/core/LotteryCatalogue.h"
    codes = dict(CATALOGUE_CODE.findall(catalogue.read_text(encoding="utf-8")))
    found = {}

    def note(request, path):
        found.setdefault(request, set()).add(str(path.relative_to(root)))

    for path in production_sources(root):
        if path.name.startswith("LotteryCatalogue."):
            continue
        text = code_of(path)
        in_mall = path.relative_to(root).parts[0] == "mall"
        for m in LITERAL.finditer(text):
            head = first_segment(m.group(1))
            if head is None:
                continue
            if head in routes:
                note(head, path)
            if in_mall and head in mall:
                note("mall:" + head, path)
        if not in_mall:
            for m in BUILDER.finditer(text):
                end = text.find("\n}", m.end())
                if ".atBase(" in text[m.start():end if end >= 0 else len(text)]:
                    continue  # a request its function sends to another server (a partner's), built alike
                if head := first_segment(m.group(1)):
                    note(head, path)
        for m in OLDER_PAGE.finditer(text):
            note("lottery-older:" + m.group(1), path)
        for m in CATALOGUE_USE.finditer(text):
            if m.group(1) in codes:
                note("lottery:" + codes[m.group(1)], path)
    return found


def listed_requests(root):
    """The requests sim/road-requests.txt lists, at any screen: {request: first road}"""
    listed = {}
    road = None
    for line in (root / LIST_FILE).read_text(encoding="utf-8").splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "road":
            road = words[1]
        elif words[0] != "completes" and len(words) >= 2:
            listed.setdefault(words[1], road)
    return listed


def closed_screens(root):
    closed = set()
    for line in (root / UNREACHED_FILE).read_text(encoding="utf-8").splitlines():
        if line.startswith("#") or ":" not in line:
            continue
        screen, reason = line.split(":", 1)
        if reason.strip().startswith("closed"):
            closed.add(screen.strip())
    return closed


def screen_classes(root):
    names = set()
    for path in production_sources(root):
        if path.suffix == ".h":
            names.update(re.findall(r'^class (\w+)', path.read_text(encoding="utf-8"), re.M))
    return names


def read_reasons(root, faults):
    reasons = {}
    path = root / REASONS_FILE
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        key, sep, reason = line.partition(": ")
        if not sep or not reason.strip():
            faults.append(f"{REASONS_FILE}:{number}: not \"<request>: <reason>\": {line}")
            continue
        if key in reasons:
            faults.append(f"{REASONS_FILE}:{number}: {key} is listed twice")
        reasons[key] = (number, reason)
    return reasons


# The forms of a reason. Each names what the check stands by.
#   closed <Screen>: ...   only that screen sends it, and nothing a user does opens it
#                          (sim/explorer-unreached.txt closes it)
#   unsent <Class::function>: ...  only that function builds it, and no production code calls it
#                          (the qualified name stands once in the client's sources: its definition)
#   own: ...               the client sends it on its own, never at a tap (a log, a token, a count)
#   unwalked: ...          a user's tap sends it, and no road goes there yet: a road to add
REASON = re.compile(r'^(?:closed (\w+)|unsent (\w+::\w+)|own|unwalked): \S')


def check(root):
    faults = []
    sent = census(root)
    listed = listed_requests(root)
    reasons = read_reasons(root, faults)
    closed = closed_screens(root)
    classes = screen_classes(root)
    for request in sorted(sent):
        if request not in listed and request not in reasons:
            files = ", ".join(sorted(sent[request]))
            faults.append(f"{request} ({files}): no road of sim/explorer-roads sends it ({LIST_FILE}) and "
                          f"{REASONS_FILE} gives no reason")
    for request, (number, reason) in sorted(reasons.items()):
        where = f"{REASONS_FILE}:{number}: {request}"
        if request not in sent:
            faults.append(f"{where}: the client's code sends it no more")
        elif request in listed:
            faults.append(f"{where}: road {listed[request]} sends it ({LIST_FILE}): its line is untrue")
        m = REASON.match(reason)
        if not m:
            faults.append(f"{where}: a reason begins \"closed <screen>: \", \"unsent <Class::function>: \", "
                          f"\"own: \" or \"unwalked: \"")
        elif m.group(2):
            uses = sum(code_of(path).count(m.group(2) + "(") for path in production_sources(root))
            if uses != 1:
                faults.append(f"{where}: {m.group(2)} stands {uses} times in the client's sources: it is called")
        elif m.group(1):
            screen = m.group(1)
            if screen not in classes:
                faults.append(f"{where}: {screen} is no class of the client")
            elif screen not in closed:
                faults.append(f"{where}: {screen} is not closed in {UNREACHED_FILE}: a user may send it there")
    return sent, reasons, faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    sent, reasons, faults = check(root)
    for fault in faults:
        print(fault)
    unwalked = sorted(k for k, (_, r) in reasons.items() if r.startswith("unwalked:"))
    print(f"{len(sent)} requests the client can send; {len(sent) - len(reasons)} on a road, "
          f"{len(reasons)} listed ({len(unwalked)} of them still to be walked)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
