// Which requests of the money forms' roads a walk made the server refuse, and in which ways: for
// every request a form's road sent (what the form loads, what its choosers and checks ask, the
// reader gate, the pay screen, the commit), whether a walk refused it with the service's text,
// with a dropped connection, with its reply lost after the server took it (a commit in doubt), and
// with an expired login. What the stand-ins received tells, and the refusals the walk set up
// ("refuse next <method> <refusal>"): the next request of that method carried it.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/StepRecord.h"
#include "standin/ServiceRefusals.h"

namespace nvx::sim {

// The ways a server refuses, as a user meets them, and the line that sets a refusal up: one home
// for both (standin/ServiceRefusals.h, sim/RefusalLine.h).
using standin::kRefusalWays;
using standin::RefusalWay;
using standin::wayName;
using standin::wayNamed;

// Why a request cannot be refused so on a user's road: the key of its reason in the reasons file
// ("bare text": a picture's bare reply has no envelope to carry a text; standin::wayMissing), or
// nothing when it can.
std::optional<std::string> unrefusableKey(const std::string& method, bool bare, RefusalWay way);
// Why a request cannot be refused so, from the reasons file (by "<method> <way>", "<method>", or the
// rule of unrefusableKey); "" when it can.
std::string unrefusableReason(const std::map<std::string, std::string>& reasons, const std::string& method, bool bare,
                              RefusalWay way);
// The ways a request can be refused on a user's road (those unrefusableReason leaves empty, by the
// reasons file), in kRefusalWays' order: the pairs a walk refuses, method by method.
std::vector<RefusalWay> refusableWays(const std::string& method, bool bare);

// One walk's ledger: each step's record, with the money form whose road the step was on, gives
// "refused <form> <method> <way>" for each refusal of a request that way, each once a walk. (What
// a form's road sends, "sent <form> <method> <bare|plain>", its learnt road tells: sim/RoadRefusals.h.)
class RefusalLedger {
 public:
  explicit RefusalLedger(std::function<void(const std::string& line)> sink);
  // The line that says a form's learnt road sent a request, as the tally reads it.
  static std::string sentLine(const std::string& form, const std::string& method, bool bare);
  // After a step: what the servers received, and the form whose road it was on ("" for none).
  void noteStep(const StepRecord& record, const std::string& form);

 private:
  void say(const std::string& line);
  std::function<void(const std::string&)> sink_;
  // The refusal set up for each method's next request, by way ("" for one of no way counted).
  std::map<std::string, std::string> pending_;
  std::set<std::string> said_;
};

// The ledgers' lines summed over walks, and their summary.
struct RefusalTally {
  struct Request {
    bool sent = false;   // a learnt road of the form sent it (sim/RoadRefusals.h)
    bool bare = false;
    std::set<std::string> ways;   // refused so by some walk
  };
  // By form, by method.
  std::map<std::string, std::map<std::string, Request>> forms;
  // Takes one line a ledger wrote; false for a line that is none of its.
  bool take(const std::string& line);
  // The (request, way) pairs that can be refused on a user's road, and of them those refused.
  struct Count {
    size_t refused = 0;
    size_t refusable = 0;
  };
  Count count(const std::map<std::string, std::string>& reasons) const;
  // The count by way, then each money form's requests with the ways each was refused ("-" for
  // one not yet, its reason for one that cannot be), and the forms whose roads sent nothing
  // refusable with their reasons.
  std::vector<std::string> summary(const std::map<std::string, std::string>& reasons) const;

 private:
  // The requests sent on any of these screens, each with the ways any of them was refused so;
  // nothing when none was sent.
  std::optional<std::map<std::string, Request>> requestsOf(const std::vector<std::string>& screens) const;
};

// Why a request (or a whole form's road) cannot be refused some way: sim/refusals-unrefusable.txt.
std::map<std::string, std::string> unrefusableReasons();

}  // namespace nvx::sim
