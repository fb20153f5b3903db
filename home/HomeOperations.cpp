#include "home/HomeOperations.h"

#include "net/MainApiRequest.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

void HomeOperations::getPromotion(PromotionCompletion completion) {
  // An expired login is the expired-login handling's (its alert or login screen); any other
  // failure or shape gives no tips.
  MainApiRequest::get("getPromotion", Identity::Plain)
      .call<platform::Json>(
          [](const ServerReply& reply) -> std::optional<platform::Json> {
            const platform::Json* data = reply.data();
            if (!data || !data->is_array()) return std::nullopt;
            return *data;
          },
          std::move(completion));
}

// The count is the wallet's message request, shared with the wallet's side menu.
void HomeOperations::getTotalMsg(const std::string& messageNum, TotalCompletion completion) {
  WalletAccountOperations::getTotalMsg(messageNum, std::move(completion));
}

}  // namespace nvx
