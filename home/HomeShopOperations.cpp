#include "home/HomeShopOperations.h"

#include <chrono>

#include "home/HomeIdentityShapes.h"

namespace nvx {

std::shared_ptr<NetService> HomeShopOperations::getProductsList(ReplyCallback<std::vector<Product>> done) {
  return MainApiRequest::get("getProductsList", Identity::Plain)
      .timeout(std::chrono::seconds(kTimeoutSeconds))
      .call<std::vector<Product>>(
          [](const ServerReply& reply) -> std::optional<std::vector<Product>> {
            std::vector<Product> products;
            const platform::Json* list = reply.data();
            if (list && list->is_array()) {
              for (const auto& element : *list) products.push_back(Product::fromJson(element));
            }
            return products;
          },
          std::move(done));
}

MainApiRequest HomeShopOperations::suggestion(std::string suggestion, std::string linkedInfo) {
  auto request = MainApiRequest::postForm("postSuggestion", HomeIdentityShapes::suggestion());
  request.timeout(std::chrono::seconds(kTimeoutSeconds))
      .field("suggestion", std::move(suggestion))
      .field("linkedInfo", std::move(linkedInfo));
  return request;
}

}  // namespace nvx
