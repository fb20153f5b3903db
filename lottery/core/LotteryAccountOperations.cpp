/*
 * Asks the main interface for a lottery notice and for the bank list, and turns the replies into
 * plain values. The reading functions answer data of an unexpected shape with an empty result
 * instead of a failure. They serve both the live calls and the named readers that
 * registerReplyReaders() adds.
 */
#include "lottery/core/LotteryAccountOperations.h"

#include "net/ReplyReaders.h"

namespace nvx::lottery {

namespace {

// The notice of a reply to a request of that address (the page's base).
std::optional<LotteryNotice> readNotice(const ServerReply& reply, std::string address) {
  LotteryNotice notice{std::nullopt, std::move(address)};
  const platform::Json* list = reply.data();
  // Only the first entry is read. An absent or empty list still gives a notice, with the address
  // set and html left unset.
  if (list && list->is_array() && !list->empty()) notice.html = platform::json::textOnly(list->front(), "aContent");
  return notice;
}

std::optional<std::vector<LotteryBank>> readBankList(const ServerReply& reply) {
  return LotteryAccountOperations::banksOf(reply.data());
}

}  // namespace

MainApiRequest LotteryAccountOperations::noticeRequest(const std::string& busId) {
  auto request = MainApiRequest::get("getBusiDesc", IdentityShape::lotteryNotice());
  request.query("busId", busId).query("id", "100");
  return request;
}

void LotteryAccountOperations::notice(const std::string& busId, ReplyCallback<LotteryNotice> done) {
  auto request = noticeRequest(busId);
  // The reader runs when the reply comes, so it carries its own copy of the address.
  std::string address = request.url();
  request.spinner().call<LotteryNotice>(
      [address = std::move(address)](const ServerReply& reply) { return readNotice(reply, address); }, std::move(done));
}

std::vector<LotteryBank> LotteryAccountOperations::banksOf(const platform::Json* data) {
  std::vector<LotteryBank> banks;
  // Absent data, another shape and a missing list all end as an empty vector, which a caller
  // cannot tell from a list without banks.
  if (!data || !data->is_object()) return banks;
  auto list = data->find("bankList");
  if (list == data->end() || !list->is_array()) return banks;
  for (const auto& entry : *list) {
    auto name = platform::json::textOnly(entry, "bankname");
    // The code is sent back as the list writes it: a code written as a number (308) is "308".
    const platform::Json* written = platform::json::member(entry, "bankcode");
    // A code that is null, true or an object counts as none, and the entry is dropped below.
    auto code = written && (written->is_string() || written->is_number()) ? platform::json::asText(*written)
                                                                          : std::nullopt;
    // One unusable entry does not spoil the rest: the others keep their order, and duplicates
    // stay.
    if (name && code && !name->empty() && !code->empty()) banks.push_back({*name, *code});
  }
  return banks;
}

void LotteryAccountOperations::bankList(ReplyCallback<std::vector<LotteryBank>> done) {
  auto request = MainApiRequest::get("getCardInfoAndBankList", IdentityShape::lotteryBankList());
  request.query("id", "100");
  request.spinner().call<std::vector<LotteryBank>>(readBankList, std::move(done));
}

void LotteryAccountOperations::registerReplyReaders() {
  // A reader found by name has no request to take an address from, so its notice carries an empty
  // one.
  ReplyReaders::add<LotteryNotice>("lottery.readNotice",
                                   [](const ServerReply& reply) { return readNotice(reply, std::string()); });
  ReplyReaders::add<std::vector<LotteryBank>>("lottery.readBankList", readBankList);
}

}  // namespace nvx::lottery
