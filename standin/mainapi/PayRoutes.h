// The card payment's routes of the main-API stand-in: the commits ("commitTransaction",
// "commitRemitTransaction"). Each checks what the real server checks (the session's token, the
// MAC under the key issued at check-in, the PIN block under the PIN key pair and the issued PIK,
// a 12-digit fen amount, the card fields) and records every commit it accepted, so that a test
// can count them. The fee inquiry and the server parameters are the shared "queryTrans" and
// "getParameter" of the core routes (setQueryTransData, setParameter); misbehaviour (504,
// "1030", a dropped connection after processing ...) is scripted with script().
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct PayState {
  struct Commit {
    std::string method;        // "commitTransaction" or "commitRemitTransaction"
    std::string busid;
    std::string termid;
    int64_t amountFen = 0;
    std::optional<std::string> srcsid;
    bool withPin = false;      // a PIN block came and was well formed
  };
  std::vector<Commit> commits;
  // The whole price an inquiry quoted, by its serial ("sid"), where its business's commit names the
  // inquiry and sends the price less the fee the service adds: what the card is charged for it.
  std::map<std::string, int64_t> quotedPrices;
  // The data the next successful commits answer with besides the fields the route fills.
  platform::Json extraData = platform::Json::object();
};

void addPayRoutes(MainApiStandin& server);

// A commit's business (its "busid") judged by the business's own rules (BusidRules), whatever pays
// it, card or wallet: a refusal, or nothing; fen becomes the amount the business charges.
MainApiStandin::RouteContext::Refusal businessCommitRefused(MainApiStandin::RouteContext& call,
                                                            std::optional<int64_t>& fen);
// What an accepted commit's business adds to the reply's data (and books on its side).
void businessCommitted(MainApiStandin::RouteContext& call, platform::Json& data);
// Whether a commit of the business code that the server accepted, by card or from the wallet,
// paid the bill of the call's serial number ("srcsid"): a bill is paid once.
bool isBillPaid(MainApiStandin::RouteContext& call, std::string_view commitBusid);
// Whether a commit the server accepted (card or wallet), of any business, named this inquiry's
// serial number: one inquiry pays one bill, so a further commit over it is a second payment.
bool isInquiryPaid(MainApiStandin::RouteContext& call, std::string_view srcsid);

// How the service refuses a card's PIN that is not the card's: the code the pay screens answer
// with an alert of the text, the swipe and PIN kept for another try.
inline constexpr std::string_view kCardPinRefused = "0055";
inline constexpr std::string_view kCardPinRefusedText = "密码错误";
// A call's PIN block ("pinkey") judged as the card's bank judges it: nothing when the call carries
// none or one of the test card's PIN (standin/StandinFixture.h), else the service's refusal. A
// block that does not decipher is refused alike: the bank cannot tell it from a wrong PIN.
MainApiStandin::RouteContext::Refusal cardPinRefused(MainApiStandin::RouteContext& call);
// A bill is paid once: the service's refusal ("3003") of a commit naming, by its serial number
// ("srcsid"), a bill that an accepted commit of the business code paid, by card or from the
// wallet; nothing for a bill not paid yet.
MainApiStandin::RouteContext::Refusal paidBeforeRefused(MainApiStandin::RouteContext& call,
                                                        std::string_view commitBusid);

}  // namespace standin
