/*
 * Asks the main API for the adverts, the theme and the launch picture, and reduces each reply to
 * one value or a refusal. A reader checks the shape of retData and builds the value, and the
 * request takes that reader together with the caller's completion. The same reader functions are
 * listed in registerReplyReaders, so a change to one reaches both uses.
 */
#include "home/HomeThemeOperations.h"

#include "core/session/UIScreen.h"
#include "core/text/UrlEscaping.h"
#include "net/MainApiRequest.h"
#include "net/ReplyReaders.h"

namespace nvx {

namespace {

using platform::Json;

// The entity of a "0000" reply whose retData is an object.
template <class E>
std::optional<std::shared_ptr<E>> readRecord(const ServerReply& reply) {
  const Json* data = reply.data();
  // The null test has to come first, since a reply may carry no retData at all; a list, a text or
  // a number is refused too.
  if (!data || !data->is_object()) return std::nullopt;
  return std::make_shared<E>(E::initWithJson(*data));
}

MainApiRequest themeRequest(const char* method) {
  return MainApiRequest::get(method, Identity::Plain).query("resulation", UIScreen::themeResolution());
}

}  // namespace

namespace {

std::optional<Json> readAdverts(const ServerReply& reply) {
  const Json* data = reply.data();
  // An empty list counts as a refusal, so a completion that succeeds has at least one advert.
  if (!data || !data->is_array() || data->empty()) return std::nullopt;
  return *data;
}

}  // namespace

void HomeThemeOperations::getAdverTisement(AdvertsCompletion completion) {
  MainApiRequest::get("getAdverTisement", Identity::Plain)
      .timeout(platform::secs(kAdvertTimeoutSeconds))
      .readsEnvelopeItself()
      .call<Json>(
          readAdverts,
          std::move(completion));
}

void HomeThemeOperations::getMobileThemeWithBlock(ThemeCompletion completion) {
  themeRequest("getMobileTheme").call<std::shared_ptr<ThemeEntity>>(readRecord<ThemeEntity>, std::move(completion));
}

void HomeThemeOperations::getMobilehomePicWithBlock(HomePicCompletion completion) {
  themeRequest("getMobilehomePic").call<std::shared_ptr<HomePicEntity>>(readRecord<HomePicEntity>, std::move(completion));
}

void HomeThemeOperations::registerReplyReaders() {
  ReplyReaders::add<Json>("home.readAdverts", readAdverts);
  ReplyReaders::add<std::shared_ptr<ThemeEntity>>("home.readTheme", readRecord<ThemeEntity>);
  ReplyReaders::add<std::shared_ptr<HomePicEntity>>("home.readHomePicture", readRecord<HomePicEntity>);
}

}  // namespace nvx
