// The main-API operations of the reader shop and the feedback form: the reader product list and
// the suggestion. The way from the reader shop to the mall's product page goes through the mall's
// own operations (MallOperations).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "home/Product.h"
#include "net/MainApiRequest.h"
#include "net/NetService.h"

namespace nvx {

class HomeShopOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  HomeShopOperations() = delete;

  // Seconds the product list and the suggestion may take.
  static constexpr int kTimeoutSeconds = 10;
  // The one page of the mall list that is searched for the reader product.
  static constexpr int kListPage = 1;
  static constexpr int kListPageSize = 20;

  // GET "<base>getProductsList.json?uid=..&vercode=..": the products of a "0000" reply whose data
  // is a list (none for any other data). done runs once on the main loop (cancelled: NotSent,
  // cancelled, after cancelRequest() on the returned request). Main thread.
  static std::shared_ptr<NetService> getProductsList(ReplyCallback<std::vector<Product>> done);

  // The form POST "postSuggestion" with "loginName" (the login name, empty before any login),
  // "suggestion" and "linkedInfo", not yet sent: built on the main thread, sent by a worker
  // (callSynchronously).
  static MainApiRequest suggestion(std::string suggestion, std::string linkedInfo);

  // How sending a suggestion ended, as the feedback form tells it: taken ("0000"), refused
  // (another code: the form reads the envelope itself, so an expired login, which the form asks
  // none of, is one more text the server would not take), unreadable (an HTTP 200 whose body is no
  // reply envelope: the form says nothing), or failed (no answer, or another HTTP status).
  enum class SuggestionOutcome { Taken, Refused, Unreadable, Failed };
  // Sends the suggestion on the calling thread (a worker) and says how it ended.
  static SuggestionOutcome sendSuggestion(const MainApiRequest& request);
};

}  // namespace nvx
