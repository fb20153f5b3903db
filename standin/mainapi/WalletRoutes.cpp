/*
 * Keeps a user's wallet and answers the calls that read or move it: balance, red packets, pay
 * password, saved cards and the list of records. addWalletRoutes is the way in; it registers
 * handlers by business code in BusidRules, path routes with the server, and the parameters a
 * client reads. The handlers share WalletState and MultiPayState, and a withdrawal also needs a
 * bill that the fee inquiry left in TransferState. Handlers that move money refuse first, then
 * change the amounts, then add a record. Payments accepted by other routes become records only
 * when the record list is asked for.
 */
#include "standin/mainapi/WalletRoutes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "standin/StandinFixture.h"
#include "standin/mainapi/AccountRoutes.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/TransferRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

// Also the answer when no password was sent at all, or when a recharge lacks its PIN block.
constexpr std::string_view kWalletPinRefused = "0055";
constexpr std::string_view kAlreadyActive = "0031";
// Kinds of red packet on one page, not single packets.
constexpr size_t kPageSize = 10;
// Used only for switching the pay password question off; the payments answer a wrong password with
// kWalletPinRefused.
constexpr std::string_view kWalletPasswordWrong = "0099";
constexpr std::string_view kWalletNotVerified = "3004";

// Pads the cents to two digits: 12345 gives "123.45" and 5 gives "0.05". The amount must not be
// negative, since the remainder would then carry a sign of its own.
std::string yuanOf(int64_t fen) {
  std::string cents = std::to_string(fen % 100);
  return std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" + cents : cents);
}

// A pay-password field: the clear password, or nothing when it does not decipher.
std::optional<std::string> payPasswordOf(Call& call, std::string_view field) {
  // The block is deciphered for the terminal the request names in "termid", so the same field sent
  // under another terminal need not decipher.
  auto pin = call.pinBlock(field, call.fieldOr("termid"));
  if (!pin.isOk()) return std::nullopt;
  return pin.value();
}

// The authorisation of money leaving the wallet: the pay password's block for a user who has one,
// else the login password, RSA-sealed.
Call::Refusal authorisationRefused(Call& call, bool& withPayPassword) {
  // A "pinkey" decides alone: when it is wrong, a "password" in the same request is not tried.
  // withPayPassword is written only on success and ends up in the movement, to show which way the
  // payment was authorised.
  const auto& wallet = call.feature<WalletState>();
  if (auto pinkey = call.field("pinkey")) {
    auto clear = payPasswordOf(call, *pinkey);
    // A user without a pay password fails here whatever block was sent.
    const bool matches = clear && wallet.payPassword && *clear == *wallet.payPassword;
    // The clear text is wiped after the comparison has been made and before either return, so a
    // refusal leaves no copy in this buffer.
    if (clear) OPENSSL_cleanse(clear->data(), clear->size());
    if (!matches) return call.error(kWalletPinRefused, "支付密码错误");
    withPayPassword = true;
    return std::nullopt;
  }
  if (auto sealed = call.field("password")) {
    auto clear = call.password(*sealed);
    const bool matches = clear.isOk() && clear.value() == fixture::kPassword;
    if (clear.isOk()) OPENSSL_cleanse(clear->data(), clear->size());
    if (!matches) return call.error(kWalletPinRefused, "登录密码错误");
    withPayPassword = false;
    return std::nullopt;
  }
  return call.error(kWalletPinRefused, "请输入密码");
}

Json cardJson(const WalletState::Card& card) {
  return Json{{"cardId", card.cardId}, {"accountName", card.accountName}, {"bankName", card.bankName},
              {"cardNo", card.cardNo}, {"bankCode", card.bankCode}};
}

// Empty text is not a number here. The page fields rely on that, because std::stoul throws on
// empty text.
bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The wallet's transfer to another user's wallet.
HttpStandin::Reply transferToWallet(Call& call) {
  // All refusals come before the first change of an amount, so a refused transfer leaves both
  // wallets as they were.
  if (auto refused = call.mac(true)) return *refused;
  bool withPayPassword = false;
  if (auto refused = authorisationRefused(call, withPayPassword)) return *refused;
  auto& state = call.feature<MultiPayState>();
  auto& wallet = call.feature<WalletState>();
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  // The payees are keyed by mobile number, but the transfer names the wallet account, which
  // getUserInfo gives out as "pan"; hence the search through the values.
  auto payee = std::find_if(wallet.payees.begin(), wallet.payees.end(),
                            [&](const auto& entry) { return entry.second.pan == call.fieldOr("billno"); });
  // A wallet with status "0" gets the same answer as one that does not exist.
  if (payee == wallet.payees.end() || payee->second.status == "0") return call.error("0014", "收款钱包不存在");
  // The limit is the transferable part, not the whole balance. Both fall by the same amount below,
  // which keeps the part that cannot be transferred unchanged.
  if (*fen > state.transferableFen) return call.error("0051", "账户可转账余额不足");
  state.balanceFen -= *fen;
  state.transferableFen -= *fen;
  payee->second.balanceFen += *fen;
  // The fee is 0 and the bill number empty, as a transfer between wallets has neither.
  wallet.movements.push_back({"800004", payee->second.pan, *fen, 0, {}, call.fieldOr("mobileno"), call.fieldOr("issms"),
                              withPayPassword});
  addWalletRecord(wallet, WalletState::Record{.category = "E", .transName = "转账到钱包", .traceDCFG = "C", .amountFen = *fen,
                                              .balanceFen = state.balanceFen, .traceSC05 = call.fieldOr("notesdesc")});
  // Counted after the movement was added, so the first is "ZZ0000000001". Withdrawals share the
  // count. The std::min keeps the unsigned padding length from wrapping once the number has more
  // than ten digits.
  const std::string serial = std::to_string(wallet.movements.size());
  return call.ok(Json{{"sysref", "ZZ" + std::string(10 - std::min<size_t>(10, serial.size()), '0') + serial},
                      {"amount", std::to_string(*fen)},
                      {"bamount", std::to_string(state.balanceFen)},
                      {"pan", state.walletPan}});
}

// The withdrawal to a saved card, on the fee bill issued for it.
HttpStandin::Reply withdrawToCard(Call& call) {
  // Expects a bill that withdrawalFee issued earlier; amount, account and fee are taken from or
  // held against that bill.
  if (auto refused = call.mac(true)) return *refused;
  bool withPayPassword = false;
  if (auto refused = authorisationRefused(call, withPayPassword)) return *refused;
  auto& state = call.feature<MultiPayState>();
  auto& wallet = call.feature<WalletState>();
  auto& bills = call.feature<TransferState>().bills;
  const std::string srcsid = call.fieldOr("srcsid");
  auto bill = bills.find(srcsid);
  // The bills map also holds those of other transfers, so the business code is compared too: only
  // a withdrawal's bill can be paid here.
  if (bill == bills.end() || bill->second.busid != "300007") return call.error("3002", "交易不存在");
  // Asked before the amount and the account, so a paid bill is reported as a repeat even when
  // those fields differ.
  if (wallet.paidBills.count(srcsid) > 0) return call.error("0094", "重复交易");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen != bill->second.amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  if (call.fieldOr("billno") != bill->second.billno) return call.error(MainApiStandin::kBadRequest, "收款账户错误");
  const int64_t feeFen = bill->second.feeFen;
  // The fee comes on top of the amount: 100000 fen with a fee of 200 needs 100200 transferable.
  if (*fen + feeFen > state.transferableFen) return call.error("0051", "账户可提现余额不足");
  state.balanceFen -= *fen + feeFen;
  state.transferableFen -= *fen + feeFen;
  // Marked only after every refusal has been passed, so a withdrawal turned down for its password
  // or for lack of money can be tried again on the same bill.
  wallet.paidBills.insert(srcsid);
  wallet.movements.push_back({"800005", bill->second.billno, *fen, feeFen, srcsid, call.fieldOr("mobileno"),
                              call.fieldOr("issms"), withPayPassword});
  // The record's amount includes the fee, while the movement above keeps amount and fee apart.
  addWalletRecord(wallet, WalletState::Record{.category = "D", .transName = "转账到银行卡", .traceDCFG = "C",
                                              .amountFen = *fen + feeFen, .feeFen = feeFen,
                                              .balanceFen = state.balanceFen, .traceSC05 = call.fieldOr("remark")});
  const std::string serial = std::to_string(wallet.movements.size());
  return call.ok(Json{{"sysref", "TX" + std::string(10 - std::min<size_t>(10, serial.size()), '0') + serial},
                      {"amount", std::to_string(*fen)},
                      {"fee", std::to_string(feeFen)},
                      {"bamount", std::to_string(state.balanceFen)},
                      {"pan", state.walletPan}});
}

// The withdrawal's fee bill: the common fee rule on the amount.
HttpStandin::Reply withdrawalFee(Call& call) {
  // Moves no money: it fixes amount, account and fee under a serial number that withdrawToCard
  // later looks up.
  if (auto refused = call.token()) return *refused;
  if (auto refused = call.mac(false)) return *refused;
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (call.fieldOr("billno").empty() || call.fieldOr("blname").empty() || call.fieldOr("tranType").empty()) {
    return call.error(MainApiStandin::kBadRequest, "收款账户错误");
  }
  auto& transfer = call.feature<TransferState>();
  TransferState::Bill bill;
  bill.busid = "300007";
  bill.billno = call.fieldOr("billno");
  bill.amountFen = *fen;
  // The fee follows the listed rule of 1 per mille, at least 2.00 and at most 25.00 yuan: 100000
  // fen cost 200, 500000 cost 500 and 3000000 cost 2500.
  bill.feeFen = transfer.transferFeeFen(*fen);
  bill.blname = call.fieldOr("blname");
  bill.bankname = call.fieldOr("bankname");
  bill.qscode = call.fieldOr("qscode");
  // The names are kept in the order the request sent them, repeated ones included.
  for (const auto& f : call.request().formFields) bill.fieldNames.push_back(f.first);
  // The count runs over all bills in the map, other transfers' as well, so a withdrawal's first
  // number need not be 1. It stays unique only while bills are not removed.
  const std::string serial = std::to_string(transfer.bills.size() + 1);
  const std::string sid = "W" + serial;
  bill.orderId = "WO" + std::string(10 - std::min<size_t>(10, serial.size()), '0') + serial;
  transfer.bills[sid] = bill;
  return call.ok(Json{{"custid", call.fieldOr("custid")},
                      {"fee", std::to_string(bill.feeFen)},
                      {"price", std::to_string(bill.amountFen + bill.feeFen)},
                      {"sid", sid},
                      {"orderId", bill.orderId}});
}

void addWithdrawalRoutes(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  // These handlers do the whole commit themselves, from the signature check to the reply, unlike
  // the check-only rule that addWalletRoutes sets for the recharge.
  rules.ownCommits["800004"] = transferToWallet;
  rules.ownCommits["800005"] = withdrawToCard;
  rules.remitInquiries["300007"] = withdrawalFee;

  server.addRoute("getUserInfo", [](Call& call) {
    if (auto refused = call.token()) return *refused;
    const std::string number = call.fieldOr("mobileno");
    if (number.size() != 11 || !allDigits(number)) return call.error(MainApiStandin::kBadRequest, "手机号码错误");
    const auto& payees = call.feature<WalletState>().payees;
    auto it = payees.find(number);
    if (it == payees.end()) return call.error(MainApiStandin::kNotFound, "该用户不存在");
    return call.ok(Json{{"status", it->second.status}, {"pan", it->second.pan}, {"realname", it->second.realname},
                        {"mobileno", number}});
  });

  server.addRoute("getUserCard", [](Call& call) {
    if (auto refused = call.token("loginName")) return *refused;
    // Handlers registered for another usage go first and give the whole reply; the wallet's own
    // cards are reached only when there is none for the usage.
    auto& others = call.feature<WalletState>().otherCardUsages;
    if (auto other = others.find(call.fieldOr("usage")); other != others.end()) return other->second(call);
    Json list = Json::array();
    // Any other usage gets an empty list, not an error.
    if (call.fieldOr("usage") == "7") {
      const auto cardId = call.field("cardId");
      for (const auto& card : call.feature<WalletState>().withdrawalCards[call.fieldOr("loginName")]) {
        // Without a "cardId" all of the user's cards are listed; with one, at most the card that
        // bears it.
        if (!cardId || *cardId == card.cardId) list.push_back(cardJson(card));
      }
    }
    return call.ok(list);
  });

  server.addRoute("addUserCard", [](Call& call) {
    if (auto refused = call.token("loginName")) return *refused;
    if (call.fieldOr("usage") != "7") return call.error(MainApiStandin::kBadRequest, "用途错误");
    // The card's id stays empty until the card is accepted, so a refused card uses up no number.
    WalletState::Card card{{}, call.fieldOr("accountName"), call.fieldOr("bankName"), call.fieldOr("cardNo"),
                           call.fieldOr("bankCode")};
    if (card.accountName.empty() || card.bankName.empty() || card.cardNo.size() < 10 || !allDigits(card.cardNo)) {
      return call.error(MainApiStandin::kBadRequest, "银行卡信息错误");
    }
    auto& wallet = call.feature<WalletState>();
    auto& cards = wallet.withdrawalCards[call.fieldOr("loginName")];
    // Repeats are looked for among this user's cards only; two users may hold the same card
    // number.
    for (const auto& held : cards) {
      if (held.cardNo == card.cardNo) return call.error(MainApiStandin::kBadRequest, "您已添加过此银行卡");
    }
    // The counter runs over all users and is not set back by a deletion, so the id of a deleted
    // card is not given out again.
    card.cardId = "C" + std::to_string(wallet.nextCardId++);
    cards.push_back(std::move(card));
    return call.ok();
  });

  server.addRoute("delUserCard", [](Call& call) {
    if (auto refused = call.token("loginName")) return *refused;
    auto& others = call.feature<WalletState>().otherCardUsages;
    if (auto other = others.find(call.fieldOr("usage")); other != others.end()) return other->second(call);
    // The deletion is asked for with usage "5", although listing and adding these cards use "7".
    if (call.fieldOr("usage") != "5") return call.error(MainApiStandin::kBadRequest, "用途错误");
    auto& cards = call.feature<WalletState>().withdrawalCards[call.fieldOr("loginName")];
    // Only the cards of the named user are searched, so another user's card id answers that the
    // card does not exist.
    const auto gone = std::erase_if(cards, [&](const auto& card) { return card.cardId == call.fieldOr("cardId"); });
    if (gone == 0) return call.error(MainApiStandin::kNotFound, "银行卡不存在");
    return call.ok();
  });

  // One entry for each level and one without a level, such as "QBTXXE" and "QBTXXE0". The value is
  // the wording and the bare number, split by "|"; that number is in yuan, not in fen.
  for (const char* level : {"", "0", "1", "2", "3"}) {
    server.setParameter(std::string("QBTXXE") + level, "",
                        Json::array({Json{{"dictKey", std::string("QBTXXE") + level},
                                          {"dictValue", "单笔提现限额5000元|5000"}}}));
    server.setParameter(std::string("QBZZXE") + level, "",
                        Json::array({Json{{"dictKey", std::string("QBZZXE") + level},
                                          {"dictValue", "单笔转账限额5000元|5000"}}}));
  }
  // The banks a withdrawal reaches, and which of them take the common arrival mode.
  auto bank = [](const char* name, const char* code, const char* common) {
    return Json{{"bankname", name}, {"bankcode", code}, {"bankimg", ""}, {"batchflag", "0"},
                {"paymentflag", "0"}, {"commonflag", common}, {"bankaliasp", "0"}};
  };
  const Json banks = Json::array({bank("中国工商银行", "01020000", "1"), bank("中国建设银行", "01050000", "1"),
                                  bank("招商银行", "03080000", "0")});
  auto& transfer = server.feature<TransferState>();
  // The same banks are stored under the plain business code and under the one with the suffix
  // "_1", so a lookup by either finds them.
  transfer.banksOfBusiness["300007"] = banks;
  transfer.banksOfBusiness["300007_1"] = banks;
}

// Random characters of the alphabet (OpenSSL's generator).
std::string walletRandomText(std::string_view alphabet, size_t length) {
  // Each byte picks a character by its remainder: 31 in a 16-character alphabet takes index 15.
  // The alphabet must not be empty, as its size is the divisor.
  std::vector<unsigned char> bytes(length);
  RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
  std::string out;
  for (unsigned char b : bytes) out.push_back(alphabet[b % alphabet.size()]);
  return out;
}

// The path argument at index (1 = after the method).
std::string walletPathArgument(const Call& call, size_t index) {
  // Segment 0 is the method itself. A missing argument comes back as empty text, which the callers
  // then refuse as an unknown user or a mismatch.
  return call.segments().size() > index ? call.segments()[index] : std::string();
}

void addPayPasswordRoutes(MainApiStandin& server) {
  server.addRoute("payPwdSwitch/", [](Call& call) {
    auto& wallet = call.feature<WalletState>();
    // Nothing can be switched before a pay password exists; this also makes it sound to
    // dereference wallet.payPassword further down.
    if (!wallet.payPassword) return call.error(MainApiStandin::kBadRequest, "您尚未设置支付密码");
    const std::string ask = call.fieldOr("isAsk");
    // Switching the question on needs no password. Switching it off, below, takes a signed request
    // and the current pay password.
    if (ask == "1") {
      wallet.asksPayPassword = true;
      ++wallet.switches;
      return call.ok();
    }
    if (ask != "0") return call.error(MainApiStandin::kBadRequest, "参数错误");
    if (auto refused = call.mac(false)) return *refused;
    auto pinkey = call.field("pinkey");
    auto clear = pinkey ? payPasswordOf(call, *pinkey) : std::nullopt;
    const bool matches = clear && *clear == *wallet.payPassword;
    if (clear) OPENSSL_cleanse(clear->data(), clear->size());
    if (!matches) return call.error(kWalletPasswordWrong, "支付密码错误，请重新输入");
    wallet.asksPayPassword = false;
    ++wallet.switches;
    return call.ok();
  });

  server.addRoute("verifyIdCard/", [](Call& call) {
    const std::string login = walletPathArgument(call, 1);
    auto& accounts = call.feature<mainapi::AccountState>();
    // The first of three steps to a new pay password: the picture's code here, then the text
    // message's code confirmed, then resetPayPwd with the "random" returned here.
    auto picture = accounts.pictureCodes.find(call.fieldOr("token"));
    // Compared before the erase, which makes the iterator unusable. A wrong answer uses the
    // picture up too, so the next try needs a new one.
    const bool right = picture != accounts.pictureCodes.end() && picture->second == call.fieldOr("imageCode");
    if (picture != accounts.pictureCodes.end()) accounts.pictureCodes.erase(picture);  // a picture's code counts once
    if (!right) return call.error(account::kWrongCode, "校验码错误");
    if (call.fieldOr("mobile") != login || accounts.users.count(login) == 0) {
      return call.error(account::kUnregistered, "手机号与注册手机号不符");
    }
    const std::string token = walletRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 16);
    // Type "2" must stay the same as the one resetPayPwd looks for, otherwise no confirmed code
    // would ever match.
    accounts.sendCode(token, login, "2", "找回钱包支付密码");
    const std::string random = walletRandomText("0123456789ABCDEF", 16);
    // Ties the random text to this login and marks it unused; resetPayPwd accepts it once and for
    // the same login only.
    call.feature<WalletState>().recoveries[random] = WalletState::Recovery{login, false};
    return call.ok(Json{{"random", random}, {"token", token}});
  });

  server.addRoute("resetPayPwd/", [](Call& call) {
    if (auto refused = call.mac(false)) return *refused;
    const std::string login = walletPathArgument(call, 1);
    auto& wallet = call.feature<WalletState>();
    auto recovery = wallet.recoveries.find(call.fieldOr("random"));
    // An unknown, a used and another user's random text all get the same answer.
    if (recovery == wallet.recoveries.end() || recovery->second.used || recovery->second.loginName != login) {
      return call.error(kWalletNotVerified, "验证信息已失效，请重新找回");
    }
    auto& accounts = call.feature<mainapi::AccountState>();
    // Any confirmed code of type "2" for this phone will do; the token it was sent under is not
    // asked for again.
    const bool confirmed = std::any_of(accounts.smsCodes.begin(), accounts.smsCodes.end(), [&](const auto& entry) {
      return entry.second.phone == login && entry.second.smsType == "2" && entry.second.confirmed;
    });
    if (!confirmed) return call.error(kWalletNotVerified, "短信验证码未验证");
    auto block = call.field("payPwd");
    auto clear = block ? payPasswordOf(call, *block) : std::nullopt;
    // Refused before the recovery is marked used, so a block that does not decipher can be sent
    // again with the same random text.
    if (!clear) return call.error(MainApiStandin::kBadRequest, "支付密码格式错误");
    wallet.payPassword = std::move(*clear);
    recovery->second.used = true;
    ++wallet.resets;
    // Drops all codes of this phone, of whatever type, so that another reset needs a newly
    // confirmed one.
    std::erase_if(accounts.smsCodes, [&](const auto& entry) { return entry.second.phone == login; });
    return call.ok();
  });
}

// The wallet payments accepted since the list last looked, as records: the balance's part a
// payment ("B") and the red packets' part ("C", the packet's number as hostAuth).
void recordWalletPayments(MainApiStandin& server) {
  // paymentsRecorded counts the commits already turned into records, so calling this again adds
  // nothing twice. The new records carry the time and the balance of this call, not those of each
  // payment.
  auto& wallet = server.feature<WalletState>();
  auto& pay = server.feature<MultiPayState>();
  for (; wallet.paymentsRecorded < pay.commits.size(); ++wallet.paymentsRecorded) {
    const auto& commit = pay.commits[wallet.paymentsRecorded];
    // For type "ZH" the whole amount counts as red packets, otherwise only famountFen does. A
    // payment of 1000 fen with 300 from packets gives a "B" record of 700 and a "C" record of 300;
    // a part of zero gets no record.
    const int64_t packetsFen = commit.type == "ZH" ? commit.amountFen : commit.famountFen;
    if (commit.amountFen - packetsFen > 0) {
      addWalletRecord(wallet, WalletState::Record{.category = "B", .transName = "支付", .traceDCFG = "C",
                                                  .amountFen = commit.amountFen - packetsFen,
                                                  .balanceFen = pay.balanceFen});
    }
    if (packetsFen > 0) {
      // Several packets come joined by "|", and only the first is named. Without a "|" the find
      // returns npos and the whole text is taken.
      const std::string first = commit.giftno.substr(0, commit.giftno.find('|'));
      addWalletRecord(wallet, WalletState::Record{.category = "C", .transName = "使用红包", .transType = "0",
                                                  .traceDCFG = "C", .amountFen = packetsFen,
                                                  .balanceFen = pay.balanceFen, .hostAuth = first,
                                                  .issueBank = pay.giftPan});
    }
  }
}

bool walletDateText(const std::string& text) {
  // Empty means no limit on that side. Only the form is checked, so eight digits that are no real
  // date pass as well.
  return text.empty() || (text.size() == 8 && allDigits(text));
}

Json walletRecordJson(const WalletState::Record& r) {
  // Amounts leave here in yuan with two decimals, while the wallet's inquiries and payment replies
  // give fen.
  return Json{{"category", r.category},   {"transName", r.transName}, {"transType", r.transType},
              {"termDate", r.termDate},   {"hostDate", r.hostDate},   {"hostTrace", r.hostTrace},
              {"traceDCFG", r.traceDCFG}, {"transAmt", yuanOf(r.amountFen)}, {"transFee", yuanOf(r.feeFen)},
              {"transAcbl", yuanOf(r.balanceFen)}, {"transReturn", "00"}, {"hostAuth", r.hostAuth},
              {"traceSC01", r.traceSC01}, {"traceSC05", r.traceSC05}, {"issueBank", r.issueBank}};
}

void addRecordRoutes(MainApiStandin& server) {
  server.addRoute("queryDetailReport/", [](Call& call) {
    const std::string login = walletPathArgument(call, 1);
    if (login != fixture::kLoginName) return call.error(MainApiStandin::kNotFound, "用户不存在");
    const std::string begin = call.fieldOr("beginTermDate");
    const std::string end = call.fieldOr("endTermDate");
    if (!walletDateText(begin) || !walletDateText(end)) return call.error(MainApiStandin::kBadRequest, "日期格式错误");
    const std::string pageText = call.fieldOr("pageStart");
    const std::string sizeText = call.fieldOr("pageSize");
    // With digits only and at most six and three of them, std::stoul cannot throw and the products
    // below stay under a thousand million.
    if (!allDigits(pageText) || !allDigits(sizeText) || pageText.size() > 6 || sizeText.size() > 3) {
      return call.error(MainApiStandin::kBadRequest, "分页参数错误");
    }
    const size_t page = std::stoul(pageText);
    const size_t size = std::stoul(sizeText);
    if (page < 1 || size < 1) return call.error(MainApiStandin::kBadRequest, "分页参数错误");
    // Must come before the records are read, or payments made since the last look would be missing
    // from the list and its totals.
    recordWalletPayments(call.server());
    const auto& records = call.feature<WalletState>().records;
    // Holds pointers into the records, which stay valid because no record is added until the reply
    // is built.
    std::vector<const WalletState::Record*> chosen;
    // Records are appended as they happen, so walking backwards lists the newest first.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      // Both dates are included. Comparing them as text works because year, month and day have
      // fixed widths in that order.
      if (!begin.empty() && it->termDate < begin) continue;
      if (!end.empty() && it->termDate > end) continue;
      chosen.push_back(&*it);
    }
    Json datas = Json::array();
    // Pages count from 1: page 2 of size 10 takes indexes 10 to 19. A page past the end is an
    // empty list, not an error.
    for (size_t i = (page - 1) * size; i < chosen.size() && i < page * size; ++i) datas.push_back(walletRecordJson(*chosen[i]));
    // Rounds up: 21 records at 10 a page make 3 pages, and no records make 0.
    const size_t pages = (chosen.size() + size - 1) / size;
    return call.ok(Json{{"datas", datas},
                        {"pageResult", Json{{"pageSize", std::to_string(size)}, {"pageNo", std::to_string(page)},
                                            {"totalCount", std::to_string(chosen.size())},
                                            {"totalPage", std::to_string(pages)}}}});
  });

  server.addRoute("queryRedPacket", [](Call& call) {
    const auto& pay = call.feature<MultiPayState>();
    const std::string number = call.fieldOr("redPacketNo");
    Json datas = Json::array();
    // A number that is not held gives an empty list and the count "0", still as an accepted call.
    for (const auto& packet : pay.redPackets) {
      if (packet.giftno != number) continue;
      datas.push_back(Json{{"name", packet.name}, {"value", yuanOf(packet.amountFen)}, {"acctname", "诺维萨"}});
    }
    return call.ok(Json{{"datas", datas}, {"pageResult", Json{{"totalCount", std::to_string(datas.size())}}}});
  });
}

}  // namespace

// Fills in the time and the trace number and overwrites whatever the caller put there; category,
// amounts and texts are the caller's. Callers change the balance first, so that balanceFen shows
// what is left afterwards.
void addWalletRecord(WalletState& wallet, WalletState::Record record) {
  const auto now = platform::calendar::components(platform::clock().wallNow());
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
  std::snprintf(time, sizeof time, "%02d%02d%02d", now.hour, now.minute, now.second);
  record.termDate = date;
  // hostDate takes the time of day as hhmmss; the date is in termDate alone.
  record.hostDate = time;
  record.timeMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
  // The first record gets "LS0000000001". The number comes from the size of the list, so removing
  // a record would make a later one repeat a number.
  const std::string serial = std::to_string(wallet.records.size() + 1);
  record.hostTrace = "LS" + std::string(10 - std::min<size_t>(10, serial.size()), '0') + serial;
  wallet.records.push_back(std::move(record));
}

Json walletInfoData(const MultiPayState& state) {
  // Both amounts are in fen, without a decimal point; "giftamount" is a fixed "0" and does not
  // follow the packets held.
  return Json{{"pan", state.walletPan},
              {"amount", std::to_string(state.balanceFen)},
              {"tamount", std::to_string(state.transferableFen)},
              {"giftno", state.giftPan},
              {"giftamount", "0"}};
}

Json redPacketData(const MultiPayState& state, const std::optional<std::string>& giftType,
                   const std::optional<std::string>& giftrowno) {
  std::vector<const MultiPayState::RedPacket*> kinds;
  int held = 0;
  for (const auto& packet : state.redPackets) {
    // A packet is left out only if a type was asked for and the packet has a different one. A
    // packet without a type appears under every type.
    if (giftType && !giftType->empty() && !packet.giftType.empty() && packet.giftType != *giftType) continue;
    kinds.push_back(&packet);
    // Counts single packets over all pages: two kinds with 3 and 1 held make 4.
    held += packet.count;
  }
  int page = 1;
  // Text that is not a number, zero and negative numbers all become page 1, so page - 1 below
  // cannot go negative.
  if (giftrowno) page = std::max(1, std::atoi(giftrowno->c_str()));
  std::string packed;
  for (size_t i = (page - 1) * kPageSize; i < kinds.size() && i < page * kPageSize; ++i) {
    const auto& p = *kinds[i];
    // Kinds are joined by "@" and their fields by "|" without escaping, so a packet's name must
    // contain neither. The empty field near the end keeps the later ones in place.
    if (!packed.empty()) packed += "@";
    packed += p.giftno + "|" + p.name + "|0|20260101|20271231|" + yuanOf(p.amountFen) + "|" + yuanOf(p.amountFen) + "|" +
              std::to_string(p.count) + "|满额可用|全部业务||" + (p.mergeable ? "1" : "0");
  }
  return Json{{"giftno", state.giftPan}, {"giftnum", std::to_string(held)}, {"giftinfo", packed},
              {"giftpage", std::to_string(page)}};
}

void addWalletRoutes(MainApiStandin& server) {
  // File-local helpers at the end add the withdrawal, pay password and record routes, so a caller
  // needs only this one function.
  auto& rules = server.feature<BusidRules>();
  rules.inquiries["110001"] = [](Call& call) { return call.ok(walletInfoData(call.feature<MultiPayState>())); };
  rules.inquiries["130002"] = [](Call& call) {
    return call.ok(redPacketData(call.feature<MultiPayState>(), call.field("giftType"), call.field("giftrowno")));
  };
  rules.inquiries["110005"] = [](Call& call) {
    auto& wallet = call.feature<WalletState>();
    // The first pay password is set without proof; once there is one, the old one must match
    // before the new one is looked at.
    if (wallet.payPassword) {
      auto old = call.field("pinkey");
      auto clear = old ? payPasswordOf(call, *old) : std::nullopt;
      const bool matches = clear && *clear == *wallet.payPassword;
      if (clear) OPENSSL_cleanse(clear->data(), clear->size());
      if (!matches) return call.error(kWalletPinRefused, "原支付密码错误");
    }
    auto fresh = call.field("newpinkey");
    auto clear = fresh ? payPasswordOf(call, *fresh) : std::nullopt;
    // Checked before the assignment, so a new block that does not decipher leaves the old password
    // in force.
    if (!clear) return call.error(MainApiStandin::kBadRequest, "支付密码格式错误");
    wallet.payPassword = std::move(*clear);
    ++wallet.passwordChanges;
    return call.ok(Json{{"custid", call.fieldOr("custid")}});
  };

  // The recharge by card: the wallet's own account, a PIN, and no wallet marker (the reader's
  // terminal signs it).
  rules.commits["800003"] = [](Call& call, std::optional<int64_t>& fen) -> Call::Refusal {
    const auto& state = call.feature<MultiPayState>();
    if (call.field("wallet")) return call.error(MainApiStandin::kBadRequest, "参数错误");
    if (call.fieldOr("billno") != state.walletPan) return call.error(MainApiStandin::kBadRequest, "钱包账户错误");
    if (!call.field("pinkey")) return call.error(kWalletPinRefused, "缺少密码");
    // 500000 fen are the 5000 yuan that the QBCZXE parameters below announce; the two have to be
    // changed together.
    if (!fen || *fen <= 0 || *fen > 500000) return call.error(MainApiStandin::kBadRequest, "充值金额错误");
    return std::nullopt;
  };
  // Books the recharge while the reply is made. The hook is not given the parsed amount, so it
  // reads the field again.
  rules.commitReplies["800003"] = [](Call& call, Json& data) {
    auto& state = call.feature<MultiPayState>();
    const int64_t fen = Call::amount12(call.fieldOr("amount")).value_or(0);
    // Only the balance grows. transferableFen stays as it was, so recharged money can be neither
    // transferred nor withdrawn.
    state.balanceFen += fen;
    call.feature<WalletState>().recharges.push_back(fen);
    addWalletRecord(call.feature<WalletState>(),
                    WalletState::Record{.category = "A", .transName = "充值", .transType = "3", .traceDCFG = "D",
                                        .amountFen = fen, .balanceFen = state.balanceFen});
    data["pan"] = state.walletPan;
    data["bamount"] = std::to_string(state.balanceFen);
    data["fee"] = "0";
    auto& wallet = call.feature<WalletState>();
    // A threshold of 0 turns the reward off. A recharge of exactly the threshold earns it.
    if (wallet.rewardThresholdFen > 0 && fen >= wallet.rewardThresholdFen) {
      // The packet's scope code (its 9th to 12th characters) "0000": any business. The service's
      // ids are 14 characters long; the client reads no scope from a shorter one.
      char id[24];
      // The first reward gets "CZHB0001000001": four letters, the four-digit reward number and six
      // fixed digits, of which the first four are the scope. A reward number above 9999 would
      // lengthen the id and shift the scope.
      std::snprintf(id, sizeof id, "CZHB%04d000001", ++wallet.rewardsGiven);
      state.redPackets.emplace_back(id, wallet.rewardFen, "充值红包");
      addWalletRecord(wallet, WalletState::Record{.category = "F", .transName = "获得红包", .traceDCFG = "D",
                                                  .amountFen = wallet.rewardFen, .balanceFen = state.balanceFen,
                                                  .traceSC01 = id, .issueBank = state.giftPan});
      // Called once the new packet and its record are in place, so that the data published can
      // include them.
      publishWalletData(call.server());
    }
  };

  server.addRoute("activeEWallet/", [](Call& call) {
    if (auto refused = call.mac(false)) return *refused;
    auto& users = call.feature<mainapi::AccountState>().users;
    auto user = users.find(walletPathArgument(call, 1));
    if (user == users.end()) return call.error(MainApiStandin::kBadRequest, "用户不存在");
    // A second activation is refused before "payPwd" is read, so it cannot replace the pay
    // password.
    if (user->second.walletActive) return call.error(kAlreadyActive, "您的钱包已经激活");
    auto& wallet = call.feature<WalletState>();
    // The pay password is optional here. One that does not decipher refuses the whole activation,
    // because walletActive is set only afterwards.
    if (auto field = call.field("payPwd")) {
      auto clear = payPasswordOf(call, *field);
      if (!clear) return call.error(MainApiStandin::kBadRequest, "支付密码格式错误");
      wallet.payPassword = std::move(*clear);
    }
    user->second.walletActive = true;
    ++wallet.activations;
    return call.ok();
  });

  for (const char* level : {"", "0", "1", "2", "3"}) {
    server.setParameter(std::string("QBCZXE") + level, "",
                        Json::array({Json{{"dictKey", std::string("QBCZXE") + level},
                                          {"dictValue", "单笔充值限额5000元|5000"}}}));
  }
  server.setParameter("QBSMPZ", "0002",
                      Json::array({Json{{"title", "充值方式"},
                                        {"retList", Json::array({Json{{"id", 1}, {"mark", ""}, {"name", "刷卡充值"},
                                                                      {"type", "1"}, {"url", ""}}})}}}));
  server.setParameter("GIFT0", "0002", Json{{"maxnum", "2"}});
  addWithdrawalRoutes(server);
  addPayPasswordRoutes(server);
  addRecordRoutes(server);
}

}  // namespace standin
