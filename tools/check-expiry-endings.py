#!/usr/bin/env python3
"""Every caller that reads a reply by itself lets an expired login end its handling.

  tools/check-expiry-endings.py ROOT

An expired login ("1012", "1023") is told once, by the expired-login handling (net/NetUiHooks.h):
the re-login where a screen can take it over, else the expiry's own words over the window. The
reply then comes to its caller expired, with shouldPrompt() false, and the caller says nothing
more: no prompt, no alert of its own, no offer to send the request again with the lapsed login.
Coordinators, partner-app and bank-app flows, the lottery's hand-offs and web flows read their
replies by themselves as screens do; this check holds each of them to that.

In the client's production sources (the folders of tools/check-request-census.py, but net/, which
owns the handling; of the lottery's, only the replies of its main-API calls: the lottery server has
no login of the service to expire), the check fails on:
  - a call of `wasClaimed()`: an expiry that no screen could take over has been told in its own
    words already, and a caller that goes on past it tells it a second time (ask `isExpired()`);
  - a function or lambda that takes a `Reply<...>` and shows words (a prompt, an alert, a text
    overlay; by itself, or by calling a member function of its file or header whose own body
    shows them, one level deep: `[this](Reply<Bill> r) { giveUp(r.text()); }`) without asking that
    reply `isExpired()` or `shouldPrompt()`, without leaving on `!<reply>.isOk()`, and without
    handing the reply whole to a helper that judges it (a member that takes it is judged where it
    is written).
A place that is none of these faults for a reason of its own is listed below, by file and the
function's first line, with its reason.
"""
import importlib.util
import pathlib
import re
import sys

# Places that may do what the check refuses, each with its reason.
ALLOWED = {
    # Only what follows the reply (the camera's decoding) depends on it; nothing is told.
    ("collect/Scan2DCodeViewController.cpp", "wasClaimed"):
        "the scanner resumes decoding unless the re-login took the screen over; it tells nothing",
    # The account screens' own login for an expiry the request layer's alert did not take.
    ("account/AccountForm.h", "wasClaimed"):
        "an expiry no screen took over was told in its own words by the request layer; the account screen "
        "only brings the login screen beside them (a way to log in) and says nothing more",
    # Consequences that outlive the expiry, told as such, not as the expiry.
    ("movie/CinemaCitiesViewController.cpp", "wasClaimed"):
        "the city chooser presented over the stack offers its way home when no screen could take the "
        "re-login over; the expiry itself is not told again",
    ("movie/SelectSeatViewController.cpp", "wasClaimed"):
        "a seat cancel that fails leaves the seats locked: the user is told that, over the screen they went back to",
    # The lottery server has no login to expire: its operations never answer expired.
    ("bills/TicketRechargeViewController.cpp", "Reply<lottery::TopUpOrder>"):
        "the lottery server's order: no login to expire",
    ("lottery/core/LotteryViewController.cpp", "Reply<LotteryDrawResults>"):
        "the lottery server's draw results: no login to expire",
    # The offer is the client's own words, made whatever the parameter's fate.
    ("pay/SwipeViewController.cpp", "Reply<std::optional<std::string>>"):
        "the large-transfer offer is made with the client's own words whatever the parameter's reply",
    # Only a request that got no usable answer is told; a refusal, an expiry's too, ends in silence.
    ("home/BuyNuvexaViewController.cpp", "Reply<std::vector<Product>>"):
        "the reader shop prompts only a list that was not sent or whose outcome is unknown; any refusal, "
        "an expired login's too, only stops the indicator",
    # Read on the caller's own road (sim/request-roads.txt "own"): no expiry comes back expired.
    ("movie/SelectSeatViewController.cpp", "Reply<std::string>"):
        "the seat page's address is read from the envelope by the screen itself: an expired login is one "
        "more failure, the missing seat page's one alert",
    # Bare bodies (a picture): no envelope, no expiry.
    ("account/RetrievePasswordViewController.cpp", "Reply<std::string>"): "a picture: a bare body",
    ("wallet/FoundPWDViewController.cpp", "Reply<std::string>"): "a picture: a bare body",
}

SHOW = re.compile(r'\b(?:showPrompt|showAlert|showCheckoutAlert|showErrorMessage|alertMessage|alertTitle|'
                  r'alertWithDelegate|showLotteryAlert)\s*\(|AlertView::create\s*\(|HudExt::prompt\s*\(')
TAKES_REPLY = re.compile(r'\(\s*(?:const\s+)?(Reply<(?:[^<>]|<(?:[^<>]|<[^<>]*>)*>)*>)\s*&{0,2}\s*(\w+)\s*[,)]')
WAS_CLAIMED = re.compile(r'\.wasClaimed\s*\(')


def load(name):
    path = pathlib.Path(__file__).resolve().parent / name
    found = importlib.util.spec_from_file_location(name.replace("-", "_").removesuffix(".py"), path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


census = load("check-request-census.py")
roads = load("check-request-roads.py")


def body_after(text, code, at):
    """The braced body that opens after position at (the parameter list's end), or None."""
    i = at
    while i < len(text) and (text[i] != "{" or not code[i]):
        if code[i] and text[i] == ";":
            return None
        i += 1
    if i >= len(text):
        return None
    depth = 0
    for j in range(i, len(text)):
        if not code[j]:
            continue
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return i, j + 1
    return None


def judged(body, name):
    """Whether the body asks the reply what an expiry needs, or hands it whole to a helper."""
    n = re.escape(name)
    if re.search(rf'\b{n}\s*\.\s*(?:isExpired|shouldPrompt)\s*\(', body):
        return True
    if re.search(rf'!\s*{n}\s*\.\s*isOk\s*\(\s*\)\s*\)\s*return\s*;', body):
        return True
    if re.search(rf'if\s*\(\s*!\s*\w+\s*\|\|\s*!\s*{n}\s*\.\s*isOk\s*\(\s*\)\s*\)\s*return\s*;', body):
        return True
    # Leaves on any failure among other reasons to leave: "if (!self || !reply.isOk() || ...) return;".
    for m in re.finditer(rf'if\s*\(([^;{{}}]*!\s*{n}\s*\.\s*isOk\s*\(\s*\)[^;{{}}]*)\)\s*return\s*;', body):
        if "&&" not in m.group(1):
            return True
    # Each kind of outcome taken in turn, the expiry among them.
    if "ReplyKind::Expired" in body:
        return True
    # Handed on whole (an argument of a call), or as the same failure of another type.
    return bool(re.search(rf'[(,]\s*(?:std::move\(\s*)?\*?{n}\b\s*(?:\)|,|\.\s*failureAs\b)', body))


def lottery_main_api(text, at):
    """Whether the lottery's reply read at position at is one of its main-API calls (its account
    operations): the rest of its replies come from the lottery server, which has no login to
    expire (its own login's lapse is a code of its own messages)."""
    start = text.rfind(";", 0, at)
    start = max(start, text.rfind("}", 0, at), text.rfind("{", 0, at))
    return "LotteryAccountOperations::" in text[start:at]


CALL = re.compile(r'(?<![\w:])(?:(?:this|self|\w+)\s*->\s*)?([A-Za-z_]\w*)\s*\(')


def showing_members(path, text, code):
    """The names of the member functions of the file and of its header (the same class's, written
    in either) whose own bodies show words."""
    found = set()
    sources = [(text, code)]
    header = path.with_suffix(".h")
    if header.exists() and header != path:
        sources.append(roads.scan(header.read_text(encoding="utf-8")))
    for source_text, source_code in sources:
        for function in roads.functions_of(source_text, source_code):
            if function.short and SHOW.search(source_text[function.start:function.end]):
                found.add(function.short)
    return found


def shows_words(body, members):
    """Whether the body shows words: by itself, or by calling a member of its class that does (one
    level: the member's own body)."""
    if SHOW.search(body):
        return True
    return any(name in members for name in CALL.findall(body))


def check(root):
    faults = []
    for path in census.production_sources(root):
        where = str(path.relative_to(root))
        if where.startswith("net/"):
            continue
        raw = path.read_text(encoding="utf-8")
        text, code = roads.scan(raw)
        members = showing_members(path, text, code)
        for m in WAS_CLAIMED.finditer(text):
            if not code[m.start()] or (where, "wasClaimed") in ALLOWED:
                continue
            line = text.count("\n", 0, m.start()) + 1
            faults.append(f"{where}:{line}: wasClaimed() lets an expiry no screen took over, told already in its own "
                          f"words, go on to be told again: ask isExpired()")
        for m in TAKES_REPLY.finditer(text):
            if not code[m.start()]:
                continue
            span = body_after(text, code, m.end())
            if not span:
                continue
            body = text[span[0]:span[1]]
            reply_type, name = m.group(1), m.group(2)
            if not shows_words(body, members) or judged(body, name) or (where, reply_type) in ALLOWED:
                continue
            if (where, "wasClaimed") in ALLOWED and WAS_CLAIMED.search(body):
                continue
            if where.startswith("lottery/") and not lottery_main_api(text, m.start()):
                continue
            line = text.count("\n", 0, m.start()) + 1
            faults.append(f"{where}:{line}: a {reply_type} read here shows words without asking {name}.isExpired() "
                          f"or {name}.shouldPrompt(): an expired login would be told again")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} callers that could tell an expired login again")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
