/*
 * Asks the server for the marketing item of a business and reads the reply. One reader serves both
 * the live call and the reader registry.
 */
#include "pay/ReceiptOperations.h"

#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"

namespace nvx {

namespace {

std::optional<std::optional<MarketingEntity>> readMarketing(const ServerReply& reply) {
  // "0000" without an item's object: a business without an item, not an error.
  const platform::Json* data = reply.data();
  // The inner type is spelled out on purpose: a plain std::nullopt would empty the outer optional
  // instead of the item.
  if (!data || !data->is_object()) return std::optional<MarketingEntity>();
  return std::optional<MarketingEntity>(MarketingEntity::initWithJson(*data));
}

}  // namespace

void ReceiptOperations::getMarketingWithBusId(const std::string& busid, MarketingCallback done) {
  MainApiRequest::get("getMarketing", Identity::Plain)
      .query("busid", busid)
      .spinner()
      .call<std::optional<MarketingEntity>>(readMarketing, std::move(done));
}

void ReceiptOperations::registerReplyReaders() {
  ReplyReaders::add<std::optional<MarketingEntity>>("pay.readMarketing", readMarketing);
}

}  // namespace nvx
