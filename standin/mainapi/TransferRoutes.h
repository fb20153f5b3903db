// The transfer and remittance routes of the main-API stand-in: the per-business bank lists
// ("getBankListForPay"), the fee rules ("getFee/<type>"), the transfer bill ("queryRemitTrans"
// M50010) and the judging of its commit (M80001), the remittance limits ("getParameter" MNHK0),
// the remittance inquiry ("queryTrans" 199) and its commit (19A). Bills are issued with a serial
// number that the commit must name, for the amount that was queried; commits are recorded, and a
// transfer commit marked "savMark" "1" keeps its payee.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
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
    std::vector<std::string> fieldNames;  // the inquiry's fields in the order sent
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
  // The fee of a transfer bill, computed by the common rule: rate per mille, bounds in fen.
  int64_t ratePerMille = 1;
  int64_t minFeeFen = 200;
  int64_t maxFeeFen = 2500;
  // The remittance's fee in fen.
  int64_t remitFeeFen = 0;

  std::map<std::string, Bill> bills;  // by serial number
  std::vector<Commit> commits;
  std::vector<platform::Json> savedPayees;

  TransferState();
  int64_t transferFeeFen(int64_t amountFen) const;
};

void addTransferRoutes(MainApiStandin& server);

}  // namespace standin
