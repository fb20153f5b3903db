// The credit-card bill instalment routes of the main-API stand-in:
//   - the user's instalment records ("getZDFQRecords/<login>") and their deletion (DELETE
//     "deleteZDFQRecord/<login>?recordId=", the owner's records only, "0000" without data);
//   - the instalment banks ("getZDFQCredits"): banks that take the card's PIN ("mustpay" "1"),
//     banks that take a code ("0"), and "03060000", whose plans are confirmed first;
//   - the application 16L (a card of a listed bank) answering the options ("feerate") and a serial;
//     the option choice 16M naming that serial, with the PIN block (checked under the reader's
//     PIK) for a "mustpay" "1" bank and the code for the others, answering the plan: amounts as
//     yuan texts when the current period is paid by card now (type 15), in fen otherwise; the plan
//     confirmation 177 naming the 16M serial and its bank (code and name) with the PIN block again,
//     answering the price (fen);
//   - the commit 16X against a 16M or 177 serial for exactly its amount, with a PIN block, once
//     (a serial paid before gets "3003").
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct InstalmentState {
  static constexpr std::string_view kPinBank = "03080000";      // "mustpay" "1"
  static constexpr std::string_view kCodeBank = "01050000";     // "mustpay" "0"
  static constexpr std::string_view kConfirmingBank = "03060000";
  static constexpr std::string_view kCard = "6225880000000001";

  struct Application {
    std::string login;
    std::string card;
    std::string bankCode;
  };
  struct Plan {
    std::string login;
    std::string card;
    std::string bankCode;
    std::string mustpay;
    std::string recordid;
    int64_t dueFen = 0;    // "dqamt"
  };
  struct Confirmation {
    std::string card;
    int64_t priceFen = 0;
  };

  // The "getZDFQCredits" list.
  platform::Json banks;
  // The options every application answers.
  platform::Json feerate;
  // The records per login name ({"id", "cardno", "bankname", "fqdesc", "bankcode"}).
  std::map<std::string, std::vector<platform::Json>> records;
  int nextRecordId = 1;
  // The plan's amounts in fen: bill, instalable, due now; and the confirmed price. Each period's
  // amount follows from the plan chosen (its periods and fee rate).
  int64_t billFen = 500000;
  int64_t instalableFen = 400000;
  int64_t dueFen = 100000;
  int64_t priceFen = 120000;
  // Issued serials.
  std::map<std::string, Application> applications;
  std::map<std::string, Plan> plans;
  std::map<std::string, Confirmation> confirmations;
  // The number of digits of each PIN block the choices and confirmations proved, in order (the
  // digits themselves are wiped at once).
  std::vector<size_t> provedPinLengths;

  InstalmentState();
};

void addInstalmentRoutes(MainApiStandin& server);

}  // namespace standin
