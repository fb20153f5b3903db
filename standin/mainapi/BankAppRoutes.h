// The main-API stand-in's routes of the partner bank app's calls:
//   - "zhaoHangVerify": the launch message's body is the customer's fields enciphered
//     (AES-256-CBC) and signed (HMAC-SHA256) under keys shared with the bank; a tampered body, an
//     unknown "cryptType" or a body seen before (its TimeStamp) is refused. The answer ("0000")
//     holds an inner "retCode": "1089" for a customer without a bound account, "1002" for a
//     customer the service does not know, "0000" with a live "userToken", the bound "loginName"
//     and "userId"; always with "param", the fields. The binding is the partner bindings' (bound
//     by "thirdPartyRediectRegiste", released by "thirdPartyUnbind").
//   - the bank app's businesses: fee rules of the fee channel "90CNMB", the bank lists of 17O and
//     17Q (with the bank "308"), the regional bank "04986580" found by its code; the bills of 17O
//     and 17Q in the channel "9002MB" carry no fee; the commits 17P and 17R of bills queried with
//     17O and 17Q, in the channel "9002MB" for the bound customer
//     ("bkcustid", "bkcustlev"), without a fee, refused above the large-transfer threshold
//     unless the paying card (the test card) is opened in the customer's channel; a bill is paid
//     once (a commit naming one paid before gets "3003");
//   - the large-transfer cards of the channel "9002MB" (GET "queryTrans" M50030, M20021, M30030)
//     per customer; other channels go to the rules that were there before.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/MainApiStandin.h"

namespace standin {

struct BankAppState {
  struct Card {
    std::string pan;
    std::string name;
    std::string bankName;
    std::string status;  // "2" when opened; tests move it to "1", "9" or "0"
  };
  struct Commit {
    std::string busid;
    std::string srcsid;
    int64_t amountFen = 0;
    std::string chncode;
    std::string bkcustid;
    std::string bkcustlev;
    bool withFee = false;
  };

  std::string corpNo = "CMB0001";
  std::string signKey = "cmb-sign-key-0001";
  std::string cipherKey = "fedcba9876543210fedcba9876543210";
  static constexpr const char* kCryptType = "AES256";
  // Customers the service does not know ("1002").
  std::set<std::string> unknownUsers;
  // The time stamps of the bodies verified: a body is accepted once.
  std::set<std::string> seenTimeStamps;
  // Large-transfer cards per bank customer (bkcustid).
  std::map<std::string, std::vector<Card>> cards;
  size_t pageSize = 10;
  std::vector<Commit> commits;
  // The server's words on a card opened.
  std::string openedText = "申请已受理，请等待审核";
  int issued = 0;
};

// One call of the bank app.
struct BankAppCall {
  std::string funcNo = "2";
  std::string userId = "CMBU001";
  std::string userType = "02";
  std::string userAccount = "6225880000000001|6225880000000002";
  std::string userName = "王五";
  // Empty: a fresh one for every call.
  std::string timeStamp;
  std::string cryptType = BankAppState::kCryptType;
};

void addBankAppRoutes(MainApiStandin& server);

// The launch message's body of a call: the fields enciphered and signed under the bank's keys.
std::string bankAppBody(MainApiStandin& server, const BankAppCall& call);
// The whole opening URL: "cmbnuvexa://cmbmobilebank&sResponseXml=" and the escaped message.
std::string bankAppUrl(MainApiStandin& server, const BankAppCall& call);
// The opening URL of a launch message written out (a test's own, tampered or not).
std::string bankAppUrlOfMessage(const std::string& xml);
std::string bankAppMessage(const std::string& body, const std::string& cryptType);

}  // namespace standin
