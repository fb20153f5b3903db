// The routes of receipts into the users' own receiving cards, of the cards' QR codes and of
// payments into a scanned receiving card, on the main-API stand-in:
//   - the receipts' fee rules ("getFee/0" type "17L"; "17M" for a scanned card), bounds in fen; the
//     limits ("getBusMaxAmount" "17L"); the banks ("getBankListForPay" "17L_1" and "17M_1": banks
//     with one, two or no arrival modes);
//   - the bill ("queryRemitTrans" 17L): the transfer bill's fields in order, a "tranType" of a
//     rule, the fee of that rule; "sid", "orderId", "fee" and "price" in fen;
//   - the commit ("commitRemitTransaction" 17M, on the shared card checks: MAC, PIN block): the
//     bill it names, once, with its amount, fee and order; "savMark" "8" keeps the card as the
//     user's receiving card, "1" pays into a card already kept (the user's or a scanned one's
//     owner's). Each accepted commit is a receipt of the card's owner, complete at once unless a
//     test holds receipts back or its mode ("次日到账") settles the next day: a trade "U26" of the
//     owner's history and, under the card's memo, a receiving account whose "transState" is "20"
//     once complete (the records' routes,
//     "getTradeHisList/<login>" and "getAccountInfo/<memo>", answer them);
//   - the receiving cards ("getUserCard" usage 8, "delUserCard" usage 6: the owner's only);
//   - a card's QR picture ("towcode/<login>"): a PNG of the six-line code the scanner reads, whose
//     verification ("verifyTowcode") answers "17L" with the card's holder, bank and number.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct OwnCardState {
  struct Card {
    std::string cardId, accountName, bankName, cardNo, bankCode, bankFullNameCode, cardMemo;
  };
  struct Bill {
    std::string billno, bankName, bankCode, holder, tranType, orderId, payer, remark;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
    bool paid = false;
  };
  // One receipt into a card: what "getAccountInfo" and "getTradeHisList" answer.
  struct Receipt {
    std::string memo, owner, cardNo, accountName, bankName, bankCode, remark, sysSeq, payCardNo;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
    int64_t timeMs = 0;
    bool complete = true;
  };
  struct Commit {
    std::string srcsid, savMark, orderId;
    int64_t amountFen = 0;
    int64_t feeFen = 0;
  };

  // The receiving cards per login name, in the order kept.
  std::map<std::string, std::vector<Card>> cards;
  std::map<std::string, Bill> bills;  // by serial number
  std::vector<Receipt> receipts;      // oldest first
  std::vector<Commit> commits;
  // Receipts accepted while set stay incomplete ("transState" "10") until a test completes them.
  bool holdReceipts = false;
  int nextId = 1;

  // A card kept for a user (a test's), with its memo; returns it.
  Card& addCard(const std::string& login, std::string holder, std::string bankName, std::string cardNo,
                std::string bankCode);
};

// Receipts of 100.00 (fee 2.00) into a card of the user (a test's), one a minute back from now,
// the newest under the card's memo; complete or not.
void addReceipts(MainApiStandin& server, const OwnCardState::Card& card, const std::string& login, int count,
                 bool complete = true);
// A receipt (by its memo) reaches its card, or not yet.
void setReceiptComplete(MainApiStandin& server, const std::string& memo, bool complete);

void addOwnCardRoutes(MainApiStandin& server);

// The six-line code of a receiving card, as its QR picture holds it (signed by the stand-in).
std::string receivingCardCode(MainApiStandin& server, const std::string& holder, const std::string& login,
                              const std::string& cardNo, const std::string& bankName, const std::string& bankCode);

}  // namespace standin
