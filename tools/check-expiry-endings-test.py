#!/usr/bin/env python3
"""tools/check-expiry-endings.py on a small tree: each kind of caller that would tell an expired
login again fails it, by name, and the callers that let the expiry end their handling pass."""
import pathlib
import sys
import tempfile

from checktree import Verdicts, run_check, write_tree

CHECK = pathlib.Path(__file__).resolve().parent / "check-expiry-endings.py"

GOOD = {
    # Asks whether it expired before it says anything.
    "pay/Checkout.cpp": 'void Checkout::bill() {\n'
                        '  Ops::createBill([weak](Reply<Bill> answer) {\n'
                        '    if (answer.isExpired()) return;\n'
                        '    if (!answer.isOk()) return showCheckoutAlert(answer.text(), "Retry");\n'
                        '  });\n}\n',
    # Says only what shouldPrompt lets it.
    "home/List.cpp": 'void List::load() {\n'
                     '  Ops::list([this](Reply<Json> reply) {\n'
                     '    if (reply.shouldPrompt()) showPrompt(reply.text());\n'
                     '  });\n}\n',
    # Hands the reply whole to a helper that judges it.
    "bills/Picker.cpp": 'void Picker::load() {\n'
                        '  Ops::list([this](Reply<Json> reply) {\n'
                        '    if (auto prompt = listPrompt(reply)) return showPrompt(*prompt);\n'
                        '  });\n}\n',
    # The lottery server's replies: no login of the service to expire.
    "lottery/core/Hall.cpp": 'void Hall::load() {\n'
                             '  LotteryOperations::periods([this](Reply<LotteryPeriods> reply) {\n'
                             '    if (!reply.isOk()) showLotteryAlert(reply.text());\n'
                             '  });\n}\n',
    # A class whose member, written in its header, alerts: asked by no reply here.
    "pay/Bank.h": 'class Bank {\n void tell(const std::string& words) { HudExt::prompt(words); }\n};\n',
    # Leaves on any failure among other reasons to leave.
    "client/Upgrade.cpp": 'void Upgrade::ask() {\n'
                          '  Ops::versions([this](Reply<Json> reply) {\n'
                          '    if (!self || !reply.isOk() || reply.data().empty()) return;\n'
                          '    showAlert(reply.data().dump());\n'
                          '  });\n}\n',
    # A comment names nothing: .wasClaimed()
    "net/Note.cpp": 'void Note::f(const Reply<Json>& reply) { if (reply.wasClaimed()) return; }\n',
}


def run(tree):
    return run_check(CHECK, tree)


def main():
    verdicts = Verdicts()
    expect = verdicts.expect

    with tempfile.TemporaryDirectory() as temp:
        tree = pathlib.Path(temp)
        write_tree(tree, GOOD)
        expect("callers that let an expiry end their handling", run(tree), 0, "0 callers")

        faults = [
            ("a guard on a claimed expiry only", "pay/Checkout.cpp",
             GOOD["pay/Checkout.cpp"].replace("answer.isExpired()", "answer.wasClaimed()"),
             "pay/Checkout.cpp:3: wasClaimed()"),
            ("words shown with no question asked", "home/List.cpp",
             GOOD["home/List.cpp"].replace("if (reply.shouldPrompt()) ", ""),
             "home/List.cpp:2: a Reply<Json> read here shows words"),
            ("an alert offering to retry whatever failed", "pay/Checkout.cpp",
             GOOD["pay/Checkout.cpp"].replace("    if (answer.isExpired()) return;\n", ""),
             "pay/Checkout.cpp:2: a Reply<Bill> read here shows words"),
            ("a member function that takes the reply", "transfer/Form.cpp",
             'void Form::fixBank(const Reply<std::vector<Bank>>& reply) {\n'
             '  HudExt::prompt(reply.text());\n}\n',
             "transfer/Form.cpp:1: a Reply<std::vector<Bank>> read here shows words"),
            ("a reply's words handed to a member of the class that alerts", "pay/Partner.cpp",
             'void Partner::giveUp(const std::string& words) {\n'
             '  AlertView::create("", words, "确定")->show();\n}\n'
             'void Partner::verify() {\n'
             '  Ops::verify([this](Reply<Json> answer) {\n'
             '    if (!answer.isRefused()) return;\n'
             '    giveUp(answer.text());\n'
             '  });\n}\n',
             "pay/Partner.cpp:5: a Reply<Json> read here shows words"),
            ("the same, the member written in the header", "pay/Bank.cpp",
             'void Bank::verify() {\n'
             '  Ops::verify([this](Reply<Json> answer) {\n'
             '    if (answer.isOk()) return;\n'
             '    this->tell(answer.text());\n'
             '  });\n}\n',
             "pay/Bank.cpp:2: a Reply<Json> read here shows words"),
            ("the lottery's main-API call", "lottery/core/Notice.cpp",
             'void Notice::load() {\n'
             '  LotteryAccountOperations::notice("x", [this](Reply<Json> reply) {\n'
             '    if (!reply.isOk()) showLotteryAlert(reply.text());\n'
             '  });\n}\n',
             "lottery/core/Notice.cpp:2: a Reply<Json> read here shows words"),
        ]
        for what, name, text, words in faults:
            path = tree / name
            before = path.read_text(encoding="utf-8") if path.exists() else None
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            expect(what, run(tree), 1, words)
            if before is None:
                path.unlink()
            else:
                path.write_text(before, encoding="utf-8")
    return verdicts.exit_code()


if __name__ == "__main__":
    sys.exit(main())
