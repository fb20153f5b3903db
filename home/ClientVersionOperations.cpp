/*
 * Fetches the list of client versions with a request that carries this app's version, and
 * registers the same list reader by name with ReplyReaders.
 */
#include "home/ClientVersionOperations.h"

#include "net/DataStatistics.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"

namespace nvx {

void ClientVersionOperations::queryClientVersions(ReplyCallback<std::vector<ClientVersionEntity>> done) {
  // An absent app version goes out as an empty string rather than stopping the request.
  const std::string version = DataStatistics::sharedDataStatistics().appVersion().value_or("");
  MainApiRequest::get("getShuakaqiList", Identity::Plain)
      .query("version", version)
      .call<std::vector<ClientVersionEntity>>(readModelList<ClientVersionEntity>, std::move(done));
}

void ClientVersionOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<ClientVersionEntity>>("home.readClientVersions", readModelList<ClientVersionEntity>);
}

}  // namespace nvx
