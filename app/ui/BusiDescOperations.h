// The business descriptions that the protocol pages, the reader help page and the bill forms
// show.
#pragma once
#include <optional>
#include <string>

#include "net/Reply.h"

namespace nvx {

class BusiDescOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  // "getBusiDesc" with "busId=<id>", with the window's spinner: the "aContent" HTML of the first
  // description, or nothing when the list is empty or its first entry has no such text.
  static void queryBusiDesc(std::string busId, ReplyCallback<std::optional<std::string>> done);
  // The reader of a description reply, for the businesses that ask for theirs in an address of
  // their own.
  static std::optional<std::optional<std::string>> readBusiDesc(const ServerReply& reply);
};

}  // namespace nvx
