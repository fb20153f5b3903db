#include "app/ui/BusiDescOperations.h"

#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"

namespace nvx {

std::optional<std::optional<std::string>> BusiDescOperations::readBusiDesc(const ServerReply& reply) {
  const platform::Json* list = reply.data();
  // A success without a list is one without a description, as an empty list is: no text, and
  // nothing to tell.
  if (!list) return std::optional<std::optional<std::string>>(std::in_place);
  if (!list->is_array()) return std::nullopt;
  std::optional<std::string> content;
  if (!list->empty()) {
    if (auto text = platform::json::member(list->front(), "aContent"); text && text->is_string()) {
      content = text->get<std::string>();
    }
  }
  return content;
}

void BusiDescOperations::queryBusiDesc(std::string busId, ReplyCallback<std::optional<std::string>> done) {
  MainApiRequest::get("getBusiDesc", Identity::Plain)
      .query("busId", busId)
      .spinner()
      .call<std::optional<std::string>>(BusiDescOperations::readBusiDesc, std::move(done));
}

void BusiDescOperations::registerReplyReaders() {
  ReplyReaders::add<std::optional<std::string>>("busidesc.readBusiDesc", readBusiDesc);
}

}  // namespace nvx
