#include "home/HomeServiceOperations.h"

#include <chrono>

#include "core/models/ClientVersionEntity.h"
#include "core/text/UrlEscaping.h"
#include "home/ClientVersionOperations.h"
#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "net/ReplyReaders.h"

namespace nvx {

namespace {

using platform::Json;

constexpr auto kReaderQueryTimeout = std::chrono::seconds(20);

}  // namespace

namespace {

// A page of notices. A "0000" without data is no page (the request layer tells it, and the
// message centre keeps what it shows); a page without a list holds no messages.
std::optional<std::vector<MsgList>> readNoticeMessages(const ServerReply& reply) {
  std::vector<MsgList> out;
  const Json* data = reply.data();
  if (!data || data->is_null()) return std::nullopt;
  const Json* list = platform::json::member(*data, "list");
  if (list && list->is_array()) {
    for (const auto& entry : *list) out.push_back(MsgList::initWithJson(entry));
  }
  return out;
}

}  // namespace

void HomeServiceOperations::getNoticeMsgCurrPage(int page, ReplyCallback<std::vector<MsgList>> done) {
  MainApiRequest::get("getNoticeMsg", Identity::Plain)
      .query("currPage", std::to_string(page))
      .spinner()
      .call<std::vector<MsgList>>(readNoticeMessages, std::move(done));
}

HomeServiceOperations::VersionCheck HomeServiceOperations::versionCheckOf(const std::vector<ClientVersionEntity>& list) {
  VersionCheck check;
  if (list.empty()) return check;
  const ClientVersionEntity& first = list.front();
  check.title = first.descTitle();
  check.message = first.clientDesc();
  if (first.mustup() == 0) {
    check.kind = VersionCheck::Kind::Optional;
  } else if (first.mustup() == 1) {
    check.kind = VersionCheck::Kind::Forced;
  }
  return check;
}

void HomeServiceOperations::checkClientVersion(ReplyCallback<VersionCheck> done) {
  auto shared = std::make_shared<ReplyCallback<VersionCheck>>(std::move(done));
  ClientVersionOperations::queryClientVersions([shared](Reply<std::vector<ClientVersionEntity>> reply) {
    if (reply.isOk()) return std::move(*shared)(Reply<VersionCheck>::ok(versionCheckOf(reply.data())));
    if (reply.isRefused()) return std::move(*shared)(Reply<VersionCheck>::ok(VersionCheck{}));
    std::move(*shared)(reply.failureAs<VersionCheck>());
  });
}

namespace {

std::optional<std::string> readPsamOwner(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_object()) return std::string();
  return platform::json::textOnly(*data, "loginName").value_or("");
}

}  // namespace

Reply<std::string> HomeServiceOperations::getMobileByPsamNo(const std::string& psamId, const RequestSession& session) {
  return MainApiRequest::get("getMobileByPsamNo/" + text::encodeURLString(psamId), Identity::Plain, session)
      .timeout(kReaderQueryTimeout)
      .expiryOnSender()
      .callSynchronously<std::string>(readPsamOwner);
}

void HomeServiceOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<MsgList>>("home.readNoticeMessages", readNoticeMessages);
  ReplyReaders::add<std::string>("home.readPsamOwner", readPsamOwner);
}

}  // namespace nvx
