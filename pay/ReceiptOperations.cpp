#include "pay/ReceiptOperations.h"

#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"

namespace nvx {

void ReceiptOperations::getMarketingWithBusId(const std::string& busid, MarketingCallback done) {
  MainApiRequest::get("getMarketing", Identity::Plain)
      .query("busid", busid)
      .spinner()
      .call<std::optional<MarketingEntity>>(
          [](const ServerReply& reply) -> std::optional<std::optional<MarketingEntity>> {
            // "0000" without an item's object: a business without an item, not an error.
            const platform::Json* data = reply.data();
            if (!data || !data->is_object()) return std::optional<MarketingEntity>();
            return std::optional<MarketingEntity>(MarketingEntity::initWithJson(*data));
          },
          std::move(done));
}

}  // namespace nvx
