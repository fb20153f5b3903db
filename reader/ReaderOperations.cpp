/*
 * Fetches the server's model list and parses it with readModelList<Unit>, the same reader that is
 * registered by name, so that both paths accept the same replies.
 */
#include "reader/ReaderOperations.h"

#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"

namespace nvx::reader {

void ReaderOperations::queryUnitList(ReplyCallback<std::vector<Unit>> done) {
  MainApiRequest::get("getUnitListNew", Identity::Plain, RequestSession::forRequestStart())
      .spinner()
      .call<std::vector<Unit>>(readModelList<Unit>, std::move(done));
}

void ReaderOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<Unit>>("reader.readUnitList", readModelList<Unit>);
}

}  // namespace nvx::reader
