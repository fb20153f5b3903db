#!/usr/bin/env python3
"""Every request the client can send has the shape it goes out in, written from the rules by hand.

  tools/check-request-shapes.py ROOT

The table standin/request-shapes.txt gives, for each request of the census (the requests of
sim/road-requests.txt and of sim/requests-unwalked.txt), its verb, its address and the names of its
fields in order (see the file's head for the form); the main API's stand-in refuses a request sent
otherwise. The check fails on:
  - a line that is not of the table's form (verb, address, fields, the rule it comes from), or that
    names a key twice;
  - a line for a request the census lacks, or for a screen that is no class of the client;
  - a verb that does not fit the server: a lottery message is "MSG", any other request an HTTP verb;
  - a request of the census with no line: no line for the method and none for some screen that
    sends it (a request no road sends needs its method's line).
  - a business's line ("<method>@<busid>", or a screen's "<screen> <method>@<busid>") whose request
    names no "busid" field.
  - an unread line of a transaction's method (one with a business's line): the stand-in reads each
    business by its own lines and refuses one without, so such a line would say what is not so.
Lines not yet read from the rules ("<key>: unread") are counted and named in the output; the
stand-in judges nothing by them.
"""
import importlib.util
import pathlib
import re
import sys

TABLE_FILE = "standin/request-shapes.txt"
VERBS = ("GET", "POST", "PUT", "DELETE", "MSG")

LINE = re.compile(r'^(?P<key>\S+(?: \S+)?): (?P<verb>[A-Z]+) (?P<address>\S+)(?P<fields>(?: \S+)*?)'
                  r'(?: — kept: (?P<kept>[^—]+?))? — by "(?P<title>[^"]+)": "(?P<quote>.+)"$')
UNREAD = re.compile(r'^(?P<key>\S+(?: \S+)?): unread$')
NAME = r'[A-Za-z_][\w.\-]*'
FIELD = re.compile(rf'^(?:{NAME}|\[{NAME}\]|\.\.\.|body:(?:json|raw|multipart))$')
QUERY_NAME = rf'(?:{NAME}|\[{NAME}\]|\.\.\.)'
BUSINESS_MARK = "@"
ADDRESS = re.compile(rf'^[^?\s]+(?:\?{QUERY_NAME}(?:&{QUERY_NAME})*)?$')


def load_roads_check():
    path = pathlib.Path(__file__).resolve().parent / "check-request-roads.py"
    found = importlib.util.spec_from_file_location("request_roads", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


roads = load_roads_check()


def request_of(key):
    """The request a key names: its last word without the business ("commitTransaction@M20013")."""
    return key.split(" ")[-1].split(BUSINESS_MARK)[0]


def read_table(root, faults):
    """({key: line number}, {key: line number} of the unread ones)"""
    table, unread = {}, {}
    path = root / TABLE_FILE
    if not path.exists():
        faults.append(f"{TABLE_FILE}: missing")
        return table, unread
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        where = f"{TABLE_FILE}:{number}"
        m = UNREAD.match(line)
        if m:
            key = m.group("key")
            if key in table or key in unread:
                faults.append(f"{where}: {key} has a line already")
                continue
            unread[key] = number
            continue
        m = LINE.match(line)
        if not m:
            faults.append(f'{where}: not "<key>: <verb> <address> <fields> — by "<rule title>": '
                          f'"<its line, quoted>"": {line}')
            continue
        key, verb, address = m.group("key"), m.group("verb"), m.group("address")
        fields = m.group("fields").split()
        if verb not in VERBS:
            faults.append(f'{where}: {key}: verb "{verb}" is none of {", ".join(VERBS)}')
            continue
        if not ADDRESS.match(address):
            faults.append(f'{where}: {key}: address "{address}" is not "<path>[?<name>&<name>...]"')
            continue
        bad = [f for f in fields if not FIELD.match(f)]
        if bad:
            faults.append(f'{where}: {key}: field "{bad[0]}" is not a name, "[name]", "..." or a body:<kind>')
            continue
        request = request_of(key)
        if BUSINESS_MARK in key.split()[-1] and "busid" not in re.split(r"[?&\s\[\]]", address + m.group("fields")):
            faults.append(f'{where}: {key}: a business\'s line whose request names no "busid"')
            continue
        kind = roads.kind_of(request)
        if (verb == "MSG") != (kind == "lottery" and request.startswith("lottery:")):
            faults.append(f'{where}: {key}: verb "{verb}" does not fit a {kind} request')
            continue
        if key in table or key in unread:
            faults.append(f"{where}: {key} has a line already")
            continue
        table[key] = number
    return table, unread


def check(root):
    faults = []
    table, unread = read_table(root, faults)
    sent = roads.walked_screens(root)
    census = set(sent) | roads.unwalked_requests(root)
    classes = roads.census_check.screen_classes(root)
    keys = {f"{key.split(' ')[0]} {request_of(key)}" if " " in key else request_of(key)
            for key in set(table) | set(unread)}
    by_business = {request_of(key) for key in table if BUSINESS_MARK in key.split(" ")[-1]}
    for key in sorted(unread):
        if BUSINESS_MARK not in key and request_of(key) in by_business:
            faults.append(f"{TABLE_FILE}:{unread[key]}: {key}: unread, but its businesses are each read by a line"
                          " of their own, and one without is refused")
    for key in sorted(set(table) | set(unread)):
        number = table.get(key, unread.get(key))
        words = key.split(" ")
        request = request_of(key)
        screen = words[0] if len(words) == 2 else None
        if request not in census:
            faults.append(f"{TABLE_FILE}:{number}: {key}: no request of the census")
        if screen and screen != "(none)" and screen not in classes:
            faults.append(f"{TABLE_FILE}:{number}: {key}: {screen} is no class of the client")
    for request in sorted(census):
        if request in keys:
            continue
        screens = sorted(s for s in sent.get(request, ()) if f"{s} {request}" not in keys)
        if request not in sent:
            faults.append(f"{request}: no line in {TABLE_FILE}")
        elif screens:
            faults.append(f"{request}: no line in {TABLE_FILE} for the method, nor for "
                          + ", ".join(screens))
    return faults, table, unread


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults, table, unread = check(root)
    for fault in faults:
        print(f"fails: {fault}")
    print(f"{len(table)} lines of shapes, {len(unread)} not yet read from the rules"
          + (": " + ", ".join(sorted(unread)) if unread else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
