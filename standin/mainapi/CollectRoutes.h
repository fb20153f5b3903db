// The group-collection and service-code routes of the main-API stand-in.
//
// Collections ("…KTW…" calls, each naming the user by login name in its address, with the live
// token): per user, collection accounts (the test user has one), templates and groups with their
// items. A group is made with its payers' items (the total shared evenly, the first item taking
// the remainder); only its owner reads or changes it. "updateKTWItem" with payType "1" is the
// update before a card payment: it needs the reader terminal's MAC over twelve-digit fen and
// answers the payment's order ("orderId", "sid", "price", "fee" in fen); payType "2" (text
// message) and "3" (marked collected) go without a MAC. The commit "M80002" must name an order's
// serial number, its amount, a "savMark"; once taken it marks the item collected by card, and a
// second commit for that item is refused. The feature's limits ("getBusMaxAmount" "B00002") and
// the day's amount check are the transfer routes'. Times ("createTime", "operateTime") are
// milliseconds since 1970, as text.
//
// Follow-ups: "getKTWSMSTemplate" words the message for an amount, naming the holder twice by
// "#02"; "openMobilePayAcct" opens receiving by phone number with the account's values as they
// arrived (kept in openedAccounts); "checkMobilePayAcct" answers "0001" "用户不存在" or "0002"
// "用户已存在"; templates are added (POST), changed (PUT, the owner's only) and deleted (DELETE).
// The bank of a card number ("//getbankByCardNo") is the repayment routes' bin table.
//
// Service codes: codes made by makeCode() are six lines whose data line the stand-in knows and
// whose sign line it made; "verifyTowcode" answers what such a code stands for ("M50005" bill,
// "17L" card, or any other bid a test gives) and refuses any other code; "towcodeForDill" answers
// a bill code's picture (PNG). The bill's inquiry and commit ("M50005", "M20013") are the bill
// routes'.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct CollectState {
  struct Item {
    std::string itemId;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
    int state = 0;
    int payType = 0;
    std::string createTime = "1797066000000";
    std::string operateTime = "1797066000000";
    std::string itemDesc;
    std::string payAccount;
  };
  struct Group {
    std::string owner;
    std::string name;
    std::string cardId;
    int64_t totalFen = 0;
    bool finished = false;
    std::string createTime = "1797066000000";
    std::vector<Item> items;
  };
  struct Order {
    std::string groupId;
    std::string itemId;
    std::string orderId;
    std::string billno;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
  };
  struct Commit {
    std::string itemId;
    std::string srcsid;
    std::string orderId;
    std::string savMark;
    int64_t amountFen = 0;
  };

  // Collection accounts per login name (account objects with "cardId").
  std::map<std::string, std::vector<platform::Json>> accounts;
  // Templates per login name ("id", "groupName", "totalAmount", "defaultItems").
  std::map<std::string, std::vector<platform::Json>> templates;
  std::map<std::string, Group> groups;  // by id
  std::map<std::string, Order> orders;  // by serial number
  std::vector<Commit> commits;
  // The fee of an item paid by card, in fen.
  int64_t itemFeeFen = 0;
  // Users who receive by phone number, and the accounts each opening named.
  std::vector<std::string> phoneReceivers;
  std::vector<std::map<std::string, std::string>> openedAccounts;
  // The fields of each completeKTWGroup, as sent.
  std::vector<std::vector<std::pair<std::string, std::string>>> completions;
  // The codes made: data line -> what the code stands for; and the bills' pictures asked.
  std::map<std::string, platform::Json> codes;
  int pictureRequests = 0;
  int nextId = 1;

  CollectState();
  std::string newId(const char* prefix) { return prefix + std::to_string(nextId++); }
};

// A service code's six lines (LF between them) standing for retData: the stand-in will verify
// it. data is the data line as it stands in the code.
std::string makeCode(MainApiStandin& server, const std::string& data, platform::Json retData);
// A bill code ("bid" "M50005") of a bill number and an amount in fen.
std::string makeBillCode(MainApiStandin& server, const std::string& billno, int64_t amountFen);
// The same bill code without a running stand-in: any stand-in verifies it (a script's code).
std::string billCodeText(const std::string& billno, int64_t amountFen);
// The signature a code's sign line carries.
std::string codeSign(const std::string& version, const std::string& data);

void addCollectRoutes(MainApiStandin& server);

}  // namespace standin
