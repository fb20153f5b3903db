#include "standin/mainapi/MultiPayRoutes.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "standin/mainapi/PayRoutes.h"
#include "standin/mainapi/WalletRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kMultiPayPinRefused = "0055";
constexpr std::string_view kLowBalance = "0012";
constexpr std::string_view kSeriesReused = "0094";
// The route through which the lottery server takes an order's payment.
constexpr std::string_view kLotteryPaymentMethod = "commitLotteryPayment";

std::string multiPayFen12(int64_t fen) {
  std::string digits = std::to_string(fen);
  return std::string(12 - std::min<size_t>(12, digits.size()), '0') + digits;
}

bool isHex(std::string_view text, size_t size) {
  if (text.size() != size) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isDigits(std::string_view text, size_t size) {
  if (text.size() != size) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool isWalletCommit(const Call& call) {
  const std::string type = call.fieldOr("type");
  return type == "ZX" || type == "ZH" || type == "XH";
}

namespace {

// The wallet's part of a payment, judged as the wallet server judges it and taken when it passes:
// the fields of its pay type, the user's own red packets and accounts, the pay password, a series
// never used before by the terminal and a balance (with the chosen red packets) that covers the
// amount. pinkey: the pay password's block, when the payment carries one. businessReply: the
// commit's business adds its part to the reply (a commit of the phone's; the lottery server's
// hand-over answers the payment alone).
HttpStandin::Reply takeWalletPayment(Call& call, int64_t fen, const std::optional<std::string>& pinkey,
                                     bool businessReply) {
  const std::string type = call.fieldOr("type");
  const std::string termid = call.fieldOr("termid");
  const std::string series = call.fieldOr("series");
  auto& state = call.feature<MultiPayState>();
  MultiPayState::Commit commit{type, call.fieldOr("busid"), termid, call.fieldOr("pan"), call.fieldOr("pan2"),
                               call.fieldOr("giftno"), fen, 0, series, false};
  // The red packets of the choice: every id must be one the user still holds, as many times as it
  // is named; the payment spends them.
  int64_t packetsFen = 0;
  std::map<std::string, int> spent;
  if (type != "ZX") {
    if (commit.giftno.empty()) return call.error(MainApiStandin::kBadRequest, "缺少红包");
    size_t at = 0;
    for (;;) {
      size_t bar = commit.giftno.find('|', at);
      std::string id = commit.giftno.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
      auto it = std::find_if(state.redPackets.begin(), state.redPackets.end(),
                             [&](const auto& p) { return p.giftno == id; });
      if (it == state.redPackets.end() || ++spent[id] > it->count) {
        return call.error(MainApiStandin::kBadRequest, "红包不可用");
      }
      packetsFen += it->amountFen;
      if (bar == std::string::npos) break;
      at = bar + 1;
    }
  }
  const std::string expectedPan = type == "ZH" ? state.giftPan : state.walletPan;
  if (commit.pan != expectedPan) return call.error(MainApiStandin::kBadRequest, "账户错误");
  int64_t fromBalance = fen;
  if (type == "XH") {
    auto famount = Call::amount12(call.fieldOr("famount"));
    if (!famount || *famount != packetsFen || *famount >= fen || commit.pan2 != state.giftPan) {
      return call.error(MainApiStandin::kBadRequest, "红包金额错误");
    }
    commit.famountFen = *famount;
    fromBalance = fen - *famount;
  } else if (type == "ZH") {
    if (!call.fieldOr("famount").empty() || packetsFen < fen) return call.error(MainApiStandin::kBadRequest, "红包金额错误");
    fromBalance = 0;
  }
  // The pay password the wallet's owner set is the one that authorises; without the password a
  // payment passes only while the owner has switched the asking off.
  const auto& wallet = call.feature<WalletState>();
  if (pinkey) {
    auto pin = call.pinBlock(*pinkey, termid);
    if (!pin.isOk()) return call.error(kMultiPayPinRefused, "支付密码错误");
    const bool matches = !wallet.payPassword || pin.value() == *wallet.payPassword;
    OPENSSL_cleanse(pin->data(), pin->size());
    if (!matches) return call.error(kMultiPayPinRefused, "支付密码错误");
    commit.withPin = true;
  } else if (wallet.payPassword && wallet.asksPayPassword) {
    return call.error(kMultiPayPinRefused, "请输入支付密码");
  }
  // A series number is used once per terminal, whatever became of the call that carried it.
  if (!state.seenSeries[termid].insert(series).second) return call.error(kSeriesReused, "交易流水号重复");
  if (fromBalance > state.balanceFen) return call.error(kLowBalance, "余额不足");
  state.balanceFen -= fromBalance;
  state.transferableFen = std::min(state.transferableFen, state.balanceFen);
  for (auto& packet : state.redPackets) {
    if (auto it = spent.find(packet.giftno); it != spent.end()) packet.count -= it->second;
  }
  std::erase_if(state.redPackets, [](const MultiPayState::RedPacket& p) { return p.count <= 0; });
  state.commits.push_back(commit);
  publishWalletData(call.server());

  auto& pay = call.feature<PayState>();
  pay.commits.push_back({call.method(), commit.busid, termid, fen, call.field("srcsid"), commit.withPin});
  Json data = pay.extraData;
  const std::string serial = std::to_string(pay.commits.size());
  data["sysref"] = "SR" + std::string(12 - std::min<size_t>(12, serial.size()), '0') + serial;
  data["sid"] = "S" + serial;
  data["price"] = std::to_string(fen);
  data["pan"] = commit.pan;
  data["famount"] = multiPayFen12(commit.famountFen);
  data["sytm"] = "20261211130000";
  if (businessReply) businessCommitted(call, data);
  return call.ok(std::move(data));
}

// The fields every wallet payment carries in their own forms: a 12-digit amount above 0, a
// six-digit series, the terminal's time and a random number. Nothing when they pass.
Call::Refusal walletPaymentFormsRefused(Call& call) {
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (!isDigits(call.fieldOr("series"), 6) || !isDigits(call.fieldOr("tdtm"), 12) || !isHex(call.fieldOr("rnd"), 16)) {
    return call.error(MainApiStandin::kBadRequest, "参数错误");
  }
  return std::nullopt;
}

}  // namespace

HttpStandin::Reply walletCommit(Call& call) {
  if (auto refused = call.token()) return *refused;
  if (auto refused = call.mac(true)) return *refused;
  if (call.field("wallet")) return call.error(MainApiStandin::kBadRequest, "参数错误");
  if (auto refused = walletPaymentFormsRefused(call)) return *refused;
  if (call.fieldOr("lpmercd").empty()) return call.error(MainApiStandin::kBadRequest, "参数错误");
  // The business judges its bill as it judges one paid by card: the amount, the bill, once.
  std::optional<int64_t> fen = Call::amount12(call.fieldOr("amount"));
  if (auto refused = businessCommitRefused(call, fen)) return *refused;
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  return takeWalletPayment(call, *fen, call.field("pinkey"), true);
}

void publishWalletData(MainApiStandin& server) {
  auto lock = server.lock();
  auto& state = server.feature<MultiPayState>();
  server.setQueryTransData("110001", walletInfoData(state));
  server.setQueryTransData("130002", redPacketData(state, {}, {}));
}

SharedWallet sharedWalletOf(MainApiStandin& server) {
  SharedWallet wallet;
  wallet.balanceFen = [&server] {
    auto lock = server.lock();
    return server.feature<MultiPayState>().balanceFen;
  };
  wallet.pay = [&server](const SharedWallet::Fields& payment) -> std::string {
    HttpStandin::Request request;
    request.method = "POST";
    request.path = std::string(MainApiStandin::kApiPath) + std::string(kLotteryPaymentMethod) + ".json";
    request.formFields = payment;
    const auto reply = server.answerInProcess(request);
    const auto body = platform::json::parse(reply.body);
    const Json status = body ? platform::json::valueOrNull(*body, "retStatus") : Json();
    if (platform::json::textOnly(status, "retCode") == MainApiStandin::kOk) return {};
    const std::string why = platform::json::textOnly(status, "errMsg").value_or("");
    return why.empty() ? "the wallet did not answer" : why;
  };
  wallet.withdraw = [&server](int64_t fen, std::string_view what) -> std::string {
    auto lock = server.lock();
    auto& state = server.feature<MultiPayState>();
    if (fen <= 0) return "金额错误";
    if (fen > state.balanceFen) return "余额不足";
    state.balanceFen -= fen;
    state.transferableFen = std::min(state.transferableFen, state.balanceFen);
    addWalletRecord(server.feature<WalletState>(),
                    WalletState::Record{.category = "D", .transName = std::string(what), .traceDCFG = "C",
                                        .amountFen = fen, .balanceFen = state.balanceFen});
    publishWalletData(server);
    return {};
  };
  wallet.topUps = [&server] {
    auto lock = server.lock();
    std::vector<std::pair<int64_t, int64_t>> topUps;
    for (const auto& record : server.feature<WalletState>().records) {
      if (record.category == "A") topUps.emplace_back(record.timeMs, record.amountFen);
    }
    return topUps;
  };
  return wallet;
}

void addMultiPayRoutes(MainApiStandin& server) {
  publishWalletData(server);
  // The lottery server hands over the payment its order carries, signed by the multi-pay screen
  // for the lottery's busid: no session of the user's (the lottery server calls, not the phone),
  // the terminal's MAC over the fields as handed over, and the wallet's own judgement. An empty
  // field is one the payment does not have.
  server.addRoute(
      std::string(kLotteryPaymentMethod),
      [](Call& call) {
        if (auto refused = call.mac(true)) return *refused;
        if (call.fieldOr("busid") != "17K" || !isWalletCommit(call)) return call.error(MainApiStandin::kBadRequest, "参数错误");
        if (auto refused = walletPaymentFormsRefused(call)) return *refused;
        auto pinkey = call.field("pinkey");
        if (pinkey && pinkey->empty()) pinkey.reset();
        return takeWalletPayment(call, *Call::amount12(call.fieldOr("amount")), pinkey, false);
      },
      MainApiStandin::RouteOptions{.identity = false});
  server.addRoute("queryPayType", [](Call& call) {
    const std::string busid = call.fieldOr("busid");
    if (busid.empty()) return call.error(MainApiStandin::kBadRequest, "缺少业务编号");
    auto& state = call.feature<MultiPayState>();
    auto it = state.payTypes.find(busid);
    if (it != state.payTypes.end()) return call.ok(it->second);
    return call.ok(Json::array({Json{{"busid", busid}, {"cardPay", "1"}, {"balancePay", "1"}, {"giftPay", "1"},
                                     {"pointPay", "0"}, {"platType", ""}, {"merid", ""}}}));
  });
}

}  // namespace standin
