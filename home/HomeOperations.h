// The home screen's server operations: the promotion tips shown on the boxes and the number of
// unread messages. Each completion runs once, on the main loop.
#pragma once
#include <cstdint>
#include <string>

#include "net/Reply.h"
#include "platform/foundation/Json.h"

namespace nvx {

class HomeOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  HomeOperations() = delete;

  // The promotion reply as the home screen reads it: the reply's data when it is a list; any other
  // shape cannot be used (an expired token has been handled by the reply reader: its login screen
  // or re-login alert).
  using PromotionCompletion = ReplyCallback<platform::Json>;
  // The unread count: the reply's "total"; a reply without one cannot be used.
  using TotalCompletion = ReplyCallback<int64_t>;

  // GET "<base>/getPromotion.json?uid=..&vercode=..".
  static void getPromotion(PromotionCompletion completion);
  // The number of messages newer than messageNum (the id of the newest message seen).
  static void getTotalMsg(const std::string& messageNum, TotalCompletion completion);
};

}  // namespace nvx
