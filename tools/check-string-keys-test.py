#!/usr/bin/env python3
"""Checks the string-key check: a small tree whose keys reach the lookup literally, through a table,
a variable, a parameter of a helper (a lambda's too), a field and a ternary; the missing ones are
found, the known ones, comments and keys made up at run time are not reported."""
import json
import os
import runpy
import sys
import tempfile

check = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-string-keys.py"))

SOURCE = r'''
namespace {
constexpr const char* kCaptions[] = {"Known", "TableKey"};
struct Row { const char* title; };
constexpr Row kRows[] = {{.title = "FieldKey"}};
std::string L(std::string_view key) { return Strings::localized(key); }
}  // namespace

void Screen::row(int i) { label(Strings::localized(kCaptions[i])); label(Strings::localized(kRows[i].title)); }
void Screen::save(bool ok) {
  const char* refusal = nullptr;
  if (!ok) refusal = "VariableKey";
  say(Strings::localized(refusal));
}
void Screen::buttons() {
  auto button = [&](Rect frame, const char* key, void (Screen::*action)()) { b->setTitle(Strings::localized(key)); };
  button(Rect{1, 2, 3, 4}, "ParameterKey", &Screen::save);
  say(L("HelperKey"));
  say(L(editing ? kDone : kEdit));
}
std::string Screen::text(bool a) { return Strings::localized(a ? "Known" : "TernaryKey"); }
// localized("CommentKey") in a comment looks nothing up.
std::string Screen::title(const std::string& t) { return Strings::localized("《" + t + "》"); }
'''
HEADER = 'constexpr const char* kDone = "Known";\nconstexpr const char* kEdit = "ConstantKey";\n'
EXPECTED = {"TableKey", "FieldKey", "VariableKey", "ParameterKey", "HelperKey", "ConstantKey", "TernaryKey"}


def main():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "resources"))
        os.makedirs(os.path.join(root, "app"))
        with open(os.path.join(root, "resources", "zh-Hans.strings.json"), "w", encoding="utf-8") as f:
            json.dump({"Known": "已知"}, f)
        with open(os.path.join(root, "app", "Screen.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE)
        with open(os.path.join(root, "app", "Screen.h"), "w", encoding="utf-8") as f:
            f.write(HEADER)
        keys = check["Finder"](check["Tree"](root)).run()
    missing = {key for key in keys if key != "Known"}
    if missing != EXPECTED:
        print(f"found {sorted(missing)}, expected {sorted(EXPECTED)}")
        return 1
    print("the check finds every missing key of the sample tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
