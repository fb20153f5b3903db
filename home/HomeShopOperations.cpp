/*
 * Builds the requests for the product list and the suggestion and turns their replies into typed
 * results. The list is fetched asynchronously and read by readProducts, which is also registered
 * under a name for other readers. The suggestion takes two steps: one method builds the request
 * unsent, another sends it, blocks its thread until the answer and maps that to an outcome.
 */
#include "home/HomeShopOperations.h"

#include <chrono>

#include "home/HomeIdentityShapes.h"
#include "net/ReplyReaders.h"

namespace nvx {

namespace {

// Missing or non-array data gives an empty vector, not nullopt, so this reader itself never
// rejects a reply.
std::optional<std::vector<Product>> readProducts(const ServerReply& reply) {
  std::vector<Product> products;
  const platform::Json* list = reply.data();
  if (list && list->is_array()) {
    for (const auto& element : *list) products.push_back(Product::fromJson(element));
  }
  return products;
}

}  // namespace

std::shared_ptr<NetService> HomeShopOperations::getProductsList(ReplyCallback<std::vector<Product>> done) {
  return MainApiRequest::get("getProductsList", Identity::Plain)
      .timeout(std::chrono::seconds(kTimeoutSeconds))
      .call<std::vector<Product>>(readProducts, std::move(done));
}

MainApiRequest HomeShopOperations::suggestion(std::string suggestion, std::string linkedInfo) {
  auto request = MainApiRequest::postForm("postSuggestion", HomeIdentityShapes::suggestion());
  request.timeout(std::chrono::seconds(kTimeoutSeconds))
      .readsEnvelopeItself()
      .field("suggestion", std::move(suggestion))
      .field("linkedInfo", std::move(linkedInfo));
  return request;
}

HomeShopOperations::SuggestionOutcome HomeShopOperations::sendSuggestion(const MainApiRequest& request) {
  const ServerReply reply = request.sendSynchronously();
  switch (reply.kind) {
    case FailureKind::None:
      return SuggestionOutcome::Taken;
    case FailureKind::Server:
      return SuggestionOutcome::Refused;
    case FailureKind::BadReply:
      // A bad reply with status 200 becomes Unreadable, one with status 500 becomes Failed.
      return reply.httpStatus == 200 ? SuggestionOutcome::Unreadable : SuggestionOutcome::Failed;
    default:
      return SuggestionOutcome::Failed;
  }
}

void HomeShopOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<Product>>("home.readProducts", readProducts);
}

}  // namespace nvx
