// Where this process's ThreadSanitizer reports go. The sanitizer names a report file after the
// process id alone and truncates it on opening; ids wrap, and a suite starts hundreds of
// processes, so under one shared name a later process could empty an earlier one's report unseen.
// Under the ThreadSanitizer gate (NVX_TSAN_REPORT_DIR names a folder), every program of ours calls
// placeSanitizerReports() once, before it starts a thread (a constructor in its main's file): the
// process then writes its reports in a folder it makes for itself, and a child forked without a
// new program under a name of its own in its parent's folder (a started program makes its own).
// Without the variable, or in a build without ThreadSanitizer, it does nothing.
#pragma once

namespace platform {

void placeSanitizerReports();

}  // namespace platform
