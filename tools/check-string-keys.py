#!/usr/bin/env python3
"""Every text key the client looks up (`localized(...)`) in production code is in the bundled string
table, so that no screen shows a raw key. Usage: check-string-keys.py <checkout>

A key is seen where it is written as a literal in the lookup (`localized("Key")`, `localized(a ?
"A" : "B")`) and where it reaches the lookup through a name:
  - a constant or table of that name (`kCaptions[row]` with `kCaptions[] = {"Name", ...}`,
    `Class::kTitle` with `kTitle = "..."`), or a variable given literals (`refusal = "Error_X"`);
  - a field of that name (`row.title`, `kind->titleKey`) given literals (`.title = "..."`);
  - a parameter of the function around the lookup: the literals its callers pass in that place
    (`button(frame, "Pay_Later", ...)` where `button(Rect, const char* key, ...)` looks `key` up),
    followed through functions that hand the parameter on to another such function.
Names are looked for in the lookup's file and its header or source of the same name."""
import json
import os
import re
import sys

SKIP_DIRS = {"build", ".git", "testing", "standin", "fuzz", "bench"}
LOOKUP = re.compile(r"\blocalized\s*\(")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
IDENT = r"[A-Za-z_]\w*"
# Words before a parenthesis that are no function of ours.
NOT_FUNCTIONS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "static_cast", "decltype"}


def production_sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        for name in files:
            if name.endswith((".cpp", ".h")) and not name.endswith("Test.cpp"):
                yield os.path.join(folder, name)


COMMENT_OR_LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def without_comments(text):
    """The text with its comments blanked (line breaks kept), string and character literals intact."""
    def keep(m):
        token = m.group(0)
        return "\n" * token.count("\n") if token.startswith("/") else token
    return COMMENT_OR_LITERAL.sub(keep, text)


def block_starts(text):
    """The positions of the braces that open blocks, each with the position of its closing brace
    (literals left out)."""
    blanked = LITERAL.sub(lambda m: " " * len(m.group(0)), text)
    pairs, stack = [], []
    for m in re.finditer(r"[{}]", blanked):
        if m.group(0) == "{":
            stack.append(m.start())
        elif stack:
            pairs.append((stack.pop(), m.start()))
    return sorted(pairs)


def closing(text, start, open_="(", close=")"):
    """The index of the bracket closing the one before start (skipping literals)."""
    depth = 1
    i = start
    while i < len(text):
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c == open_:
            depth += 1
        elif c == close:
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(text)


def split_arguments(args):
    """The top-level arguments of a call's argument text."""
    parts, depth, current, i = [], 0, [], 0
    while i < len(args):
        c = args[i]
        if c == '"':
            m = LITERAL.match(args, i)
            end = m.end() if m else i + 1
            current.append(args[i:end])
            i = end
            continue
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    parts.append("".join(current))
    return [p.strip() for p in parts]


def unescaped(literal):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), literal)


def top_level(expr, wanted):
    """The index of the first character of wanted at the expression's top level ("::" is no ":")."""
    depth, i = 0, 0
    while i < len(expr):
        c = expr[i]
        if c == '"':
            m = LITERAL.match(expr, i)
            i = m.end() if m else i + 1
            continue
        if expr.startswith("::", i):
            i += 2
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c == wanted:
            return i
        i += 1
    return -1


def pure_literals(expr):
    """The texts an expression made of literals can have: "A", "A" "B" (one text), c ? "A" : "B";
    None when anything else goes into it."""
    expr = expr.strip()
    while expr.startswith("(") and closing(expr, 1) == len(expr) - 1:
        expr = expr[1:-1].strip()
    question = top_level(expr, "?")
    if question >= 0:
        rest = expr[question + 1:]
        # The colon that pairs with this question mark.
        depth, i = 0, 0
        while True:
            colon = top_level(rest[i:], ":")
            inner = top_level(rest[i:], "?")
            if colon < 0:
                return None
            if 0 <= inner < colon:
                depth += 1
                i += inner + 1
                continue
            if depth:
                depth -= 1
                i += colon + 1
                continue
            colon += i
            break
        a, b = pure_literals(rest[:colon]), pure_literals(rest[colon + 1:])
        return None if a is None or b is None else a + b
    if re.fullmatch(r'(?:\s*"(?:[^"\\\n]|\\.)*")+\s*', expr):
        return ["".join(unescaped(m.group(1)) for m in LITERAL.finditer(expr))]
    return None


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = {}
        self.blocks = {}
        for path in production_sources(root):
            with open(path, encoding="utf-8", errors="replace") as f:
                self.files[path] = without_comments(f.read())

    def line_of(self, path, at):
        return self.files[path].count("\n", 0, at) + 1

    def neighbours(self, path):
        """The file and its header or source of the same name."""
        stem = os.path.splitext(path)[0]
        return [p for p in (stem + ".h", stem + ".cpp") if p in self.files] or [path]

    def files_of_class(self, name):
        return [p for p in self.files if os.path.splitext(os.path.basename(p))[0] == name]

    def enclosing_function(self, path, at):
        """(name, class or None, parameter list) of the function whose body holds position at, if any;
        a lambda's body is looked through unless the lambda is kept under a name."""
        if path not in self.blocks:
            self.blocks[path] = block_starts(self.files[path])
        text = self.files[path]
        around = sorted((start for start, end in self.blocks[path] if start < at < end), reverse=True)
        for i in around:
            head = text[max(0, i - 600):i]
            named = re.search(r"(" + IDENT + r")\s*=\s*\[[^\]]*\]\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?$", head)
            if named:
                # A lambda kept under a name is called by that name.
                return named.group(1), None, split_arguments(named.group(2))
            m = re.search(r"(?:(" + IDENT + r")::)?(" + IDENT + r")\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?(?::[^{;]*)?$", head)
            if m and m.group(2) not in NOT_FUNCTIONS:
                # A lambda's body: keep looking outwards.
                if not re.search(r"\]\s*\([^()]*\)\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?$", head):
                    return m.group(2), m.group(1), split_arguments(m.group(3))
        return None


def parameter_name(declaration):
    m = re.search(r"(" + IDENT + r")\s*(?:=[^,]*)?$", declaration)
    return m.group(1) if m else None


class Finder:
    def __init__(self, tree):
        self.tree = tree
        self.keys = {}       # key -> first "file:line" that looks it up
        self.followed = set()

    def add(self, key, where):
        self.keys.setdefault(key, where)

    def run(self):
        for path, text in self.tree.files.items():
            for m in LOOKUP.finditer(text):
                start = m.end()
                end = closing(text, start)
                where = f"{os.path.relpath(path, self.tree.root)}:{self.tree.line_of(path, m.start())}"
                # The lookup's own definition takes any key.
                if re.search(r"std::string\s+(?:\w+::)*localized\s*\($", text[:start]) or \
                        re.search(r"static\s+std::string\s+localized\s*\($", text[:start]):
                    continue
                self.expression(path, m.start(), text[start:end], where, 0)
        return self.keys

    def expression(self, path, at, expr, where, depth):
        found = pure_literals(expr)
        for key in found or []:
            self.add(key, where)
        # A key made up at run time ("《" + title + "》") is not followed.
        if found is not None or '"' in expr or depth > 4:
            return
        # c ? kDone : kEdit: each branch.
        question = top_level(expr, "?")
        if question >= 0:
            colon = top_level(expr[question + 1:], ":")
            if colon >= 0:
                self.expression(path, at, expr[question + 1:question + 1 + colon], where, depth + 1)
                self.expression(path, at, expr[question + 2 + colon:], where, depth + 1)
            return
        expr = expr.strip().lstrip("*&")
        # The name the value comes from: the last name before an index, a call's parentheses or the end.
        m = re.match(r"\s*(?:\w+::)*(?:[\w.\->()\[\]]*?(?:\.|->))?(" + IDENT + r")\s*(?:\(\s*\))?\s*(?:\[[^\]]*\])?\s*$", expr)
        if not m:
            return
        name = m.group(1)
        member = bool(re.search(r"(?:\.|->)\s*" + name + r"\b", expr))
        qualified = re.search(r"(\w+)::" + name + r"\b", expr)
        places = self.tree.neighbours(path)
        if qualified:
            places = places + self.tree.files_of_class(qualified.group(1))
        for place in places:
            self.definitions(place, name, member, where)
        if not member and not qualified:
            self.parameter(path, at, name, where, depth)

    def definitions(self, path, name, member, where):
        text = self.tree.files[path]
        prefix = r"\." if member else r"(?<![\w.>])"
        # name[] = {"A", "B"}, name{"A"}, name = "A", name = c ? "A" : "B", .name = "A" (a field).
        for m in re.finditer(prefix + name + r"\s*(?:\[[^\]]*\]\s*)*(=\s*\{|\{|=(?!=))", text):
            if m.group(1).endswith("{"):
                values = split_arguments(text[m.end():closing(text, m.end(), "{", "}")])
            else:
                stop = re.compile(r"[;,}]" if member else r";")
                s = stop.search(text, m.end())
                values = [text[m.end():s.start() if s else len(text)]]
            for value in values:
                for key in pure_literals(value) or []:
                    self.add(key, where)

    def parameter(self, path, at, name, where, depth):
        around = self.tree.enclosing_function(path, at)
        if not around:
            return
        function, owner, params = around
        names = [parameter_name(p) for p in params]
        if name not in names:
            return
        index = names.index(name)
        if (path, function, index) in self.followed:
            return
        self.followed.add((path, function, index))
        # Calls in the function's own files; a class's function also where it is called by its class.
        own = self.tree.neighbours(path)
        calls = [(p, re.compile(r"(?<![\w.>:])" + function + r"\s*\(")) for p in own]
        if owner:
            qualified = re.compile(r"\b" + owner + r"::" + function + r"\s*\(")
            written = owner + "::" + function
            calls += [(p, qualified) for p, text in self.tree.files.items() if written in text and p not in own]
        for caller, pattern in calls:
            text = self.tree.files[caller]
            for m in pattern.finditer(text):
                args = split_arguments(text[m.end():closing(text, m.end())])
                if index >= len(args) or not args[index] or parameter_name(args[index]) != args[index] and \
                        re.match(r"(?:const\s+)?[\w:<>]+[\s*&]+" + IDENT + r"$", args[index]):
                    continue  # a declaration's parameter, not an argument
                if re.match(r"(?:const\s+)?[\w:<>]+[\s*&]+" + IDENT + r"(?:\s*=.*)?$", args[index]):
                    continue
                self.expression(caller, m.start(), args[index], where, depth + 1)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(root, "resources", "zh-Hans.strings.json"), encoding="utf-8") as f:
        table = json.load(f)
    keys = Finder(Tree(root)).run()
    missing = {key: where for key, where in keys.items() if key and key not in table}
    for key, where in sorted(missing.items()):
        print(f"missing string key {key!r} (looked up at {where})")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
