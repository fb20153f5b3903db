// The rules of the URLs other apps open the client with, apart from the screens that serve them
// (so that url_router_fuzzer compiles them with the sanitizers): the call's key-value pairs, the
// return address, the partner message and its callback text, a merchant's order and the older
// checkout's link.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/Base64.h"
#include "core/text/UrlEscaping.h"
#include "pay/AppScheduller.h"
#include "pay/AppSchedullerOperations.h"
#include "pay/CheckoutData.h"
#include "pay/PayMoney.h"
#include "pay/ThirdPartyAppScheduller.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Json.h"

namespace nvx {

namespace {

bool blankCallValue(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// --- the call ---------------------------------------------------------------------------------------

std::map<std::string, std::string> AppScheduller::callPairs(std::string_view urlText, bool unescape) {
  std::string rest(urlText);
  constexpr std::string_view kPrefix = "nvx://";
  for (size_t at = rest.find(kPrefix); at != std::string::npos; at = rest.find(kPrefix, at)) rest.erase(at, kPrefix.size());
  std::map<std::string, std::string> pairs;
  size_t start = 0;
  for (;;) {
    const size_t amp = rest.find('&', start);
    const std::string piece = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    const size_t eq = piece.find('=');
    if (eq != std::string::npos && piece.find('=', eq + 1) == std::string::npos) {
      std::optional<std::string> key = piece.substr(0, eq);
      std::optional<std::string> value = piece.substr(eq + 1);
      if (unescape) {
        key = text::originalURLString(*key);
        value = text::originalURLString(*value);
      }
      if (key && value) pairs[*key] = *value;
    }
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return pairs;
}

std::string AppScheduller::returnUrl(std::string_view scheme, std::string_view message) {
  std::string url = std::string(scheme) + "://";
  if (!message.empty()) url += text::escapesUTF8Url(message).value_or("");
  return url;
}

std::string ThirdPartyAppScheduller::callbackMsgOf(std::string_view callbackUrl) {
  const size_t first = callbackUrl.find("://");
  if (first == std::string_view::npos) return {};
  const size_t from = first + 3;
  const size_t next = callbackUrl.find("://", from);
  return std::string(callbackUrl.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from));
}

TPMessageEntity TPMessageEntity::fromUrlValue(std::string_view escapedBase64) {
  auto base64 = text::originalURLString(escapedBase64);
  if (!base64) return {};
  auto json = platform::json::parseDroppingNulls(base64DataFromString(*base64));
  if (!json || !json->is_object()) return {};
  return fromJson(*json);
}

// --- the order ------------------------------------------------------------------------------------

const std::vector<std::string>& CheckoutData::allKeys() {
  static const std::vector<std::string> kKeys{"merId", "orderId",  "amount",      "minCode", "expriredtime", "productName",
                                              "desc",  "randnum",  "redirectURL", "macType", "mac",          "time"};
  return kKeys;
}

std::optional<std::string>* CheckoutData::memberNamed(const std::string& name) {
  return const_cast<std::optional<std::string>*>(std::as_const(*this).memberNamed(name));
}

const std::optional<std::string>* CheckoutData::memberNamed(const std::string& name) const {
  const std::optional<std::string>* members[] = {&merId, &orderId, &amount,      &minCode, &expriredtime, &productName,
                                                 &desc,  &randnum, &redirectURL, &macType, &mac,          &time};
  const auto& keys = allKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == name) return members[i];
  }
  return nullptr;
}

CheckoutData CheckoutData::initWithDictionary(const platform::Json& dictionary) {
  CheckoutData data;
  if (!dictionary.is_object()) return data;
  for (const auto& key : allKeys()) {
    if (auto value = replyText(dictionary, key.c_str())) *data.memberNamed(key) = *value;
  }
  return data;
}

std::optional<platform::Json> CheckoutData::oldCheckoutDictionary(std::string_view url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  std::string_view rest = url.substr(schemeEnd + 3);
  // The piece between the first "://" and the next one.
  if (auto next = rest.find("://"); next != std::string_view::npos) rest = rest.substr(0, next);

  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const auto semicolon = rest.find(';', start);
    fields.emplace_back(rest.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  if (fields.size() < 7) return std::nullopt;

  static constexpr const char* kKeys[] = {"merId", "orderId", "amount", "mac", "minCode", "redirectURL", "randnum"};
  platform::Json data = platform::Json::object();
  for (size_t i = 0; i < 7; ++i) data[kKeys[i]] = fields[i];
  data["macType"] = "2";
  return data;
}

std::optional<int64_t> CheckoutData::amountFen() const {
  if (!amount || amount->empty()) return 0;
  return PayMoney::fenFromYuanText(*amount);
}

std::string CheckoutData::amountYuan() const { return PayMoney::yuanFromFen(amountFen().value_or(0)); }

bool CheckoutData::validateCheckoutData() const {
  for (const auto* required : {&merId, &orderId, &macType, &mac}) {
    if (!*required || (*required)->empty()) return false;
  }
  // An amount that is no yuan amount is refused with the four fields: it cannot be written into
  // any of the three forms the order travels in. Taken as a number it would bill 0 fen while the
  // inquiry and the pay screen carried the merchant's text: a bill for another amount than the
  // order's, which the user would be asked to pay.
  return amountFen().has_value();
}

AppSchedullerOperations::Pairs CheckoutData::billPairs(bool withMissingAmount) const {
  AppSchedullerOperations::Pairs pairs;
  for (const auto& key : allKeys()) {
    const auto* value = memberNamed(key);
    if (!*value && !(key == "amount" && withMissingAmount)) continue;
    pairs.emplace_back(key, key == "amount" ? std::to_string(amountFen().value_or(0)) : **value);
  }
  return pairs;
}


CheckoutBean CheckoutBean::fromPairs(const std::map<std::string, std::string>& pairs) {
  CheckoutBean bean;
  for (const auto& key : allKeys()) {
    if (auto it = pairs.find(key); it != pairs.end()) *bean.memberNamed(key) = it->second;
  }
  if (auto it = pairs.find("lpmercd"); it != pairs.end()) bean.lpmercd = it->second;
  if (blankCallValue(bean.lpmercd)) bean.lpmercd = bean.merId;
  if (blankCallValue(bean.macType)) bean.macType = "2";
  return bean;
}

AppSchedullerOperations::Pairs CheckoutBean::checkoutBillPairs() const {
  // A missing amount is a bill of nothing.
  auto pairs = CheckoutData::billPairs(true);
  if (lpmercd) pairs.emplace_back("lpmercd", *lpmercd);
  pairs.emplace_back("ver", AppSchedullerOperations::kBillVersion);
  return pairs;
}

}  // namespace nvx
