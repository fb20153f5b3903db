"""What the check scripts' self-tests share: a small tree of files written into a folder, a check
run on it, and the verdicts of the cases gathered so that every failing case is printed, not only
the first."""
import pathlib
import subprocess
import sys


def write_file(root, name, text):
    """Writes TEXT at NAME, relative to ROOT, making the folders it needs."""
    path = pathlib.Path(root) / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def write_tree(root, files):
    """Writes each path of FILES with its text."""
    for name, text in files.items():
        write_file(root, name, text)


def run_check(check, tree, *args):
    """Runs the check script CHECK on TREE: its exit code and all it printed."""
    done = subprocess.run([sys.executable, str(check), str(tree), *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class Verdicts:
    def __init__(self):
        self.failures = []

    def expect(self, what, result, code, *words):
        """RESULT, a check's (exit code, output), must be CODE with each of WORDS in the output."""
        returned, out = result
        if returned != code or any(w not in out for w in words):
            self.failures.append(f"{what}: exit {returned}, wanted {code} with {words}:\n{out}")

    def fail(self, text):
        self.failures.append(text)

    def exit_code(self):
        for failure in self.failures:
            print(failure)
        return 1 if self.failures else 0
