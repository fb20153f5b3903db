#!/usr/bin/env python3
"""Checks the ThreadSanitizer gate's filter: a report whose racing access runs through a file of the
tree fails it whichever form the path has; a report wholly inside the system's libraries, or that
meets the tree only where a thread was started or a block allocated, is ignored; a report whose
racing accesses are all made inside the uninstrumented HTTP library is ignored even with the
stand-in's worker loop below them, and fails as soon as one access is made anywhere else."""
import contextlib
import io
import os
import re
import runpy
import subprocess
import sys
import tempfile

FILTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tsan-filter.py")
FILTER_MAIN = runpy.run_path(FILTER)["main"]


def run_filter(*args):
    """The filter run on ARGS as its command line would run it, in this process (an interpreter
    started for each of the cases cost more than the cases): its standard output and exit status."""
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        status = FILTER_MAIN([FILTER, *args])
    return subprocess.CompletedProcess(args, status, out.getvalue(), err.getvalue())

TREE = ["standin/mainapi/RecordsRoutes.cpp", "records/ManageReminderTest.cpp", "net/Http.cpp", "standin/HttpStandin.cpp"]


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


# The stacks of a racing access made by the library on a stand-in's worker: the sanitizer's
# interceptor, then the library (no frames of its own: Debian strips it), then the worker loop that
# called it.
def library_access(header, interceptor, offset, thread, module="libcpp-httplib.so.0.11"):
    return f"""  {header} at 0x7b1000008071 by thread {thread}:
    #0 {interceptor} ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:891 (libtsan.so.2+0x63d04)
    #1 {interceptor} ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:887 (libtsan.so.2+0x63d04)
    #2 <null> <null> ({module}+{offset})
    #3 <null> <null> ({module}+0x7a1c3)
    #4 std::function<void ()>::operator()() const /usr/include/c++/12/bits/std_function.h:591 (mall_tests+0x5d2e80)
    #5 standin::(anonymous namespace)::OnDemandWorkers::work() ../../standin/HttpStandin.cpp:137 (mall_tests+0x5d2f1a)
    #6 operator() ../../standin/HttpStandin.cpp:106 (mall_tests+0x5d31c4)
    #7 std::thread::_State_impl<std::thread::_Invoker<std::tuple<standin::(anonymous namespace)::OnDemandWorkers::enqueue(std::function<void ()>)::{{lambda()#1}}> > >::_M_run() /usr/include/c++/12/bits/std_thread.h:244 (mall_tests+0x5d3201)
    #8 <null> <null> (libstdc++.so.6+0xd44a2)
"""


# An access the stand-in makes itself, in its own code, on the same worker.
STANDIN_ACCESS = """  Previous write of size 1 at 0x7b1000008071 by thread T37:
    #0 memcpy ../../../../src/libsanitizer/sanitizer_common/sanitizer_common_interceptors.inc:827 (libtsan.so.2+0x5dda6)
    #1 standin::HttpStandin::Impl::serve(httplib::Request const&, httplib::Response&, std::string, std::vector<standin::HttpStandin::Part>) ../../standin/HttpStandin.cpp:439 (mall_tests+0x5d4410)
    #2 <null> <null> (libcpp-httplib.so.0.11+0x3c9b6)
    #3 standin::(anonymous namespace)::OnDemandWorkers::work() ../../standin/HttpStandin.cpp:137 (mall_tests+0x5d2f1a)
"""

NO_STACK = """  Previous write of size 1 at 0x7b1000008071 by thread T37:
    [failed to restore the stack]
"""

TAIL = """
  Location is heap block of size 64 at 0x7b1000008040 allocated by thread T37:
    #0 operator new(unsigned long) ../../../../src/libsanitizer/tsan/tsan_new_delete.cpp:64 (libtsan.so.2+0x87323)
    #1 <null> <null> (libcpp-httplib.so.0.11+0x6f80b)

  Thread T41 (tid=52399, running) created by thread T40 at:
    #0 pthread_create ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:1001 (libtsan.so.2+0x5e686)
    #1 std::thread::_M_start_thread(std::unique_ptr<std::thread::_State, std::default_delete<std::thread::_State> >, void (*)()) <null> (libstdc++.so.6+0xd4578)
    #2 standin::(anonymous namespace)::OnDemandWorkers::enqueue(std::function<void ()>) ../../standin/HttpStandin.cpp:106 (mall_tests+0x5d2b10)
    #3 <null> <null> (libcpp-httplib.so.0.11+0x5a001)

SUMMARY: ThreadSanitizer: data race (/lib/x86_64-linux-gnu/libcpp-httplib.so.0.11+0x6ead2)
==================
"""


def recorded(*accesses):
    return ("==================\nWARNING: ThreadSanitizer: data race (pid=52311)\n" + "\n".join(accesses) + TAIL)


READ = library_access("Read of size 1", "memcmp", "0x6ead2", "T41")
# The two reports mall_tests left on CI: the first request parsed in the process fills the library's
# static set of method names (operator new, memcpy) on one server's worker; another server's worker
# reads it (memcmp) through the static's guard, which the sanitizer does not see in the library.
RECORDED = {
    # name: (report texts of one file, fails the gate)
    "both accesses inside the library (as recorded on CI)": (
        [recorded(READ, library_access("Previous write of size 1", "memcpy", "0x6e4a3", "T37")),
         recorded(READ, library_access("Previous write of size 8", "operator new(unsigned long)", "0x6f80b", "T37"))],
        False),
    # A TLS session resumed on two threads: one frees its certificate chain inside OpenSSL after the
    # other copied it there, ordered by reference counts the sanitizer does not see.
    "both accesses inside OpenSSL": (
        [recorded(library_access("Write of size 8", "free", "0x2af625", "T20", "libcrypto.so.3"),
                  library_access("Previous read of size 8", "memcpy", "0x2af6f1", "T3", "libcrypto.so.3"))],
        False),
    "one access inside OpenSSL, the other in the library of another": (
        [recorded(library_access("Write of size 8", "free", "0x2af625", "T20", "libcrypto.so.3"), READ)], True),
    "the other access made by the stand-in": ([recorded(READ, STANDIN_ACCESS)], True),
    "the other access inside a library not named": (
        [recorded(READ, library_access("Previous write of size 1", "memcpy", "0x1234", "T37", "libcurl.so.4"))], True),
    "the other access's stack lost": ([recorded(READ, NO_STACK)], True),
}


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
            rc = run_filter(root, os.path.join(tmp, "x_tests.1")).returncode
            if rc != (1 if fails else 0):
                failures.append(f"{name}: exit {rc}, expected {'a failure' if fails else 'a pass'}")
        # A project frame where the racing thread was started is not a project race.
        started = report("", origin="    #1 standin::HttpStandin::start() ../../standin/mainapi/RecordsRoutes.cpp:9 (x_tests+0x1)")
        with open(os.path.join(tmp, "x_tests.2"), "w") as f:
            f.write(started)
        rc = run_filter(root, os.path.join(tmp, "x_tests.2")).returncode
        if rc != 0:
            failures.append(f"project frame only where the thread started: exit {rc}, expected a pass")
        for name, (texts, fails) in RECORDED.items():
            with open(os.path.join(tmp, "recorded.1"), "w") as f:
                f.write("".join(texts))
            out = run_filter(root, os.path.join(tmp, "recorded.1"))
            if out.returncode != (1 if fails else 0):
                failures.append(f"recorded, {name}: exit {out.returncode}, expected {'a failure' if fails else 'a pass'}"
                                f"\n{out.stdout[-400:]}")
            elif not fails and not re.search(rf"{len(texts)} report\(s\) with every racing access inside lib(cpp-httplib|crypto)",
                                             out.stdout):
                failures.append(f"recorded, {name}: not counted as the library's:\n{out.stdout[-400:]}")
        os.remove(os.path.join(tmp, "recorded.1"))
        # Several report files, one failing, beside a folder (the tree's): the gate fails and counts
        # each file.
        with open(os.path.join(tmp, "x_tests.3"), "w") as f:
            f.write(report(own.format("../../standin/mainapi/RecordsRoutes.cpp:153")))
        out = run_filter(root, tmp)
        if out.returncode != 1 or "1 report(s) with project frames" not in out.stdout or "(3 report file(s))" not in out.stdout:
            failures.append(f"a folder of reports with a project race: exit {out.returncode}:\n{out.stdout[-300:]}")
    for f in failures:
        print("tsan-filter-test:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
