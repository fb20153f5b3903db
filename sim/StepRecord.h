// What the servers received during one step of a walk, read once from the stand-ins' logs after the
// step and handed to every check, to form mode and to the ledgers: none of them keeps a place of its
// own in the logs, nor copies a whole log to find the new end of it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/MainApiStandin.h"
#include "standin/ServiceRefusals.h"

namespace nvx::sim {

class SimStandins;

// The request the client sends to that address (with that body: a lottery message's code is in
// it), as a refusal line names it ("commitTransaction", "mall:createorder", "lottery:1524"), when
// a stand-in whose requests can be refused serves the address; nothing for any other.
std::optional<standin::RequestName> requestSentTo(SimStandins& standins, std::string_view url, std::string_view body);

// The header the simulator puts on each request of the main API whose flow names itself as its
// sender (NetService::sentBy, a coordinator no stack holds), so that the walk knows the code that
// sent it, not only the screen in front. Only the simulator's own run of the client carries it.
inline constexpr std::string_view kSentByHeader = "X-Nvx-Sent-By";

// One request a server received: the main API, the mall or the lottery (its binary messages and
// its older XML interface).
struct ReceivedRequest {
  standin::Server server = standin::Server::MainApi;
  // The request as a refusal line names it (standin::RequestName): the main API's method as the
  // stand-in reads the path ("getBusiDesc" of "/iphone//getBusiDesc.json", "getGrhdRecod" of
  // "/iphone/getGrhdRecod/138.json"), the mall's call ("mall:createorder"), the lottery's message
  // ("lottery:1524") or its older interface's page ("lottery-older:GetLandInfor"); "" for a path
  // outside them (a picture, a help page of the lottery's).
  std::string method;
  std::string path;
  // The business code the request carries ("busid"; a lottery bet order's in its payment), if any.
  std::string busid;
  // The fields of its body (the mall's and the older interface's: its query, then its form), in
  // order; a lottery message's in its order, named by their place ("1", "2" ...).
  std::vector<std::pair<std::string, std::string>> fields;
  // A picture's or a page's request (standin::isBare): its reply is a bare body, without the
  // service's envelope, so only a transport's faults can refuse it.
  bool bare = false;
  // The mark a refusal waiting for this call put on it as the client started it (its server's
  // scripted answer is for that one call: standin::kCallMarkHeader); "" for a call none waited for.
  std::string callMark;
  // The flow that sent it when it names itself (kSentByHeader): "CheckoutVerification"; "" for a
  // request of the screen in front.
  std::string sentBy;
  // A payment's commit on the main API (standin::isCommit).
  bool isCommit() const { return standin::isCommit(standin::RequestName::of(method)); }
  // The body's field of that name, if it has one.
  std::optional<std::string> field(const std::string& name) const;
};

// A server's verdict on one request it answered, any server's alike.
struct ServerVerdict {
  standin::Server server = standin::Server::Mall;
  std::string method;      // as ReceivedRequest names it: "mall:createorder"
  // What the server's own handling answered (the mall's "0000", the lottery's reply status
  // "2524"); "" when it never ran (refused before it).
  std::string code;
  bool scripted = false;   // a scripted refusal or fault went out in place of its answer
  // The handling booked an order: a mall order made, a lottery bet order or withdrawal accepted
  // (also when its reply was then lost).
  bool booked = false;
  // The server's own handling answered it in full, with success (the main API's and the mall's
  // "0000", any reply of the lottery's).
  bool answered = false;
};

// One step's record.
struct StepRecord {
  std::string line;                        // the line performed
  std::string screenBefore;                // the screen in front before it
  // Every server's requests, in the order received (the main API's, the mall's, the lottery's).
  std::vector<ReceivedRequest> requests;
  // Every verdict the main API gave meanwhile, in order: those of the requests above and those it
  // gave in its own process, not over the wire (the lottery server's payments reach it so).
  std::vector<standin::MainApiStandin::Verdict> verdicts;
  // How many verdicts the main API had given before the step: verdicts[i] is its
  // (verdictsBefore + i)-th, counted from 0.
  size_t verdictsBefore = 0;
  // The mall's and the lottery servers' verdicts meanwhile, each server's in order.
  std::vector<ServerVerdict> serverVerdicts;
  // Every server's verdicts in one description: the main API's (in order), then the others'.
  std::vector<ServerVerdict> everyVerdict() const;
};

// Reads the stand-ins' logs step by step: each call hands what arrived since the one before.
class ServerLog {
 public:
  explicit ServerLog(SimStandins& standins);
  // What the servers received since the last call (or since this log began).
  StepRecord next(const std::string& line, const std::string& screenBefore);
  // A log of everything the stand-ins received from their start on, not from now: a client started
  // beside them sends its first requests from threads of its own, which may reach a server before
  // or after a log made now, as the machine goes.
  static ServerLog sinceStart(SimStandins& standins);

 private:
  SimStandins& standins_;
  size_t requestsSeen_ = 0;
  size_t verdictsSeen_ = 0;
  // The same of the other servers: the mall's requests and the older interface's, the lottery's
  // messages, and each one's verdicts.
  size_t mallSeen_ = 0;
  size_t lotterySeen_ = 0;
  size_t olderSeen_ = 0;
  size_t mallVerdictsSeen_ = 0;
  size_t lotteryVerdictsSeen_ = 0;
  size_t olderVerdictsSeen_ = 0;
};

}  // namespace nvx::sim
