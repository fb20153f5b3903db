// What the mall's and the lottery's stand-ins share to be refused as the main API is
// (standin/ServiceRefusals.h names the refusals): the refusal a stand-in gives the next request of a
// name in place of its answer, and the verdict it logs on each request it answers.
#pragma once
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// The header a request is marked with, by whoever watches the client send it (the simulator), so
// that a refusal set up for that one call is given to it alone, whichever of the calls of its name
// reaches the server first.
inline constexpr std::string_view kCallMarkHeader = "X-Nvx-Call";

// A refusal in the server's own reply form.
struct RefusalAnswer {
  enum class Kind {
    Text,  // the server's reply of a refusal: its code and words
    Page,  // a gateway's error page of that status, no reply of the server's
    Drop,  // the connection breaks before the server has the request: nothing processed
    Lost,  // the server processes the request (an order is booked), then the connection breaks
  };
  Kind kind = Kind::Drop;
  std::string code;  // Text: the code the reply carries ("1012", "2003"; the lottery's status "3000")
  std::string text;  // Text: its words
  int status = 0;    // Page: the HTTP status
  // The client cannot know whether the server took the request: Page, Drop and Lost, and a text that
  // says the server timed out on it (the main API's "1030").
  bool outcomeOpen = false;
  // The mark (kCallMarkHeader) of the one call it is for; "" for the next call of its name.
  std::string call;
  // Whether a request carrying that mark (nothing when it carries none) takes it.
  bool takenBy(const std::optional<std::string>& mark) const { return call.empty() || mark == call; }
};

// A server's verdict on one request it answered.
struct RequestVerdict {
  std::string name;      // the request as the server names it: "createorder", "1524", "GetLandInfor"
  std::string code;      // what the server's own handling answered ("0000", the lottery's "2524"); "" when
                         // it never ran (a refusal given before it)
  bool scripted = false; // a scripted answer went out in place of the server's own
  bool booked = false;   // the handling booked an order (a mall order, a lottery bet order or withdrawal)
};

// The verdicts of one stand-in, in the order given; safe across its threads.
class VerdictLog {
 public:
  void add(RequestVerdict verdict) {
    std::lock_guard lock(mutex_);
    verdicts_.push_back(std::move(verdict));
  }
  size_t count() const {
    std::lock_guard lock(mutex_);
    return verdicts_.size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    verdicts_.clear();
  }
  // Those after the first `from`.
  std::vector<RequestVerdict> since(size_t from) const {
    std::lock_guard lock(mutex_);
    if (from >= verdicts_.size()) return {};
    return {verdicts_.begin() + static_cast<std::ptrdiff_t>(from), verdicts_.end()};
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RequestVerdict> verdicts_;
};

}  // namespace standin
