/*
 * Gets one product by its id, either with a blocking call on a worker or with an asynchronous one,
 * and pushes the product page. Both fetches hold the screen weakly, so a reply that comes after
 * the screen has gone is dropped without a prompt. Neither opens the page itself: the caller's got
 * receives the object and can pass it on to openProductPage.
 */
#include "mall/MallProductFetch.h"

#include <memory>
#include <optional>

#include "app/ui/NVXViewController.h"
#include "mall/MallOperations.h"
#include "mall/MallProductDetailViewController.h"
#include "net/NetUiHooks.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"

namespace nvx::mall {

using platform::Json;

void fetchProductBehindSpinner(NVXViewController& screen, const std::string& productId,
                               std::function<void(const Json& detail)> got) {
  // The session is captured here, before the worker starts. The reply is a slot shared by both
  // lambdas: the first fills it, the second reads it and gives up if it is still empty.
  auto session = std::make_shared<RequestSession>(RequestSession::capture());
  auto reply = std::make_shared<std::optional<Reply<Json>>>();
  std::weak_ptr<NVXViewController> weak = std::static_pointer_cast<NVXViewController>(screen.shared_from_this());
  screen.showSpinnerWhen([productId, session, reply] { *reply = MallOperations::productSynchronously(productId, *session); },
                         [weak, reply, got = std::move(got)] {
                           auto self = weak.lock();
                           if (!self || !*reply) return;
                           Reply<Json>& r = **reply;
                           // A worker's request has no expired-login handling of its own: the
                           // expiry is handed to it here, or told when no screen can take it over.
                           if (r.isExpired() && !NetUiHooks::expiredLoginTakenOver(self)) {
                             self->showPrompt(platform::Strings::localized("Error_Token_Effectiveness"));
                           } else if (!r.isOk() && !r.isExpired() && r.shouldPrompt()) {
                             self->showPrompt(r.text());
                           }
                           if (!r.isOk()) return;
                           if (r.data().is_object()) got(r.data());
                         });
}

void fetchProduct(NVXViewController& screen, const std::string& productId, std::function<void(const Json& detail)> got) {
  std::weak_ptr<NVXViewController> weak = std::static_pointer_cast<NVXViewController>(screen.shared_from_this());
  MallOperations::getDetailProductWithPId(productId, [weak, got = std::move(got)](Reply<Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    if (reply.data().is_object()) got(reply.data());
  });
}

void openProductPage(platform::ui::NavigationController& navigation, Json detail, Json cart) {
  auto page = MallProductDetailViewController::create();
  // Both setters run before the push, so the page has its data by the time it is shown. setCartDic
  // turns anything but an object into an empty object, while setDetailDic stores what it gets.
  page->setDetailDic(std::move(detail));
  page->setCartDic(std::move(cart));
  navigation.push(page, true);
}

}  // namespace nvx::mall
