/*
 * Turns the server's JSON into plain identity values, converts photos between encoded bytes and
 * pixels, and checks and masks personal text. Nothing here keeps state between calls. Missing
 * values, undecodable photos and pictures that cannot be encoded come back empty, so callers must
 * test a result before using it. Text limits and masks work on UTF-16 units, so a common Chinese
 * character counts as one although it takes three bytes in UTF-8.
 */
#include "account/IdentityData.h"

#include "core/text/StringsTool.h"
#include "platform/foundation/Text16.h"
#include "platform/media/PictureDecoder.h"
#include "platform/media/PictureEncoder.h"

namespace nvx::account {

namespace {

// Identity photos larger than this (pixels) are refused before they are decoded.
constexpr int64_t kMaxPhotoPixels = 40'000'000;

// The conditions run left to right: the key is looked up only in an object that has it, and
// converted only when it holds text. A number or a null therefore reads as missing.
std::optional<std::string> textOf(const platform::Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return std::nullopt;
  return object[key].get<std::string>();
}

}  // namespace

bool isSendableIdCardNumber(std::string_view number) {
  // Each byte of a full-width digit lies outside '0' to '9', so such numbers stop here. An empty
  // number passes the loop and is left to the check after it.
  for (size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c >= '0' && c <= '9') continue;
    if ((c == 'X' || c == 'x') && i + 1 == number.size()) continue;
    return false;
  }
  return StringsTool::isChineseIdentityCard(number);
}

UserIdentityInfo UserIdentityInfo::fromJson(const platform::Json& data) {
  UserIdentityInfo info;
  info.realName = textOf(data, "realName");
  info.email = textOf(data, "email");
  if (!data.is_object() || !data.contains("idCardInfo")) return info;
  const platform::Json& card = data["idCardInfo"];
  info.idCardId = textOf(card, "idCardId");
  info.authStatus = textOf(card, "authStatus").value_or("");
  info.authRemark = textOf(card, "authRemark").value_or("");
  // The card may be null or text, which textOf already tolerates, so its type is tested again
  // before the list is read.
  if (card.is_object() && card.contains("picPaths") && card["picPaths"].is_array()) {
    for (const auto& name : card["picPaths"]) {
      if (name.is_string()) info.picPaths.push_back(name.get<std::string>());
    }
  }
  return info;
}

std::optional<platform::ui::Image> decodePhoto(std::string_view bytes) {
  auto decoded = platform::media::PictureDecoder::decode(bytes, kMaxPhotoPixels);
  if (!decoded.isOk()) return std::nullopt;
  return platform::ui::Image::withPixels(decoded->width, decoded->height, std::move(decoded->rgba));
}

std::optional<std::string> photoJpeg(const platform::ui::Image& picture, double quality) {
  // The pixels are dereferenced in the next step, so a picture without them has to leave here.
  if (!picture.hasPixels()) return std::nullopt;
  auto jpeg = platform::media::PictureEncoder::jpeg(picture.pixelWidth(), picture.pixelHeight(), *picture.pixels, quality);
  if (!jpeg.isOk()) return std::nullopt;
  return std::move(jpeg.value());
}

bool realNameChangeAllowed(std::string_view current, platform::Range16 range, std::string_view replacement) {
  // A range of length 0 is an insertion: 15 units plus 1 makes 16 and passes, 16 plus 1 is
  // refused.
  if (range.length == 0 && platform::u16len(current) + platform::u16len(replacement) > kRealNameLimit) return false;
  // An empty replacement is a deletion and skips the character check.
  return replacement.empty() || StringsTool::isAllowInputlCharacters(replacement);
}

std::string handelName(std::string_view name) {
  std::u16string text = platform::toUtf16(name);
  // Without this return, size() - 1 would wrap around for an empty name. "张三丰" becomes "张**", and
  // a single character stays as it is.
  if (text.empty()) return {};
  return platform::fromUtf16(text.substr(0, 1)) + std::string(text.size() - 1, '*');
}

std::string handelAccount(std::string_view number) {
  std::u16string text = platform::toUtf16(number);
  // A single character would otherwise appear twice, as first and as last. The fixed 11 stars hide
  // the real length: an 18-digit number is shown as 13 characters.
  if (text.size() <= 1) return std::string(number);
  return platform::fromUtf16(text.substr(0, 1)) + "***********" + platform::fromUtf16(text.substr(text.size() - 1));
}

std::string handelAccountWhere(std::string_view email) {
  std::u16string text = platform::toUtf16(email);
  const size_t at = text.find(u'@');
  if (at == std::u16string::npos || at < 4) return std::string(email);
  return platform::fromUtf16(text.substr(0, 3)) + "****" + platform::fromUtf16(text.substr(at));
}

}  // namespace nvx::account

namespace nvx {

std::optional<WhiteListQuery> WhiteListQuery::initWithJson(const platform::Json& json) {
  WhiteListQuery query;
  // A missing or null status is a valid reply without a status, which callers can tell from the
  // empty result for a wrong shape.
  if (!json.is_object() || !json.contains("status") || json["status"].is_null()) return query;
  if (!json["status"].is_string()) return std::nullopt;
  query.status = json["status"].get<std::string>();
  return query;
}

platform::Json WhiteListQuery::archive() const {
  platform::Json json = platform::Json::object();
  // Without a status no key is written, so unarchive gives back a query without one.
  if (status) json[kArchiveKey] = *status;
  return json;
}

WhiteListQuery WhiteListQuery::unarchive(const platform::Json& archived) {
  WhiteListQuery query;
  if (archived.is_object() && archived.contains(kArchiveKey) && archived[kArchiveKey].is_string()) {
    query.status = archived[kArchiveKey].get<std::string>();
  }
  return query;
}

}  // namespace nvx
