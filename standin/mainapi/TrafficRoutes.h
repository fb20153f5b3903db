// The traffic fines of the main-API stand-in: the query's cities, rules, types and provinces, each
// user's cars and mailing addresses (kept by login name; a car is known by its plate as it was,
// one address is the default), a car's violations and their pricing with postage, the fine orders
// (saved with the request hook's "ver" 28, listed, shown in detail), the self-service cities and
// forms on the utility bills' "getCityList/" and "getBizConfig/" ("jiaofa"), and the fines' bill
// inquiry "M50020" and commits "M80003" / "M80004" for sub-business "172" and the self-service
// forms' sub-businesses (every other sub-business keeps the utility bills' rules).
//
// What the stock answers, for tests and the simulator:
//   - violations of any plate: six, "dealID" 0 to 4, two payable ("1" as a number without a
//     decision number, "1" as a text with one), each payable fine 100 yuan;
//   - pricing: each chosen fine plus a postage of 15 yuan ("totalAmount" 215 for both);
//   - a saved order's inquiry: price = its amount in fen + 50, fee 50 (a bill of 215 yuan: price
//     21550, commit 215.00);
//   - self-service in the cities the screen's note names: "广州" ("JF4401") one cell (decision
//     numbers of 15 to 18 digits), "杭州" ("JF3301") four cells with four amounts (limits 15 and
//     18); a decision's inquiry: price = the amount chosen (else 200 yuan) in fen, fee 500 (a
//     commit of 195.00 for 200 yuan, which charges the card and answers the whole 200 yuan); a
//     decision paid joins the payer's orders, paid ("state" 1, "orderState" 2), numbered by the
//     decision number, made ("createTime") at the time of the payment, with the price paid and
//     the plate sent (its province character the city's: "粤", "浙"; none when none was sent), its
//     violation's place the city's own ("广东广州", "浙江杭州");
//   - a fine order saved is made at the time of the call;
//   - every user's orders start with one paid, two unpaid, one unpaid in handling ("orderState"
//     4) and one of "state" 2; an order paid becomes paid ("state" 1, "orderState" 2);
//   - an order's violations carry its processing state as "dealResult": "1" unpaid, "2" paid and
//     in hand, "3" done ("orderState" 2), "7" an order neither unpaid nor paid.
// Failures are scripted per method (MainApiStandin::script).
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct TrafficState {
  // One call as it arrived: the HTTP method, the path under "/iphone/", the query as sent and the
  // form fields in order.
  struct Call {
    std::string httpMethod;
    std::string path;
    std::string query;
    std::vector<HttpStandin::Field> fields;
  };
  struct Inquiry {
    std::string billno;
    std::string subbusid;
    int64_t priceFen = 0;
    int64_t feeFen = 0;
  };

  std::vector<Call> calls;
  platform::Json serviceCities;  // getViolationsServiceCity
  platform::Json addressCities;  // getViolationsCity (with cityCode)
  std::map<std::string, platform::Json, std::less<>> rules;  // by cityID
  platform::Json provinces;
  platform::Json voitureTypes;
  platform::Json plateTypes;
  platform::Json violations;  // what any plate has
  std::map<std::string, platform::Json, std::less<>> cars;       // by login name: a list
  std::map<std::string, platform::Json, std::less<>> addresses;  // by login name: a list
  std::map<std::string, platform::Json, std::less<>> orders;     // by login name: a list of details
  std::map<std::string, Inquiry, std::less<>> inquiries;          // by serial
  std::set<std::string, std::less<>> paidBills;                   // bill and decision numbers
  std::set<std::string, std::less<>> selfServiceSubbusids;
  int serial = 0;
  int addressSerial = 0;

  TrafficState();
  // The calls to a method (the path's first segment), in order.
  std::vector<Call> callsTo(std::string_view method) const;
};

// After addUtilityRoutes: wraps its inquiry and commit rules.
void addTrafficRoutes(MainApiStandin& server);

}  // namespace standin
