// The credit-card repayment routes of the main-API stand-in:
//   - the bank and type of a card number ("getbankByCardNo/<card>": "0001" debit, "0002" credit,
//     "0000" prepaid, by the number's first six digits);
//   - the saved credit cards per user ("getUserCardRecordForXYKHK/<login>"), their label (PUT
//     "updateUserCard/<login>/<id>") and their deletion (DELETE "deleteUserCard/<login>/<id>",
//     the owner's records only; the same address deletes a saved payee of the transfers);
//   - the repay date and agreement of a credit card ("getBankInfo/<card>");
//   - the card-swipe repayment: the fee inquiry M50001 issues a serial that the commit M90000 must
//     name for the same card and amount, once (a serial paid before gets "3003"); an accepted
//     commit saves the card for its user;
//   - repayment without a card: every call on the user's virtual terminal, signed with its MAC
//     key, with "custlev" "00", the wallet marker removed and a serial not used before. 18Q checks
//     the name, identity number and bank phone against the card's holder; 18J on
//     "commitTransaction" (qrytype 5) answers the real-name state of a debit card; 18I signs a
//     pair in state "2" until a test moves it to "1" or "9"; 18J on "queryTrans" lists the pairs
//     (qrytype 2: of a debit card, 3: of a credit card, 6: one per signed debit card); 18K
//     unbinds a pair; the signing limit is the parameter XYBDCX0.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct RepayState {
  static constexpr std::string_view kCreditCardPan = "6225880000000001";
  static constexpr std::string_view kOtherCreditCardPan = "4367420000000009";
  static constexpr std::string_view kHolderName = "张三";
  static constexpr std::string_view kHolderId = "11010519491231002X";
  static constexpr std::string_view kHolderPhone = "13800000000";
  // The holder's debit card that is signed for repayment without a card (typed, never swiped): a
  // number a real bank issues, check digit included.
  static constexpr std::string_view kSigningDebitPan = "6222021234567890128";

  struct Bin {
    std::string bankCode;
    std::string bankName;
    std::string cardType;
  };
  struct Holder {
    std::string name;
    std::string idnumber;
    std::string phone;
  };
  struct Pair {
    std::string pan;     // the debit card
    std::string inpan;   // the credit card
    std::string custname;
    std::string status;  // "2" when signed; tests move it to "1", "9" or "0"
  };
  struct Inquiry {
    std::string inpan;
    int64_t amountFen = 0;
  };

  // Card bins by the number's first six digits.
  std::map<std::string, Bin> bins;
  // The holders of debit cards, by card number.
  std::map<std::string, Holder> holders;
  // Saved credit cards per login name ({"cardId", "cardNo", "cardMemo"}).
  std::map<std::string, std::vector<platform::Json>> savedCards;
  int nextCardId = 1;
  // The repay date of every credit card.
  std::string repaydate = "2026-12-14";
  // The card-swipe repayment's fee in fen, and the issued inquiries by serial.
  int64_t swipeFeeFen = 0;
  std::map<std::string, Inquiry> inquiries;
  // Debit cards whose holder passed the real-name check (pan -> state "1").
  std::map<std::string, std::string> realname;
  // Signed pairs per login name, in the order signed.
  std::map<std::string, std::vector<Pair>> pairs;
  // Serials used per terminal.
  std::map<std::string, std::set<std::string>> usedSeries;
  // Every no-card call's busid as accepted, in order.
  std::vector<std::string> noCardCalls;
  // Repayment without a card: the fee inquiry 18L answers this fee in fen and a serial that the
  // repayment 18M must name for the same cards and amount; each accepted 18M is recorded.
  struct NoCardRepayment {
    std::string inpan;
    std::string pan;
    int64_t amountFen = 0;
    std::string custname;
    std::string srcsid;
  };
  int64_t noCardFeeFen = 0;
  std::map<std::string, NoCardRepayment> noCardInquiries;
  std::vector<NoCardRepayment> noCardRepayments;

  RepayState();
  // Moves every pair of a debit card and a credit card to a state; false when there is none.
  bool setPairStatus(const std::string& loginName, const std::string& pan, const std::string& inpan,
                     const std::string& status);
};

void addRepayRoutes(MainApiStandin& server);

// What the simulator's test user starts with: a repayment fee of 1.50 for a swipe, and the credit
// card kSimulatedAgreementCard signed and verified for repayment without a card from the holder's
// signing debit card.
inline constexpr std::string_view kSimulatedAgreementCard = "6259000000000005";
void stockSimulatedRepayments(MainApiStandin& server);

}  // namespace standin
