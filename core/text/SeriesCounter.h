// The 6-digit request serial "series" that transaction, wallet and registration requests carry.
// The server refuses a serial it has seen under the terminal's keys, so the counter must never go
// back: it lives in its own file, written atomically before a serial is handed out, with a copy
// written after it, and the serial itself in the user default "series" after both. A damaged file
// is recovered from the other one (the larger of two readable values wins: the copy lags by one
// only when a run died between the two writes), and the next serial is past the defaults' too when
// they are ahead; when neither file reads, the defaults' serial carries on.
//
// When no copy reads, the counter is lost: no serial is issued until a terminal sign-in, after
// which it resumes at a random point of the range (never at 000001, where it most likely was
// before). When the counter reads but none of its copies can be written (a full or unwritable
// home), no serial is issued either; that is a storage failure, which a sign-in does not mend, and
// callers tell the user so rather than send them to sign in again. A counter kept in the user
// defaults by earlier versions is moved into the file once, so an upgrade continues where it stood.
//
// The files hold the number of serials ever issued; the serial is that number modulo 1,000,000
// (999999 is followed by 000000).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Sandbox.h"

namespace nvx {

class SeriesCounter {
 public:
  // Why no serial was issued.
  enum class Failure {
    Lost,        // no copy reads: none until the next terminal sign-in
    NotWritten,  // no copy of the next count could be written: the home is full or unwritable
  };
  // A serial, or why there is none.
  struct Taken {
    std::optional<std::string> serial;
    Failure failure = Failure::Lost;  // when there is no serial
    explicit operator bool() const { return serial.has_value(); }
    const std::string& operator*() const { return *serial; }
  };
  // The next serial ("000001", ...), on disk before it is returned, or why there is none. Any
  // thread.
  static Taken take();
  // The same without the reason.
  static std::optional<std::string> next() { return take().serial; }
  // A terminal sign-in succeeded: a lost counter resumes at a random point. A readable counter is
  // untouched.
  static void terminalSignedIn();
  // Whether no serial can be issued until a terminal sign-in.
  static bool isLost();

  static platform::Path file();
  static platform::Path copyFile();
};

}  // namespace nvx
