#include "home/HomeOperations.h"

#include "net/MainApiRequest.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

namespace {

using platform::Json;

class MainApiHomeOperations : public HomeOperations {
 public:
  void getPromotion(std::shared_ptr<platform::ui::ViewController> /*screen*/, PromotionCompletion completion) override {
    // An expired login is the expired-login handling's (its alert or login screen); any other
    // failure or shape gives no tips.
    MainApiRequest::get("getPromotion", Identity::Plain)
        .call<Json>(
            [](const ServerReply& reply) -> std::optional<Json> {
              const Json* data = reply.data();
              if (!data || !data->is_array()) return std::nullopt;
              return *data;
            },
            std::move(completion));
  }

  // The count is the wallet's message request, shared with the wallet's side menu.
  void getTotalMsg(const std::string& messageNum, TotalCompletion completion) override {
    WalletAccountOperations::getTotalMsg(messageNum, std::move(completion));
  }
};

}  // namespace

std::shared_ptr<HomeOperations> HomeOperations::create() { return std::make_shared<MainApiHomeOperations>(); }

}  // namespace nvx
