#!/usr/bin/env python3
"""Checks the ThreadSanitizer gate's filter: a report whose racing access runs through a file of the
tree fails it whichever form the path has; a report wholly inside the system's libraries, or that
meets the tree only where a thread was started or a block allocated, is ignored."""
import os
import subprocess
import sys
import tempfile

FILTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tsan-filter.py")

TREE = ["standin/mainapi/RecordsRoutes.cpp", "records/ManageReminderTest.cpp", "net/Http.cpp"]


def report(access, origin="    #0 pthread_create ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:1022 (libtsan.so.2+0x5e686)"):
    return f"""==================
WARNING: ThreadSanitizer: data race (pid=4242)
  Write of size 8 at 0x7b2800001348 by thread T19 (mutexes: write M1717):
    #0 std::vector<int>::push_back(int const&) /usr/include/c++/12/bits/stl_vector.h:1287 (x_tests+0x4349d9)
{access}
    #9 httplib::Server::dispatch_request(httplib::Request&, httplib::Response&) <null> (libcpp-httplib.so.0.11+0x3c9b6)
    #10 <null> <null> (libstdc++.so.6+0xd44a2)

  Previous read of size 8 at 0x7b2800001348 by main thread:
    #0 std::vector<int>::size() const /usr/include/c++/12/bits/stl_vector.h:988 (x_tests+0x1f2714)
    #1 httplib::ThreadPool::worker::operator()() <null> (libcpp-httplib.so.0.11+0x1234)

  Location is heap block of size 160 at 0x7b28000012c0 allocated by main thread:
    #0 operator new(unsigned long) ../../../../src/libsanitizer/tsan/tsan_new_delete.cpp:64 (libtsan.so.2+0x87323)
    #1 standin::MainApiStandin::featureSlot() ../../standin/MainApiStandin.cpp:460 (x_tests+0x334989)

  Thread T19 (tid=11003, running) created by thread T17 at:
{origin}

SUMMARY: ThreadSanitizer: data race /usr/include/c++/12/bits/stl_vector.h:1287 in std::vector<int>::push_back(int const&)
==================
"""


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "src")
        for rel in TREE:
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            open(os.path.join(root, rel), "w").close()
        own = "    #2 operator() {} (x_tests+0x4349d9)"
        cases = {
            # name: (frame path of the racing access, fails the gate)
            "absolute under the root": (os.path.join(root, "standin/mainapi/RecordsRoutes.cpp:153"), True),
            "relative to the build folder": ("../../standin/mainapi/RecordsRoutes.cpp:153", True),
            "relative to the root": ("records/ManageReminderTest.cpp:37:12", True),
            "another checkout of the tree": ("/work/elsewhere/net/Http.cpp:88", True),
            "build folder inside the root": (os.path.join(root, "build/tsan/../../net/Http.cpp:5"), True),
            "a system header": ("/usr/include/c++/12/bits/std_function.h:591", False),
            "the sanitizer's own sources": ("../../../../src/libsanitizer/tsan/tsan_rtl.cpp:10", False),
            "a file name the tree has, alone": ("/usr/include/Http.cpp:3", False),
        }
        for name, (path, fails) in cases.items():
            text = report(own.format(path))
            with open(os.path.join(tmp, "x_tests.1"), "w") as f:
                f.write(text)
            rc = subprocess.run([sys.executable, FILTER, root, os.path.join(tmp, "x_tests.1")],
                                capture_output=True, text=True).returncode
            if rc != (1 if fails else 0):
                failures.append(f"{name}: exit {rc}, expected {'a failure' if fails else 'a pass'}")
        # A project frame where the racing thread was started is not a project race.
        started = report("", origin="    #1 standin::HttpStandin::start() ../../standin/mainapi/RecordsRoutes.cpp:9 (x_tests+0x1)")
        with open(os.path.join(tmp, "x_tests.2"), "w") as f:
            f.write(started)
        rc = subprocess.run([sys.executable, FILTER, root, os.path.join(tmp, "x_tests.2")],
                            capture_output=True, text=True).returncode
        if rc != 0:
            failures.append(f"project frame only where the thread started: exit {rc}, expected a pass")
        # Several report files, one failing: the gate fails and counts each.
        out = subprocess.run([sys.executable, FILTER, root, tmp], capture_output=True, text=True)
        if out.returncode != 1 or "0 report(s) with project frames" in out.stdout:
            failures.append(f"a folder of reports with a project race passed:\n{out.stdout[-300:]}")
    for f in failures:
        print("tsan-filter-test:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
