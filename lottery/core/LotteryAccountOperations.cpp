#include "lottery/core/LotteryAccountOperations.h"

namespace nvx::lottery {

MainApiRequest LotteryAccountOperations::noticeRequest(const std::string& busId) {
  auto request = MainApiRequest::get("getBusiDesc", IdentityShape::lotteryNotice());
  request.query("busId", busId).query("id", "100");
  return request;
}

void LotteryAccountOperations::notice(const std::string& busId, ReplyCallback<LotteryNotice> done) {
  auto request = noticeRequest(busId);
  std::string address = request.url();
  request.spinner().call<LotteryNotice>(
      [address = std::move(address)](const ServerReply& reply) -> std::optional<LotteryNotice> {
        LotteryNotice notice{std::nullopt, address};
        const platform::Json* list = reply.data();
        if (list && list->is_array() && !list->empty()) notice.html = platform::json::textOnly(list->front(), "aContent");
        return notice;
      },
      std::move(done));
}

std::vector<LotteryBank> LotteryAccountOperations::banksOf(const platform::Json* data) {
  std::vector<LotteryBank> banks;
  if (!data || !data->is_object()) return banks;
  auto list = data->find("bankList");
  if (list == data->end() || !list->is_array()) return banks;
  for (const auto& entry : *list) {
    auto name = platform::json::textOnly(entry, "bankname");
    auto code = platform::json::textOnly(entry, "bankcode");
    if (name && code && !name->empty() && !code->empty()) banks.push_back({*name, *code});
  }
  return banks;
}

void LotteryAccountOperations::bankList(ReplyCallback<std::vector<LotteryBank>> done) {
  auto request = MainApiRequest::get("getCardInfoAndBankList", IdentityShape::lotteryBankList());
  request.query("id", "100");
  request.spinner().call<std::vector<LotteryBank>>(
      [](const ServerReply& reply) -> std::optional<std::vector<LotteryBank>> { return banksOf(reply.data()); },
      std::move(done));
}

}  // namespace nvx::lottery
