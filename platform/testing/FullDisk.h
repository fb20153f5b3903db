// While it lives, no file of this process can grow, as on a full disk: every write of a byte into a
// file fails (EFBIG, in place of ENOSPC), while every file reads as before and empty files and
// folders can still be made. For the tests of what the client does when nothing can be written
// (the series counter, the payment records, the defaults alike). Pipes are not files: the test's
// output still goes out.
#pragma once
#include <signal.h>
#include <sys/resource.h>

namespace platform::testing {

class FullDisk {
 public:
  FullDisk() {
    // A write past the limit raises SIGXFSZ, which would end the test: ignored, the write fails.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ignoring_ = ::sigaction(SIGXFSZ, &ignore, &signal_) == 0;
    if (!ignoring_ || ::getrlimit(RLIMIT_FSIZE, &limit_) != 0) return;
    rlimit none = limit_;
    none.rlim_cur = 0;
    made_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
  }
  ~FullDisk() {
    if (made_) ::setrlimit(RLIMIT_FSIZE, &limit_);
    if (ignoring_) ::sigaction(SIGXFSZ, &signal_, nullptr);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // Whether files cannot grow now.
  explicit operator bool() const { return made_; }

 private:
  struct sigaction signal_ {};
  rlimit limit_{};
  bool ignoring_ = false;
  bool made_ = false;
};

}  // namespace platform::testing
