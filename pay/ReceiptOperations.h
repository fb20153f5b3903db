// The receipt's server operation: the marketing item of the business just paid
// ("getMarketing.json?<identity>&busid=<code>").
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "net/Reply.h"
#include "pay/MarketingEntity.h"

namespace nvx {

class ReceiptOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // The item of the business; a business without one ("0000" without data) is no error: the
  // data is then empty. Runs once, on the main loop.
  using MarketingCallback = ReplyCallback<std::optional<MarketingEntity>>;

  ReceiptOperations() = delete;

  // getMarketingWithBusId:block: the code is sent as the value of the one parameter "busid"
  // (escaped, so a code can never add parameters of its own); the window's progress indicator
  // shows while it runs.
  static void getMarketingWithBusId(const std::string& busid, MarketingCallback done);
};

}  // namespace nvx
