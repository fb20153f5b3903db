#include "net/StatisticsOperations.h"

#include "net/DataStatistics.h"
#include "net/MainApiRequest.h"
#include "net/StatisticsServerConfig.h"

namespace nvx {

void StatisticsOperations::insertStaticesInfo(std::string infoStr, ReplyCallback<Done> done) {
  // Records are sent from wherever they are made: the session captured last on the main thread.
  MainApiRequest::postForm("insertStaticesInfo", IdentityShape::plainAfterFields(), RequestSession::forRequestStart())
      .atBase(StatisticsServerConfig::current().statisticsBase())
      .field("infoStr", std::move(infoStr))
      .field("imei", DataStatistics::sharedDataStatistics().deviceId())
      .call<Done>(readDone, std::move(done));
}

void StatisticsOperations::probe(std::string_view text) {
  platform::net::HttpRequest::fireAndForget(StatisticsServerConfig::current().probeBase() + std::string(text));
}

}  // namespace nvx
