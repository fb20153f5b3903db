// The service's refusals by name, as payment test environments offer them with their test cards:
// a script, a test or the simulator's explorer makes the next reply of one main-API method carry
// one, and the client must answer it as it answers the real service.
//
//   1012, 1023   the login has expired (the client logs in again)
//   0055, 0099   the card's or the wallet's PIN refused (an alert; the pay screen keeps the swipe)
//   1030         the commit timed out on the server (the time-out page)
//   00P4         too many payout cards (the offer to raise the limit)
//   00E          above the single-transfer limit (the offer of large transfers)
//   bill         the bill refused: it does not exist
//   504          the gateway gave up waiting (an HTML page with status 504)
//   drop         the connection breaks before the server had the request
//   lost         the server processed the request (a commit is booked), then the connection broke
//
// A code the list does not name is given with its text ("3001 账单已过期"); a named code's text
// may be given in place of the service's own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct ServiceRefusal {
  std::string name;
  // What the client is answered: an envelope of the service's code and text, or a transport fault.
  MainApiStandin::Scripted answer;
};

// Every named refusal, in the order above.
const std::vector<ServiceRefusal>& serviceRefusals();

// The answer of a name, with text in place of the service's text (an envelope only); an error for
// a name the list does not hold given without a text, for a text given to a transport fault, and
// for a code that is not two to four letters and digits.
platform::Result<MainApiStandin::Scripted> serviceRefusal(std::string_view name, std::string_view text = {});

// The next call of method (the path's first segment under "/iphone/", e.g. "commitTransaction")
// gets the refusal; the calls after it are answered as before. A second refusal for the same
// method before its call replaces the first.
platform::Status refuseNext(MainApiStandin& server, std::string method, std::string_view name,
                            std::string_view text = {});

}  // namespace standin
