// The transfer and remittance routes of the main-API stand-in: the per-business bank lists
// ("getBankListForPay"), the fee rules ("getFee/<type>"), the transfer bill ("queryRemitTrans"
// M50010) and the judging of its commit (M80001), the remittance limits ("getParameter" MNHK0),
// the remittance inquiry ("queryTrans" 199) and its commit (19A). Bills are issued with a serial
// number that the commit must name, for the amount that was queried; a remittance bill is paid once
// (a commit naming a bill an accepted commit paid, by card or from the wallet, gets "3003"); commits
// are recorded, and a transfer commit marked "savMark" "1" keeps its payee.
//
// The transfer form's calls: the business limits ("getBusMaxAmount" M50010, yuan), the day's amount
// check per user ("checkAmountLimit": "0000", or "1008" past the day's limit), the large-transfer
// parameter ("getParameter" DEZZXE0 "tip|threshold|x"), the large-transfer cards ("queryTrans" as a
// GET: M50030 lists a user's cards page by page, M20021 opens one in state "2", M30030 deletes
// one), the saved payees ("getUserCardRecord", DELETE "deleteUserCard") and the branch search
// ("getBankListByKey"). A transfer commit above the threshold is refused unless the swiped card
// (the test card) is opened for large transfers.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct TransferState {
  struct Bill {
    std::string busid;     // the inquiry's business code
    std::string billno;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
    std::string orderId;
    std::vector<std::string> fieldNames;
    std::string blname;
    std::string bankname;
    std::string qscode;  // the inquiry's fields in the order sent
  };
  struct LargeCard {
    std::string pan;
    std::string name;
    std::string bankName;
    std::string status;  // "2" when opened; tests move it to "1", "9" or "0"
    std::string bankCode;
  };
  struct Commit {
    std::string busid;
    std::string srcsid;
    int64_t amountFen = 0;
    std::string savMark;
    std::string chncode;
    std::optional<int64_t> feeFen;
  };

  // Every bank; "bankList" of a business ("M50010_1") when set, else all of them.
  platform::Json banks;
  std::map<std::string, platform::Json> banksOfBusiness;
  // The fee rules, each with "feeId" ("1" common, "2" batch, "3" payment).
  platform::Json feeRules;
  // The fee rules of a fee channel ("getFee/0" with "channel"); a channel not listed gets feeRules.
  std::map<std::string, platform::Json> feeRulesByChannel;
  // The fee rules of a business ("getFee/0" with "type", e.g. the receipts' "17L"), before the channel.
  std::map<std::string, platform::Json> feeRulesByType;
  // Banks found only by their code (a partner's own bank), whatever the business.
  platform::Json banksByCodeOnly = platform::Json::array();
  // The common rule's fee (the withdrawal's bill): rate per mille, bounds in fen.
  int64_t ratePerMille = 1;
  int64_t minFeeFen = 200;
  int64_t maxFeeFen = 2500;
  // The transfer bill's fee ("queryRemitTrans" M50010): the server's own schedule, rate per ten
  // thousand and bounds in fen, which is none of the rules it lists. The form shows its estimate by
  // the listed rule of the mode; the bill's fee is what the card pays and the commit must name.
  int64_t billRatePer10k = 12;
  int64_t billMinFeeFen = 250;
  int64_t billMaxFeeFen = 3000;
  // The remittance's fee in fen.
  int64_t remitFeeFen = 0;
  // The channels ("chncode") whose transfer bills carry no fee: a partner's channel charges none.
  std::set<std::string> feeFreeChannels;

  std::map<std::string, Bill> bills;  // by serial number
  std::vector<Commit> commits;
  std::vector<platform::Json> savedPayees;

  // "getBusMaxAmount" retData by business code.
  std::map<std::string, platform::Json> busMaxAmount;
  // The day's limit of a user's transfers in fen, and what each user transferred today.
  int64_t dayLimitFen = 5000000;
  std::map<std::string, int64_t> dayTotalFen;
  // The large-transfer threshold in fen (the DEZZXE0 parameter says the same in yuan).
  int64_t largeThresholdFen = 2000000;
  // Large-transfer cards per login name, and the page size of their list.
  std::map<std::string, std::vector<LargeCard>> largeCards;
  size_t largePageSize = 10;
  // Saved payee records per login name ("cardId", "accountName", "cardNo", "bankName", ...).
  std::map<std::string, std::vector<platform::Json>> payeeRecords;
  int nextPayeeId = 1;
  // The branches of the search: objects with "bankCode", "subCode", "subName", "bankName".
  platform::Json branches;
  // Keywords searched, as the server decoded them.
  std::vector<std::string> searchedKeywords;

  TransferState();
  // The common rule's fee of an amount.
  int64_t transferFeeFen(int64_t amountFen) const;
  // The transfer bill's fee of an amount.
  int64_t transferBillFeeFen(int64_t amountFen) const;
};

void addTransferRoutes(MainApiStandin& server);

}  // namespace standin
