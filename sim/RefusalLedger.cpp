#include "sim/RefusalLedger.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <utility>

#include "sim/ExploreReport.h"
#include "sim/MoneyForms.h"
#include "sim/RefusalLine.h"
#include "sim/SimFiles.h"

namespace nvx::sim {

std::optional<std::string> unrefusableKey(const std::string& method, bool bare, RefusalWay way) {
  return standin::wayMissing(standin::RequestName::of(method), bare, way);
}

std::string reasonOf(const std::map<std::string, std::string>& reasons, const std::string& screen,
                     const std::string& method, RefusalWay way) {
  const std::string wayText = wayName(way);
  const std::string atScreen = screen + " " + method;
  for (const std::string& key : {atScreen + " " + wayText, atScreen, method + " " + wayText, method}) {
    if (auto it = reasons.find(key); it != reasons.end()) return it->second;
  }
  return {};
}

std::map<std::string, std::string> silentRefusals() { return reasonsFile("refusals-silent.txt"); }

namespace {

// What unrefusableReasons prefixes the reasons of sim/refusals-silent.txt with.
constexpr std::string_view kSilent = "silent: ";

// A reply retyped is no failure the user must be told of, but the client must survive it: a
// request whose failures may pass in silence is retyped all the same, unless a reason of the
// unrefusable file names its way. Its expired login is walked too: where its failures pass in
// silence, so does its expiry, and a walk that shows one (the re-login alert, the expiry's words)
// tells what nothing asked for.
bool walkedThoughSilent(const std::string& why, RefusalWay way) {
  return (way == RefusalWay::Retype || way == RefusalWay::Login) && why.starts_with(kSilent);
}

}  // namespace

std::string unrefusableReason(const std::map<std::string, std::string>& reasons, const RoadRequest& request,
                              RefusalWay way) {
  if (auto why = reasonOf(reasons, request.screen, request.method, way); !why.empty() && !walkedThoughSilent(why, way)) {
    return why;
  }
  if (const auto key = unrefusableKey(request.method, request.bare, way)) {
    const auto it = reasons.find(*key);
    return it == reasons.end() ? *key : it->second;
  }
  return {};
}

// A closed form's reason is its closed screen's (sim/explorer-unreached.txt says it, once). A
// refusal that may pass in silence has nothing to be told by: no walk of its own judges it (but its
// retyping's and its expired login's: walkedThoughSilent).
std::map<std::string, std::string> unrefusableReasons() {
  auto reasons = reasonsFile("refusals-unrefusable.txt");
  for (const auto& [form, why] : closedForms()) reasons.emplace(form->name, why);
  for (const auto& [key, why] : silentRefusals()) reasons.emplace(key, std::string(kSilent) + why);
  return reasons;
}

namespace {

// The refusals of a way walked one by one ("" alone: one walk, its refusal the pair name's pick):
// an expired login of a server that says so in two manners, which the synchronous road tells apart
// ("1012" brings the login screen at once, "1023" the re-login alert with the server's words).
std::vector<std::string> walkedOneByOne(const std::string& method, RefusalWay way) {
  std::vector<std::string> names;
  for (const auto& refusal : standin::serviceRefusals(standin::RequestName::of(method).server)) {
    if (way == RefusalWay::Login && refusal.way == way) names.push_back(refusal.name);
  }
  return names.size() > 1 ? names : std::vector<std::string>{""};
}

}  // namespace

std::vector<RequestPair> pairsOf(const RoadList& road, const std::map<std::string, std::string>& reasons) {
  std::vector<RequestPair> pairs;
  for (size_t i = 0; i < road.requests.size(); ++i) {
    if (!road.requests[i].as.empty()) continue;
    for (const RefusalWay way : kRefusalWays) {
      if (!unrefusableReason(reasons, road.requests[i], way).empty()) continue;
      for (auto& refusal : walkedOneByOne(road.requests[i].method, way)) pairs.push_back({i, way, std::move(refusal)});
    }
  }
  return pairs;
}

// --- the ledger ----------------------------------------------------------------------------------------

RefusalLedger::RefusalLedger(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

std::string RefusalLedger::sentLine(const RoadRequest& request, size_t roadLines) {
  return nvx::sim::sentLine(request, roadLines);
}

void RefusalLedger::say(const std::string& line) {
  if (said_.insert(line).second) sink_(line);
}

void RefusalLedger::noteStep(const StepRecord& record) {
  // The refusal set up by a line is carried by the next request of its method, whenever it comes,
  // after the calls it lets pass (a later one for the same method replaces it); the request is
  // named as the list names it, by its call of the method at its screen. Its server refuses only
  // the call the refusal marked as the client started it (ReceivedRequest::callMark): a step in
  // which no call of the method came marked carried nothing (a call started before the line, that
  // reached the server after it), and the refusal still waits.
  std::map<std::string, size_t> marked;   // by method: the calls that came marked in this step
  for (const auto& request : record.requests) {
    if (!request.callMark.empty()) ++marked[request.method];
  }
  for (const auto& request : record.requests) {
    if (request.method.empty()) continue;
    RoadRequest named{record.screenBefore, request.method};
    named.nth = ++calls_[named.key()];
    const auto pending = pending_.find(request.method);
    if (pending == pending_.end()) continue;
    if (pending->second.after > 0) {
      --pending->second.after;
      continue;
    }
    auto& carried = marked[request.method];
    if (carried == 0) continue;
    --carried;
    if (!pending->second.way.empty()) say(reachLine(ReachTag::Refused, named.name() + " " + pending->second.way));
    pending_.erase(pending);
  }
  if (const auto refusal = RefusalLine::parse(record.line)) {
    const auto way = refusal->way();
    pending_[refusal->request.text()] = {way ? wayName(*way) : "", refusal->after};
  }
}

// --- the tally -----------------------------------------------------------------------------------------

namespace {

std::string listedAs(const RoadRequest& request) { return request.name() + (request.bare ? " (bare)" : ""); }

bool holds(const std::vector<RoadRequest>& requests, const RoadRequest& request) {
  return std::any_of(requests.begin(), requests.end(), [&](const RoadRequest& r) { return r.sameAs(request); });
}

// The road's list holds the request as its own (not as another road's).
bool ownsRequest(const RoadList& road, const RoadRequest& request) {
  return std::any_of(road.requests.begin(), road.requests.end(),
                     [&](const RoadRequest& other) { return other.sameAs(request) && other.as.empty(); });
}

// What became of each way of a listed request: its mark where it was walked ("yes", "no", "-" for
// not walked in this run), the reason it cannot be refused so, or the road whose seeds refuse it.
std::string waysOf(const RoadRequest& request, const std::map<RefusalWay, std::string>& marks,
                   const std::map<std::string, std::string>& reasons) {
  std::string line = "    " + listedAs(request) + ":";
  if (!request.as.empty()) return line + " as on road " + request.as;
  std::vector<std::pair<std::string, std::string>> cannot;   // reason, its ways
  for (const RefusalWay way : kRefusalWays) {
    const std::string why = unrefusableReason(reasons, request, way);
    if (why.empty()) {
      const auto mark = marks.find(way);
      line += std::string(" ") + wayName(way) + " " + (mark == marks.end() ? "-" : mark->second);
      continue;
    }
    auto it = std::find_if(cannot.begin(), cannot.end(), [&](const auto& c) { return c.first == why; });
    if (it == cannot.end()) it = cannot.insert(cannot.end(), {why, ""});
    it->second += (it->second.empty() ? "" : ", ") + std::string(wayName(way));
  }
  if (cannot.size() == 1 && line.back() == ':') {   // one reason for every way
    return line + " no way: " + cannot.front().first;
  }
  for (const auto& [why, ways] : cannot) line += (line.back() == ':' ? " cannot " : "; cannot ") + ways + ": " + why;
  return line;
}

std::string joinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "nothing" : text;
}

}  // namespace

void RefusalTally::takeLearning(const std::string& road, uint64_t seed, bool sound, const std::vector<std::string>& lines) {
  Road& at = roads_[road];
  at.learningSeed = seed;
  at.learnt = true;
  at.sound = sound;
  at.sent = RoadList{road, {}, {}};
  for (const auto& line : lines) {
    if (const auto said = parseReachLine(line); said && said->tag == ReachTag::Completed) {
      at.sent.completes.push_back(said->value);
      continue;
    }
    auto sent = parseSentLine(line);
    if (!sent || holds(at.sent.requests, sent->request)) continue;
    at.roadLines[sent->request.name()] = sent->roadLines;
    at.sent.requests.push_back(std::move(sent->request));
  }
}

void RefusalTally::takePair(const std::string& road, size_t pair, uint64_t seed, bool sound,
                            const std::vector<std::string>& lines, bool crashed) {
  Pair& at = roads_[road].pairs[pair];
  at.seed = seed;
  at.sound = sound && !crashed;
  at.crashed = crashed;
  at.carried.clear();
  // Which refusals the walk's requests carried: judged against the pair's own in judge().
  for (const auto& line : lines) {
    if (const auto said = parseReachLine(line); said && said->tag == ReachTag::Refused) at.carried.push_back(said->value);
  }
}

bool RefusalTally::sentWithin(const Road& road, const Road& other, const RoadRequest& request, size_t shared) {
  const auto here = road.roadLines.find(request.name());
  const auto there = other.roadLines.find(request.name());
  return here != road.roadLines.end() && there != other.roadLines.end() && here->second <= shared &&
         there->second <= shared;
}

RefusalTally::Judgement RefusalTally::judge(const RoadRequests& list, const std::map<std::string, std::string>& reasons,
                                            const SharedLines& shared) const {
  Judgement judgement;
  std::map<std::string, std::pair<size_t, size_t>> byWay;   // refused, walked
  std::vector<std::string> perRoad;
  std::set<std::string> names;
  for (const auto& road : list.roads) names.insert(road.road);
  for (const auto& [name, road] : roads_) names.insert(name);
  for (const auto& name : names) {
    const RoadList* listed = list.find(name);
    const auto seen = roads_.find(name);
    if (seen == roads_.end()) continue;   // nothing of it walked in this run
    const Road& road = seen->second;
    const std::string learning = "its learning walk, seed " + std::to_string(road.learningSeed);
    if (road.learnt && !road.sound) {
      judgement.faults.push_back("road " + name + ": " + learning + ", ended on a finding: what it sends is not known");
    } else if (road.learnt && !listed) {
      judgement.faults.push_back("road " + name + ": sim/road-requests.txt does not list it (" + learning + ", sent " +
                                 std::to_string(road.sent.requests.size()) + " requests)");
    } else if (road.learnt) {
      for (const auto& request : road.sent.requests) {
        if (!holds(listed->requests, request)) {
          judgement.faults.push_back("road " + name + ": sends " + listedAs(request) +
                                     ", which sim/road-requests.txt lacks (" + learning + ")");
        }
      }
      for (const auto& request : listed->requests) {
        if (!holds(road.sent.requests, request)) {
          judgement.faults.push_back("road " + name + ": the listed " + listedAs(request) + " was not sent (" + learning +
                                     "): the road broke, or the client changed");
        }
      }
      if (road.sent.completes != listed->completes) {
        judgement.faults.push_back("road " + name + ": " + learning + ", completes " + joinedNames(road.sent.completes) +
                                   "; the list says " + joinedNames(listed->completes));
      }
    }
    if (!listed) continue;
    const auto pairs = pairsOf(*listed, reasons);
    // A request another road's seeds refuse: the two send it within the lines they share still.
    for (const auto& request : listed->requests) {
      if (request.as.empty() || !road.learnt || !road.sound) continue;
      const auto other = roads_.find(request.as);
      if (other == roads_.end() || !other->second.learnt || !other->second.sound) continue;
      if (!sentWithin(road, other->second, request, shared(name, request.as))) {
        judgement.faults.push_back("road " + name + ": " + request.name() + " is listed as road " + request.as +
                                   "'s to refuse, but the two no longer send it within the lines they share");
      }
    }
    // Each listed request with what became of each way. A (request, way) pair walked once a refusal
    // (its entries follow each other) is told only when each of its walks told it; one whose walks
    // this run took only some of is not counted (a walk of them that did not tell it still fails).
    std::vector<std::map<RefusalWay, std::string>> marks(listed->requests.size());
    size_t refusedHere = 0, walkedHere = 0;
    for (size_t first = 0, end = 0; first < pairs.size(); first = end) {
      for (end = first + 1; end < pairs.size() && pairs[end].request == pairs[first].request &&
                            pairs[end].way == pairs[first].way;) {
        ++end;
      }
      const auto& request = listed->requests[pairs[first].request];
      const std::string wayText = wayName(pairs[first].way);
      bool walkedAll = true, told = true;
      for (size_t p = first; p < end; ++p) {
        const auto walked = road.pairs.find(p);
        if (walked == road.pairs.end()) {
          walkedAll = false;
          continue;
        }
        const Pair& pair = walked->second;
        const bool carried = std::find(pair.carried.begin(), pair.carried.end(), request.name() + " " + wayText) !=
                             pair.carried.end();
        if (carried && pair.sound) continue;
        told = false;
        const std::string refusal = pairs[p].refusal.empty() ? "" : " (" + pairs[p].refusal + ")";
        judgement.faults.push_back("road " + name + ": " + request.name() + " not refused " + wayText + refusal +
                                   " with the user told (seed " + std::to_string(pair.seed) + ": " +
                                   (pair.crashed  ? "its walk's process ended on it, a crash"
                                    : carried     ? "its walk ended on a finding"
                                                  : "its request did not come at that screen") +
                                   ")");
      }
      if (!walkedAll) continue;
      ++walkedHere;
      ++byWay[wayText].second;
      refusedHere += told;
      byWay[wayText].first += told;
      marks[pairs[first].request][pairs[first].way] = told ? "yes" : "no";
    }
    judgement.refused += refusedHere;
    judgement.pairs += walkedHere;
    perRoad.push_back("  road " + name + " (completes " + joinedNames(listed->completes) + "): " +
                      std::to_string(refusedHere) + " of " + std::to_string(walkedHere) + " pairs refused");
    for (size_t i = 0; i < listed->requests.size(); ++i) perRoad.push_back(waysOf(listed->requests[i], marks[i], reasons));
  }
  std::string head = "refusals: " + std::to_string(judgement.refused) + " of " + std::to_string(judgement.pairs) +
                     " listed (request, way) pairs walked refused with the user told;";
  for (const RefusalWay way : kRefusalWays) {
    const auto& [refused, walked] = byWay[wayName(way)];
    head += std::string(" ") + wayName(way) + " " + std::to_string(refused) + "/" + std::to_string(walked);
  }
  judgement.summary.push_back(head);
  judgement.summary.insert(judgement.summary.end(), perRoad.begin(), perRoad.end());
  return judgement;
}

RoadRequests RefusalTally::learnt(const SharedLines& shared) const {
  RoadRequests list;
  for (const auto& [name, road] : roads_) {
    if (!road.learnt) continue;
    list.roads.push_back(road.sent);
    for (auto& request : list.roads.back().requests) {
      // The first road before it that sends it as its own within the lines the two share.
      for (const auto& before : list.roads) {
        if (before.road == name) break;
        if (ownsRequest(before, request) && sentWithin(road, roads_.at(before.road), request, shared(name, before.road))) {
          request.as = before.road;
          break;
        }
      }
    }
  }
  return list;
}

std::set<std::string> requestKeys(const RoadRequests& list) {
  std::set<std::string> keys;
  for (const auto& road : list.roads) {
    for (const auto& request : road.requests) {
      for (const std::string& key : {request.key(), request.method}) {
        keys.insert(key);
        for (const RefusalWay way : kRefusalWays) keys.insert(key + " " + wayName(way));
      }
    }
  }
  return keys;
}

std::vector<std::string> listFaults(const RoadRequests& list, const std::vector<std::pair<std::string, std::string>>& roads,
                                    const std::map<std::string, std::string>& reasons,
                                    const std::set<std::string>& screens) {
  std::vector<std::string> faults;
  const std::string file = "sim/road-requests.txt";
  for (const auto& [name, form] : roads) {
    if (list.find(name)) continue;
    faults.push_back("road " + name + (form.empty() ? ": " : " ends on the money form " + form + "; ") + file +
                     " does not list it");
  }
  for (const auto& road : list.roads) {
    if (std::none_of(roads.begin(), roads.end(), [&](const auto& r) { return r.first == road.road; })) {
      faults.push_back("road " + road.road + " is listed in " + file + " but is no road of sim/explorer-roads");
    }
  }
  // A request listed as another road's to refuse: that road comes before and holds it as its own.
  for (size_t r = 0; r < list.roads.size(); ++r) {
    for (const auto& request : list.roads[r].requests) {
      if (request.as.empty()) continue;
      const auto before = std::find_if(list.roads.begin(), list.roads.begin() + static_cast<std::ptrdiff_t>(r),
                                       [&](const RoadList& road) { return road.road == request.as; });
      const bool own = before != list.roads.begin() + static_cast<std::ptrdiff_t>(r) && ownsRequest(*before, request);
      if (!own) {
        faults.push_back("road " + list.roads[r].road + ": " + request.key() + " is listed as road " + request.as +
                         "'s to refuse, which is not listed before it with that request as its own");
      }
    }
  }
  std::set<std::string> formNames;
  for (const auto& form : moneyForms()) {
    formNames.insert(form.name);
    const bool completed = std::any_of(list.roads.begin(), list.roads.end(), [&](const RoadList& road) {
      return std::find(road.completes.begin(), road.completes.end(), form.name) != road.completes.end();
    });
    const bool reason = reasons.count(form.name) > 0;
    if (!completed && !reason) {
      faults.push_back("money form " + form.name + ": no road's list in " + file +
                       " completes it (sends its commit), and sim/refusals-unrefusable.txt gives no reason");
    } else if (completed && reason) {
      faults.push_back("money form " + form.name + ": a road completes it; its reason in sim/refusals-unrefusable.txt is stale");
    }
  }
  // Each reason names a rule, a money form, a screen, or a request some road's list holds.
  const std::set<std::string> keys = requestKeys(list);
  std::set<std::string> rules;
  for (const bool bare : {false, true}) {
    for (const RefusalWay way : kRefusalWays) {
      for (const char* method : {"login", "any", "mall:any", "lottery:any", "lottery-older:any"}) {
        if (auto key = unrefusableKey(method, bare, way)) rules.insert(*key);
      }
    }
  }
  for (const auto& [key, why] : reasons) {
    if (rules.count(key) || formNames.count(key) || screens.count(key) || keys.count(key)) continue;
    // A request of the list sent at a screen no road goes through (a page opened from more than one
    // screen, one of them off every road): the screen must still be one the client has.
    const auto space = key.find(' ');
    if (space != std::string::npos && screens.count(key.substr(0, space)) && keys.count(key.substr(space + 1))) continue;
    faults.push_back("sim/refusals-unrefusable.txt: \"" + key +
                     "\" names no rule, money form, screen nor request of a road's list");
  }
  return faults;
}

}  // namespace nvx::sim
