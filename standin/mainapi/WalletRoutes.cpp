#include "standin/mainapi/WalletRoutes.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "standin/mainapi/BusidRules.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kPinRefused = "0055";
constexpr std::string_view kAlreadyActive = "0031";
constexpr size_t kPageSize = 10;

std::string yuanOf(int64_t fen) {
  std::string cents = std::to_string(fen % 100);
  return std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" + cents : cents);
}

// A pay-password field: the clear password, or nothing when it does not decipher.
std::optional<std::string> payPasswordOf(Call& call, std::string_view field) {
  auto pin = call.pinBlock(field, call.fieldOr("termid"));
  if (!pin.isOk()) return std::nullopt;
  return pin.value();
}

}  // namespace

Json walletInfoData(const MultiPayState& state) {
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
    if (giftType && !giftType->empty() && !packet.giftType.empty() && packet.giftType != *giftType) continue;
    kinds.push_back(&packet);
    held += packet.count;
  }
  int page = 1;
  if (giftrowno) page = std::max(1, std::atoi(giftrowno->c_str()));
  std::string packed;
  for (size_t i = (page - 1) * kPageSize; i < kinds.size() && i < page * kPageSize; ++i) {
    const auto& p = *kinds[i];
    if (!packed.empty()) packed += "@";
    packed += p.giftno + "|" + p.name + "|0|20260101|20271231|" + yuanOf(p.amountFen) + "|" + yuanOf(p.amountFen) + "|" +
              std::to_string(p.count) + "|满额可用|全部业务||" + (p.mergeable ? "1" : "0");
  }
  return Json{{"giftno", state.giftPan}, {"giftnum", std::to_string(held)}, {"giftinfo", packed},
              {"giftpage", std::to_string(page)}};
}

void addWalletRoutes(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  rules.inquiries["110001"] = [](Call& call) { return call.ok(walletInfoData(call.feature<MultiPayState>())); };
  rules.inquiries["130002"] = [](Call& call) {
    return call.ok(redPacketData(call.feature<MultiPayState>(), call.field("giftType"), call.field("giftrowno")));
  };
  rules.inquiries["110005"] = [](Call& call) {
    auto& wallet = call.feature<WalletState>();
    if (wallet.payPassword) {
      auto old = call.field("pinkey");
      auto clear = old ? payPasswordOf(call, *old) : std::nullopt;
      const bool matches = clear && *clear == *wallet.payPassword;
      if (clear) OPENSSL_cleanse(clear->data(), clear->size());
      if (!matches) return call.error(kPinRefused, "原支付密码错误");
    }
    auto fresh = call.field("newpinkey");
    auto clear = fresh ? payPasswordOf(call, *fresh) : std::nullopt;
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
    if (!call.field("pinkey")) return call.error(kPinRefused, "缺少密码");
    if (!fen || *fen <= 0 || *fen > 500000) return call.error(MainApiStandin::kBadRequest, "充值金额错误");
    return std::nullopt;
  };
  rules.commitReplies["800003"] = [](Call& call, Json& data) {
    auto& state = call.feature<MultiPayState>();
    const int64_t fen = Call::amount12(call.fieldOr("amount")).value_or(0);
    state.balanceFen += fen;
    call.feature<WalletState>().recharges.push_back(fen);
    data["pan"] = state.walletPan;
    data["bamount"] = std::to_string(state.balanceFen);
    data["fee"] = "0";
  };

  server.addRoute("activeEWallet/", [](Call& call) {
    if (auto refused = call.mac(false)) return *refused;
    auto& wallet = call.feature<WalletState>();
    if (wallet.activated) return call.error(kAlreadyActive, "您的钱包已经激活");
    if (auto field = call.field("payPwd")) {
      auto clear = payPasswordOf(call, *field);
      if (!clear) return call.error(MainApiStandin::kBadRequest, "支付密码格式错误");
      wallet.payPassword = std::move(*clear);
    }
    wallet.activated = true;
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
}

}  // namespace standin
