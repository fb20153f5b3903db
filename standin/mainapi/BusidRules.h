// The main API's shared methods that many businesses use ("queryTrans", "commitTransaction") judge
// a call by its business code: a feature's routes add, per code, the inquiry's answer and the
// commit's own checks here, so each method keeps one route on the shared checks.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "standin/MainApiStandin.h"

namespace standin {

struct BusidRules {
  using Call = MainApiStandin::RouteContext;
  // The answer of "queryTrans" for a business code, after the token and MAC checks.
  using Inquiry = std::function<HttpStandin::Reply(Call&)>;
  // A commit's own checks after the shared ones: a refusal, or nothing. fen is the commit's
  // amount as sent (nothing when it carried none); a business whose commit carries no amount
  // (the denomination stands for it) fills it in.
  using CommitCheck = std::function<Call::Refusal(Call&, std::optional<int64_t>& fen)>;

  std::map<std::string, Inquiry, std::less<>> inquiries;
  // The answer of "queryTrans" sent as a GET (every parameter in the address, no MAC) for a
  // business code, after the token check.
  std::map<std::string, Inquiry, std::less<>> getInquiries;
  std::map<std::string, CommitCheck, std::less<>> commits;
  // A "commitTransaction" that is no card payment (the signing calls of repayment without a card)
  // for a business code: answered wholly by its handler, after the token check.
  std::map<std::string, Inquiry, std::less<>> ownCommits;
  // What an accepted commit of a business code answers besides the shared fields (a policy
  // number), added to the reply's data.
  using CommitReply = std::function<void(Call&, platform::Json& data)>;
  std::map<std::string, CommitReply, std::less<>> commitReplies;
  // The answer of "queryRemitTrans" for a business code whose bill is not a card transfer's (the
  // wallet's withdrawal fee, 300007), after nothing: the handler makes every check itself.
  std::map<std::string, Inquiry, std::less<>> remitInquiries;
};

}  // namespace standin
