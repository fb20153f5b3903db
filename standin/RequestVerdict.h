// The verdict the mall's and the lottery's stand-ins log on each request they answer, so that a
// walk can tell a refusal (standin/ServiceRefusals.h) from the server's own answer and an order
// booked from one that was not.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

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
