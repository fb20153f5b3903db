#include "home/HomeOperations.h"

#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

namespace {

std::optional<platform::Json> readPromotions(const ServerReply& reply) {
  const platform::Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  return *data;
}

}  // namespace

void HomeOperations::getPromotion(PromotionCompletion completion) {
  // An expired login is shown on the screen in front (the login screen at once, or the re-login
  // alert with the server's text); any other failure or shape gives no tips.
  MainApiRequest::get("getPromotion", Identity::Plain)
      .expiryOnSender()
      .call<platform::Json>(
          readPromotions,
          std::move(completion));
}

// The count is the wallet's message request, shared with the wallet's side menu.
void HomeOperations::getTotalMsg(const std::string& messageNum, TotalCompletion completion) {
  WalletAccountOperations::getTotalMsg(messageNum, std::move(completion));
}

void HomeOperations::registerReplyReaders() {
  ReplyReaders::add<platform::Json>("home.readPromotions", readPromotions);
}

}  // namespace nvx
