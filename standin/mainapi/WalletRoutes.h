// The wallet's routes of the main-API stand-in, on the one wallet per user that the multi-pay
// routes keep (MultiPayState: accounts, balance, red packets):
//   - "activeEWallet/<login>": the virtual terminal's MAC; "payPwd", when sent, is the pay
//     password's block under the virtual terminal's PIK ("06", six digits, "FFFFFFFF"); the
//     login's wallet becomes active (once), as its later logins say.
//   - "queryTrans" 110001 (the account), 130002 (the red packets, packed into "giftinfo", ten a
//     page by "giftrowno", filtered by "giftType") and 110005 (the pay password: "pinkey" must be
//     the one set, "newpinkey" replaces it).
//   - "getParameter": the recharge limit "QBCZXE"+custlev ("tip|5000"), the recharge ways
//     "QBSMPZ"/"0002" and the red-packet count limit "GIFT0"/"0002".
//   - the recharge commit 800003 on the shared commit route: reader MAC, PIN block, "billno" the
//     wallet account; an accepted one credits the balance, and one of 500.00 or more earns a red
//     packet of 5.00 (the service's offer, WalletState::rewardThresholdFen).
//   - the way money leaves the wallet: the limits "QBTXXE"/"QBZZXE"+custlev ("tip|5000"); a payee
//     by number ("getUserInfo" form: status, pan, realname); the saved withdrawal cards of the
//     logged-in user ("getUserCard" usage 7, "addUserCard" 7, "delUserCard" 5, owner only); the
//     bank modes of the withdrawal ("getBankListForPay" 300007_1); the withdrawal fee
//     ("queryRemitTrans" 300007, the common fee rule, with its "sid" and "orderId"); the transfer
//     to a wallet (800004) and the withdrawal (800005), each on the virtual terminal's MAC, with
//     the pay password's block (or, for a user without one, the login password RSA-sealed as
//     "password") and within the transferable balance; a withdrawal names the fee bill it was
//     issued and pays it once. Accepted ones are recorded and paid from the balance.
//   - the pay password's management: "payPwdSwitch/<login>" (isAsk "1" needs nothing more; "0"
//     the virtual terminal's MAC and the pay password's block, "0099" when it is wrong);
//     "verifyIdCard/<login>" (the code of the token's check-code picture, used once, and the
//     user's own number: a text message with a code goes to the number, and the reply holds its
//     "token" and a one-time "random"); "resetPayPwd/<login>" (that "random", once, after the
//     message's code was confirmed, the virtual terminal's MAC and the new password's block).
//   - the records: "queryDetailReport/<login>" pages the logged-in user's records (recharges,
//     transfers and withdrawals as they are accepted; wallet payments as the list first sees
//     them), newest first, "pageStart" from 1, "beginTermDate"/"endTermDate" "yyyyMMdd" inclusive
//     (empty: no bound); "queryRedPacket" answers the packet of a number ("datas": name, value in
//     yuan, acctname).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/MultiPayRoutes.h"

namespace standin {

struct WalletState {
  // (Whether a user's wallet is active is the user's own: mainapi::AccountState::User.)
  // The pay password, clear (the stand-in is the server: it must compare it).
  std::optional<std::string> payPassword;
  int activations = 0;
  int passwordChanges = 0;
  // The recharges accepted, in fen.
  std::vector<int64_t> recharges;

  // The wallets other users hold, by their mobile number ("0": not activated).
  struct Payee {
    std::string status;
    std::string pan;
    std::string realname;
    int64_t balanceFen = 0;
  };
  std::map<std::string, Payee> payees = {{"13800000001", {"1", "6288000000000002", "李四", 0}},
                                         {"13800000002", {"0", "6288000000000003", "王五", 0}}};
  // The saved withdrawal cards per login name.
  struct Card {
    std::string cardId, accountName, bankName, cardNo, bankCode;
  };
  std::map<std::string, std::vector<Card>> withdrawalCards;
  // Saved cards of the other usages (another feature's: the receiving cards read with "8" and
  // deleted with "6"), answered by that feature's handler after the token check.
  std::map<std::string, MainApiStandin::Handler> otherCardUsages;
  int nextCardId = 1;
  // The transfers (800004) and withdrawals (800005) accepted.
  struct Movement {
    std::string busid;
    std::string billno;  // the payee's wallet, or the card
    int64_t amountFen = 0;
    int64_t feeFen = 0;
    std::string srcsid;
    std::string mobileno;
    std::string issms;
    bool withPayPassword = false;  // else the login password
  };
  std::vector<Movement> movements;
  std::set<std::string> paidBills;

  // Whether wallet payments ask for the pay password ("payPwdSwitch"), and how often it changed;
  // not at first, as the login's profile says ("isAsk" "0").
  bool asksPayPassword = false;
  int switches = 0;
  // The recoveries begun ("verifyIdCard"), by the one-time value handed out: whose, and whether
  // the value set a password already.
  struct Recovery {
    std::string loginName;
    bool used = false;
  };
  std::map<std::string, Recovery> recoveries;
  int resets = 0;

  // The service's recharge offer: a recharge by card of at least rewardThresholdFen earns one red
  // packet of rewardFen, good for any business, entered as a red packet received ("F"); 0: none.
  int64_t rewardThresholdFen = 50000;
  int64_t rewardFen = 500;
  int rewardsGiven = 0;

  // The wallet's income and expense records, oldest first, as "queryDetailReport" lists them
  // (newest first): "A" recharge, "B" payment, "C" red packets used, "D" transfer to a card, "E"
  // transfer to a wallet, "F" red packet received, "G" refund. Amounts in fen.
  struct Record {
    std::string category{};
    std::string transName{};
    std::string transType{};
    std::string termDate{};  // yyyyMMdd
    std::string hostDate{};  // HHmmss
    std::string hostTrace{};
    std::string traceDCFG{};  // "C" money out, "D" money in
    int64_t amountFen = 0;
    int64_t feeFen = 0;
    int64_t balanceFen = 0;
    std::string hostAuth{};   // the red packet used ("C")
    std::string traceSC01{};  // the red packet received ("F")
    std::string traceSC05{};  // the remark of a transfer
    std::string issueBank{};
    int64_t timeMs = 0;  // when it was entered (ms since 1970)
  };
  std::vector<Record> records;
  // The wallet payments (MultiPayState::commits) already entered as records.
  size_t paymentsRecorded = 0;
};

// Enters a movement of the wallet's money as a record dated now (the stand-in's clock).
void addWalletRecord(WalletState& wallet, WalletState::Record record);

// The retData of 110001 and of one page of 130002.
platform::Json walletInfoData(const MultiPayState& state);
platform::Json redPacketData(const MultiPayState& state, const std::optional<std::string>& giftType,
                             const std::optional<std::string>& giftrowno);

void addWalletRoutes(MainApiStandin& server);

}  // namespace standin
