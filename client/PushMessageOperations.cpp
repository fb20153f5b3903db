/*
 * Builds the request as one chain, pointing its base at the currently configured statistics
 * server, and moves the caller's callback into the final call.
 */
#include "client/PushMessageOperations.h"

#include "net/MainApiRequest.h"
#include "net/StatisticsServerConfig.h"

namespace nvx {

void PushMessageOperations::queryPushMessage(const std::string& msgId, ReplyCallback<platform::Json> done) {
  MainApiRequest::get("getIosPushMsg", IdentityShape::plainAfterFields())
      .atBase(StatisticsServerConfig::current().statisticsBase())
      .query("msgId", msgId)
      .spinner()
      .call<platform::Json>(readData, std::move(done));
}

}  // namespace nvx
