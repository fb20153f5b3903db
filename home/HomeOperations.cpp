#include "home/HomeOperations.h"

#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"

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

  void getTotalMsg(const std::string& messageNum, TotalCompletion completion) override {
    MainApiRequest::get("getTotalMsg", Identity::Plain)
        .query("maxMsgId", text::encodeURLString(messageNum))
        .call<int64_t>(
            [](const ServerReply& reply) -> std::optional<int64_t> {
              const Json* data = reply.data();
              return data ? platform::json::integer(*data, "total") : std::nullopt;
            },
            std::move(completion));
  }
};

}  // namespace

std::shared_ptr<HomeOperations> HomeOperations::create() { return std::make_shared<MainApiHomeOperations>(); }

}  // namespace nvx
