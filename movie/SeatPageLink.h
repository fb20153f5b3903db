// What a link of the movie partner's seat page asks of the client. The page talks to the client
// through links of the client's own scheme (any scheme beginning with "nvx") whose text after
// "params=" (up to a second "params=") is a percent-escaped JSON object:
//   {"type":"1","params":{...the seat summary...}}   book the seats the page locked
//   {"type":"0","params":"<lock id>"}                 give the locked seats back
// Every other link loads as usual. A link of the client's scheme never loads; one without
// parameters, with empty, broken or oversized ones, a type that is not the text "1" or "0" (a JSON
// number does not count), a booking without its summary object or a cancel without its lock id
// does nothing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace nvx {

struct SeatPageLink {
  enum class Kind {
    Load,    // not the client's scheme: the page loads
    Ignore,  // the client's scheme, nothing to do
    Book,    // "1"
    Cancel,  // "0"
  };
  // The longest parameter text a page may hand over (the summary of a few seats is far shorter).
  static constexpr size_t kMaxParamsLength = 16 * 1024;

  Kind kind = Kind::Load;
  // Book: the unescaped JSON text as the page wrote it (the order information the booking sends
  // on unchanged) and its summary object.
  std::string orderInfo;
  platform::Json seats;
  // Cancel: the lock to give back.
  std::string lockId;

  static SeatPageLink read(std::string_view url);
};

}  // namespace nvx
