// The refusals of the roads' requests: the ways a server refuses (with the service's text, with a
// dropped connection, with its reply lost after the server took it, a commit in doubt, and with an
// expired login), why some requests cannot be refused some way on a user's road
// (sim/refusals-unrefusable.txt), each walk's ledger of the refusals it set up ("refuse next
// <method> <refusal>": the next request of that method carried it) and the run's tally, which
// holds every road to the fixed list of what it sends (sim/RoadRequests.h) and every listed
// (request, way) pair to its refusal, the user told.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/RoadRequests.h"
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
// Why a request cannot be refused so, from the reasons file: by "<screen> <method> <way>",
// "<screen> <method>", "<method> <way>", "<method>" (the first found), or the rule of
// unrefusableKey; "" when it can.
std::string unrefusableReason(const std::map<std::string, std::string>& reasons, const RoadRequest& request,
                              RefusalWay way);

// The reason given for a request sent at a screen and refused a way: the first of
// "<screen> <method> <way>", "<screen> <method>", "<method> <way>", "<method>" the reasons hold;
// "" for none.
std::string reasonOf(const std::map<std::string, std::string>& reasons, const std::string& screen,
                     const std::string& method, RefusalWay way);

// The refusals a user may be left untold of, with why (sim/refusals-silent.txt): a request the
// client sends for itself whose failure changes nothing the user sees or does, by the keys of
// reasonOf.
std::map<std::string, std::string> silentRefusals();

// The (request, way) pairs of a road's list to refuse, in a fixed order (the list's, then the
// ways'): those the reasons give no reason for, of the requests not another road's to refuse. A way
// a server refuses in more than one manner that the client must tell apart (the main API's expired
// login: "1012" and "1023", read differently on the synchronous road) is walked once for each, each
// a seed of its own, one after the other: the pair is told only when each of them was.
struct RequestPair {
  size_t request = 0;   // into the road's list
  RefusalWay way = RefusalWay::Text;
  // The refusal its walk gives, for a way walked once a refusal; "" for the pick of the pair's name.
  std::string refusal = {};
};
std::vector<RequestPair> pairsOf(const RoadList& road, const std::map<std::string, std::string>& reasons);

// One walk's ledger: each refusal a line of the walk set up ("refuse next <method> <refusal>", or
// "refuse after <n> ..." letting n calls pass) that a request of its method carried (in a step in
// which a call of it came marked as the refusal's: ReceivedRequest::callMark) gives "refused
// <screen> <method> [#<call>] <way>", the screen the one in front when the step that sent it began,
// the call the method's at that screen in the walk (RoadRequest::name); each once a walk.
class RefusalLedger {
 public:
  explicit RefusalLedger(std::function<void(const std::string& line)> sink);
  // After a step: what the servers received.
  void noteStep(const StepRecord& record);
  // The line a learning walk writes for a request its road sent, as the tally reads it; roadLines:
  // how many of the road's lines were performed by the end of the step that sent it (one more
  // than the road's count past them).
  static std::string sentLine(const RoadRequest& request, size_t roadLines);

 private:
  void say(const std::string& line);
  std::function<void(const std::string&)> sink_;
  // The refusal set up for each method's next request: its way ("" for one of no way counted) and
  // how many calls it lets pass first.
  struct Pending {
    std::string way;
    size_t after = 0;
  };
  std::map<std::string, Pending> pending_;
  // By "<screen> <method>": the calls of the method at the screen so far.
  std::map<std::string, size_t> calls_;
  std::set<std::string> said_;
};

// The roads' learning walks and pair walks of a run, summed, judged against the list.
class RefusalTally {
 public:
  // A road's learning walk (its reach lines: "sent ..." and the forms' "completed ..."); sound: it
  // ended without a finding.
  void takeLearning(const std::string& road, uint64_t seed, bool sound, const std::vector<std::string>& lines);
  // The walk of a road's pair (its reach lines: the ledger's "refused ..."); sound: it ended without
  // a finding, the user told.
  // crashed: its walk's process ended on it (a crash, a sanitizer's report, a hang), whatever it
  // had written: the pair counts as untold.
  void takePair(const std::string& road, size_t pair, uint64_t seed, bool sound, const std::vector<std::string>& lines,
                bool crashed = false);

  struct Judgement {
    std::vector<std::string> summary;   // the count by way, then each road's requests and ways
    std::vector<std::string> faults;    // each fails the run, naming its road and request
    size_t refused = 0;
    size_t pairs = 0;
  };
  // How many first lines two roads share.
  using SharedLines = std::function<size_t(const std::string& road, const std::string& other)>;
  // Every road the run learnt is held to its list (each listed request sent, none unlisted, the
  // forms it completes, a request listed as another road's still sent by both within the lines
  // they share), and every pair whose seed it walked must have been refused, the user told.
  Judgement judge(const RoadRequests& list, const std::map<std::string, std::string>& reasons,
                  const SharedLines& shared) const;
  // What the roads' learning walks sent, as the list holds it (for --learn-roads), in name order:
  // a request that a road before it sends as its own, both within the lines the two share, is
  // that road's to refuse ("as").
  RoadRequests learnt(const SharedLines& shared) const;

 private:
  struct Pair {
    uint64_t seed = 0;
    // The refusals its requests carried ("<screen> <method> <way>", the ledger's).
    std::vector<std::string> carried;
    bool sound = false;     // the walk ended without a finding
    bool crashed = false;   // its process ended on it
  };
  struct Road {
    uint64_t learningSeed = 0;
    bool learnt = false;   // a learning walk of it ran
    bool sound = false;    // ... and ended without a finding
    RoadList sent;
    std::map<std::string, size_t> roadLines;   // by request's key: the road's lines to its step's end
    std::map<size_t, Pair> pairs;   // by pair, those walked
  };
  // Whether both roads send the request within the first shared lines of theirs.
  static bool sentWithin(const Road& road, const Road& other, const RoadRequest& request, size_t shared);
  std::map<std::string, Road> roads_;
};

// What is wrong with the list as a whole, each naming what: a road it does not hold, a road it
// holds that sim/explorer-roads does not have, a money form of commits/money-forms.txt no
// road's list completes with no reason given, a reason that names no rule, request, road, form
// nor screen (a request of the list at a registered screen no road passes is named). roads: (name, form) of every road ("" for one that ends on no money form); screens: the
// registered screens.
std::vector<std::string> listFaults(const RoadRequests& list,
                                    const std::vector<std::pair<std::string, std::string>>& roads,
                                    const std::map<std::string, std::string>& reasons,
                                    const std::set<std::string>& screens);

// The keys a reason may name a request of the list by: "<screen> <method>" and "<method>", each
// alone and with each way.
std::set<std::string> requestKeys(const RoadRequests& list);

// Why a request (or a money form with no road) cannot be refused some way:
// sim/refusals-unrefusable.txt.
std::map<std::string, std::string> unrefusableReasons();

}  // namespace nvx::sim
