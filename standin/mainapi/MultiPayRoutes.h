// The multi-pay routes of the main-API stand-in: the pay methods a business allows
// ("queryPayType"), the user's red packets ("queryTrans" 130002) and wallet balance ("queryTrans"
// 110001, both answered by the shared "queryTrans" route with the token and MAC checks), and the wallet path of "commitTransaction" (pay types ZX, ZH, XH), which the payment's
// commit route hands here.
//
// A wallet commit is judged as the real server does: the session's token, the MAC under the key
// issued to the virtual terminal at its sign-in, the pay password's block under that terminal's
// PIK (the pay password set on the wallet, once there is one; none only while its owner has
// switched the asking off), a 12-digit fen amount, the fields of its pay type, a series number
// never used before by the terminal, a balance (plus chosen red packets, each still held and spent
// by the payment) that covers the amount, and the business's own rules, as a card commit of the
// business meets them (the bill, its amount, paid once). Accepted commits are recorded, paid from
// the balance and answered with the business's part.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"
#include "standin/SharedWallet.h"

namespace standin {

struct MultiPayState {
  struct RedPacket {
    RedPacket() = default;
    RedPacket(std::string id, int64_t fen, std::string title = "红包", int held = 1, bool canMerge = true,
              std::string type = {})
        : giftno(std::move(id)), amountFen(fen), name(std::move(title)), count(held), mergeable(canMerge),
          giftType(std::move(type)) {}
    std::string giftno;
    int64_t amountFen = 0;
    std::string name = "红包";
    int count = 1;
    bool mergeable = true;
    std::string giftType;  // the payment kind it is meant for ("" any)
  };
  struct Commit {
    std::string type;  // "ZX", "ZH" or "XH"
    std::string busid;
    std::string termid;
    std::string pan;
    std::string pan2;
    std::string giftno;
    int64_t amountFen = 0;
    int64_t famountFen = 0;
    std::string series;
    bool withPin = false;
  };

  // The pay-method list per business code; a business not listed allows card and wallet.
  std::map<std::string, platform::Json> payTypes;
  int64_t balanceFen = 10000;
  int64_t transferableFen = 10000;
  std::vector<RedPacket> redPackets;
  // The user's wallet and red-packet accounts ("pan" of ZX/XH, "pan" of ZH).
  std::string walletPan = "6288000000000001";
  std::string giftPan = "6288000000000099";
  // Series numbers seen, per terminal.
  std::map<std::string, std::set<std::string>> seenSeries;
  std::vector<Commit> commits;
};

void addMultiPayRoutes(MainApiStandin& server);
// The wallet's answers of the shared "queryTrans" (110001 balance, 130002 red packets) from
// MultiPayState: call after a test changes the state (the commit route calls it itself).
void publishWalletData(MainApiStandin& server);

// The user's wallet as the lottery stand-in reaches it: its payments go through the route
// "commitLotteryPayment" (judged as a wallet commit is, listed among the wallet's records), its
// withdrawals are listed as transfers to a card.
SharedWallet sharedWalletOf(MainApiStandin& server);

// For the payment's commit route: a commit whose "type" is a wallet pay type.
bool isWalletCommit(const MainApiStandin::RouteContext& call);
HttpStandin::Reply walletCommit(MainApiStandin::RouteContext& call);

}  // namespace standin
