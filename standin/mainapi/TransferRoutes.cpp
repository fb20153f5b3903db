#include "standin/mainapi/TransferRoutes.h"

#include <algorithm>
#include <regex>

#include "standin/mainapi/BusidRules.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kNoSuchBill = "3002";

// The order of a transfer bill's fields after the identity: what a real server's parser reads.
// "amount" is left out: the request hook signs it in its fen form and sends it last.
const std::vector<std::string> kRemitInquiryOrder = {"uid",    "vercode", "busid",   "termid",   "mobile",
                                                     "userToken", "billno", "bankname", "ebkcode", "qscode",
                                                     "ebkname", "blname",  "tranType", "remark"};
const std::vector<std::string> kRemitInquiryOptional = {"mobileno", "chncode", "bkcustid", "bkcustlev"};

Json bank(const char* name, const char* code, const char* img, const char* batch, const char* payment,
          const char* common) {
  return Json::object({{"bankname", name}, {"bankcode", code}, {"bankimg", img}, {"batchflag", batch},
                       {"paymentflag", payment}, {"commonflag", common}, {"bankaliasp", "0"}});
}

Json rule(int id, const char* name, double rate, int64_t minFen, int64_t maxFen) {
  return Json::object({{"feeId", id}, {"isfixed", "0"}, {"minFee", minFen}, {"maxFee", maxFen},
                       {"chargeRate", rate}, {"fixFee", "0"}, {"transName", name}});
}

// The form's field names as sent, without what the request hook adds.
std::vector<std::string> sentNames(const Call& call) {
  std::vector<std::string> names;
  for (const auto& f : call.request().formFields) {
    if (f.first != "ver" && f.first != "custlev" && f.first != "mac" && f.first != "amount") names.push_back(f.first);
  }
  return names;
}

bool inOrder(const std::vector<std::string>& names) {
  if (names.size() < kRemitInquiryOrder.size()) return false;
  for (size_t i = 0; i < kRemitInquiryOrder.size(); ++i) {
    if (names[i] != kRemitInquiryOrder[i]) return false;
  }
  // The optional fields follow, in their own order.
  size_t next = 0;
  for (size_t i = kRemitInquiryOrder.size(); i < names.size(); ++i) {
    while (next < kRemitInquiryOptional.size() && kRemitInquiryOptional[next] != names[i]) ++next;
    if (next == kRemitInquiryOptional.size()) return false;
    ++next;
  }
  return true;
}

std::string fen12(int64_t fen) {
  std::string digits = std::to_string(fen);
  return std::string(12 - std::min<size_t>(12, digits.size()), '0') + digits;
}

TransferState::Bill* issuedBill(Call& call, const std::string& inquiryBusid) {
  auto& state = call.feature<TransferState>();
  auto it = state.bills.find(call.fieldOr("srcsid"));
  if (it == state.bills.end() || it->second.busid != inquiryBusid) return nullptr;
  return &it->second;
}

HttpStandin::Reply queryRemitTrans(Call& call) {
  if (auto refused = call.token()) return *refused;
  if (auto refused = call.mac(false)) return *refused;
  auto names = sentNames(call);
  if (!inOrder(names)) return call.error(MainApiStandin::kBadRequest, "字段顺序错误");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  if (call.fieldOr("billno").empty() || call.fieldOr("blname").empty()) {
    return call.error(MainApiStandin::kBadRequest, "收款账户错误");
  }
  auto& state = call.feature<TransferState>();
  TransferState::Bill bill;
  bill.busid = call.fieldOr("busid");
  bill.billno = call.fieldOr("billno");
  bill.amountFen = *fen;
  bill.feeFen = state.transferFeeFen(*fen);
  bill.fieldNames = names;
  const std::string serial = std::to_string(state.bills.size() + 1);
  const std::string sid = "R" + serial;
  bill.orderId = "O" + fen12(static_cast<int64_t>(state.bills.size() + 1));
  state.bills[sid] = bill;
  return call.ok(Json::object({{"sid", sid},
                               {"orderId", bill.orderId},
                               {"billno", bill.billno},
                               {"fee", std::to_string(bill.feeFen)},
                               {"price", std::to_string(bill.amountFen + bill.feeFen)}}));
}

// The transfer commit's own checks: the issued bill, its amount, the channel and the fee.
Call::Refusal transferCommit(Call& call, std::optional<int64_t>& fen) {
  auto& state = call.feature<TransferState>();
  const TransferState::Bill* bill = issuedBill(call, "M50010");
  if (!bill) return call.error(kNoSuchBill, "交易不存在");
  if (!fen || *fen != bill->amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  TransferState::Commit commit{call.fieldOr("busid"), call.fieldOr("srcsid"), *fen, call.fieldOr("savMark"),
                               call.fieldOr("chncode"), std::nullopt};
  if (auto feeText = call.field("fee")) {
    commit.feeFen = Call::amount12(*feeText);
    if (!commit.feeFen || *commit.feeFen != bill->feeFen) return call.error(MainApiStandin::kBadRequest, "手续费错误");
  }
  if (commit.chncode == "NUVEXA" && !commit.feeFen) return call.error(MainApiStandin::kBadRequest, "缺少手续费");
  if (commit.chncode.empty()) return call.error(MainApiStandin::kBadRequest, "缺少渠道");
  if (commit.savMark == "1") {
    state.savedPayees.push_back(Json::object({{"billno", bill->billno}}));
  }
  state.commits.push_back(std::move(commit));
  return std::nullopt;
}

bool isRemitBillno(const std::string& billno) {
  static const std::regex kBillno("^3102001[0-9]{10}$");
  return std::regex_match(billno, kBillno);
}

HttpStandin::Reply queryPhoneRemit(Call& call) {
  // The request hook turned the wallet marker into the virtual terminal's id and signature.
  if (call.field("wallet")) return call.error(MainApiStandin::kBadRequest, "钱包标记未处理");
  const std::string billno = call.fieldOr("billno");
  if (!isRemitBillno(billno)) return call.error(MainApiStandin::kBadRequest, "收款手机号错误");
  auto fen = Call::amount12(call.fieldOr("amount"));
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  auto& state = call.feature<TransferState>();
  TransferState::Bill bill{"199", billno, *fen, state.remitFeeFen, {}, sentNames(call)};
  const std::string sid = "P" + std::to_string(state.bills.size() + 1);
  state.bills[sid] = bill;
  return call.ok(Json::object({{"sid", sid},
                               {"billno", billno},
                               {"fee", std::to_string(bill.feeFen)},
                               {"price", std::to_string(bill.amountFen + bill.feeFen)},
                               {"content", "汇款至手机号" + billno.substr(6)}}));
}

Call::Refusal phoneRemitCommit(Call& call, std::optional<int64_t>& fen) {
  const TransferState::Bill* bill = issuedBill(call, "199");
  if (!bill) return call.error(kNoSuchBill, "交易不存在");
  if (call.fieldOr("billno") != bill->billno || call.fieldOr("mobileno") != bill->billno.substr(6)) {
    return call.error(MainApiStandin::kBadRequest, "收款手机号错误");
  }
  if (!fen || *fen != bill->amountFen) return call.error(MainApiStandin::kBadRequest, "金额与账单不符");
  auto& state = call.feature<TransferState>();
  state.commits.push_back({call.fieldOr("busid"), call.fieldOr("srcsid"), *fen, {}, {}, std::nullopt});
  return std::nullopt;
}

}  // namespace

TransferState::TransferState() {
  banks = Json::array({bank("中国工商银行", "01020000", "https://127.0.0.1/images/bank/01020000.png", "1", "0", "1"),
                       bank("中国建设银行", "01050000", "https://127.0.0.1/images/bank/01050000.png", "1", "1", "1"),
                       bank("诺维萨测试银行", "09990000", "https://127.0.0.1/images/bank/09990000.png", "0", "0", "1")});
  feeRules = Json::array({rule(1, "普通到账", 0.001, 200, 2500), rule(2, "次日到账", 0.0008, 150, 2000),
                          rule(3, "实时到账", 0.0015, 300, 5000)});
}

int64_t TransferState::transferFeeFen(int64_t amountFen) const {
  // amount x rate in thousandths of a fen, rounded half up.
  const int64_t fee = (amountFen * ratePerMille + 500) / 1000;
  return std::clamp(fee, minFeeFen, maxFeeFen);
}

void addTransferRoutes(MainApiStandin& server) {
  server.addRoute("getBankListForPay", [](Call& call) {
    auto& state = call.feature<TransferState>();
    const Json* list = &state.banks;
    if (auto busId = call.field("busId"); busId && !busId->empty()) {
      auto it = state.banksOfBusiness.find(*busId);
      if (it != state.banksOfBusiness.end()) list = &it->second;
    }
    if (auto code = call.field("bankCode"); code && !code->empty()) {
      Json one = Json::array();
      for (const auto& b : *list) {
        if (b.is_object() && b.value("bankcode", std::string()) == *code) one.push_back(b);
      }
      return call.ok(one);
    }
    return call.ok(*list);
  });

  server.addRoute("getFee/", [](Call& call) {
    auto& state = call.feature<TransferState>();
    if (call.segments().size() < 2) return call.error(MainApiStandin::kBadRequest, "缺少类型");
    const std::string& type = call.segments()[1];
    if (type == "0") return call.ok(state.feeRules);
    for (const auto& r : state.feeRules) {
      if (r.is_object() && r.contains("feeId") && platform::json::asText(r["feeId"]) == type) return call.ok(r);
    }
    return call.error(MainApiStandin::kNotFound, "费率不存在");
  });

  server.addRoute("queryRemitTrans", queryRemitTrans);

  server.setParameter("MNHK0", "0001",
                      Json::array({Json::object({{"dictValue", "手机号汇款单笔限额5000元，资金实时到达收款人的诺维萨钱包。|1|5000"}})}));

  auto& rules = server.feature<BusidRules>();
  rules.commits["M80001"] = transferCommit;
  rules.inquiries["199"] = queryPhoneRemit;
  rules.commits["19A"] = phoneRemitCommit;
  // The receipt states what was charged: the bill's amount plus its fee.
  for (const auto& [commitBusid, inquiryBusid] : {std::pair{"M80001", "M50010"}, std::pair{"19A", "199"}}) {
    rules.commitReplies[commitBusid] = [inquiry = std::string(inquiryBusid)](Call& call, Json& data) {
      if (const TransferState::Bill* bill = issuedBill(call, inquiry)) {
        data["fee"] = std::to_string(bill->feeFen);
        data["price"] = std::to_string(bill->amountFen + bill->feeFen);
      }
    };
  }
}

}  // namespace standin
