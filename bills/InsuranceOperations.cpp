#include "bills/InsuranceOperations.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "core/text/DateFormats.h"
#include "core/text/UrlEscaping.h"
#include "net/ReplyReaders.h"

namespace nvx {

namespace {

using platform::Json;

// Every insurance request names its caller in the address: uid and vercode first.
// The insurance screens read every reply themselves, on the synchronous road.
MainApiRequest getRequest(std::string path) {
  return MainApiRequest::get(std::move(path), Identity::Plain).expiryOnSender();
}

std::shared_ptr<NetService> start(const MainApiRequest& request, InsuranceOperations::Completion done) {
  return request.call<Json>(readData, std::move(done));
}

// A page that shows what came (a product's detail, its rules): a "0000" without data is told in
// the request layer's words.
std::shared_ptr<NetService> startForPage(const MainApiRequest& request, InsuranceOperations::Completion done) {
  return request.call<Json>(readAnyData, std::move(done));
}

// Both policy requests: the identity in the address, the business code, the session's terminal,
// login name and token, then the insured person.
MainApiRequest policyForm(const char* path, const char* busid) {
  auto request = MainApiRequest::postForm(path, IdentityShape::billCommitPlainInAddress()).expiryOnSender();
  request.busid(busid);
  return request;
}

std::optional<std::chrono::year_month_day> readDay(std::string_view text) {
  // "yyyy-MM-dd" exactly.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t at, size_t len) -> std::optional<int> {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + len, value);
    if (ec != std::errc() || end != text.data() + at + len) return std::nullopt;
    return value;
  };
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  std::chrono::year_month_day day{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                                  std::chrono::day(static_cast<unsigned>(*d))};
  if (!day.ok()) return std::nullopt;
  return day;
}

}  // namespace

std::string PolicyOrder::policyText() const {
  using T = InsuranceOperations;
  std::string out = startDate + "|" + endDate + "|" + name + "|" + email + "|" + T::text(product, "province") + "|" +
                    T::text(product, "city");
  if (country) out += "|" + T::text(*country, "countryNameUs") + "|" + T::text(*country, "countryCode") + "|";
  return out;
}

namespace {

// A "0000" without data is told in the request layer's words and leaves the list shown; a success
// with anything but a list is no products, told by nothing.
std::optional<std::vector<InsuranceProduct>> readProducts(const ServerReply& reply) {
  std::vector<InsuranceProduct> products;
  auto data = readAnyData(reply);
  if (!data) return std::nullopt;
  if (!data->is_array()) return products;
  using T = InsuranceOperations;
  for (const Json& entry : *data) {
    products.push_back({.id = T::text(entry, "isanceId"),
                        .name = T::text(entry, "isanceName"),
                        .price = T::text(entry, "isancePrice"),
                        .oldPrice = T::text(entry, "oldPrice"),
                        .pictureUrl = T::text(entry, "isanceSrc"),
                        .longDescription = T::text(entry, "longDescription"),
                        .shortDescription = T::text(entry, "shortDescription")});
  }
  return products;
}

}  // namespace

std::shared_ptr<NetService> InsuranceOperations::getInsuranceList(const std::string& willNotpromotion,
                                                                  ReplyCallback<std::vector<InsuranceProduct>> done) {
  auto request = getRequest("getInsuranceList");
  request.query("isPromotion", willNotpromotion);
  return request.call<std::vector<InsuranceProduct>>(readProducts, std::move(done));
}

std::shared_ptr<NetService> InsuranceOperations::getInsuranceInfo(const std::string& isanceId, Completion done) {
  // The id names a path segment: nothing in it may reach another path or the query.
  return startForPage(getRequest("getInsuranceInfo/" + text::encodeURLString(isanceId)), std::move(done));
}

namespace {

// A "0000" without data fills nothing: it is told in the request layer's words, the form left for
// the user to fill.
std::optional<InsuredPerson> readInsuredPerson(const ServerReply& reply) {
  auto data = readAnyData(reply);
  if (!data) return std::nullopt;
  using T = InsuranceOperations;
  InsuredPerson person{.name = T::text(*data, "realName"), .mobile = T::text(*data, "mobileNum"),
                       .email = T::text(*data, "email")};
  if (const Json* card = platform::json::member(*data, "idCardInfo")) person.identityCard = T::text(*card, "idCardId");
  return person;
}

}  // namespace

std::shared_ptr<NetService> InsuranceOperations::getUserInfo(ReplyCallback<InsuredPerson> done) {
  const RequestSession session = RequestSession::capture();
  auto request = MainApiRequest::get("getUserInfo/" + text::encodeURLString(session.loginName),
                                     IdentityShape::tokenBeforeFields(), session);
  request.query("verifyType", "1").expiryOnSender();
  return request.call<InsuredPerson>(readInsuredPerson, std::move(done));
}

MainApiRequest InsuranceOperations::cityListRequest() { return getRequest("getCityListOfProvince/0000"); }

MainApiRequest InsuranceOperations::countryListRequest() { return getRequest("getCountryList"); }

std::shared_ptr<NetService> InsuranceOperations::getList(const MainApiRequest& request, Completion done) {
  return start(request, std::move(done));
}

std::shared_ptr<NetService> InsuranceOperations::getRules(const std::string& isanceId, Completion done) {
  auto request = getRequest("getBusiDesc");
  request.query("busId", isanceId);
  return startForPage(request, std::move(done));
}

namespace {

// A "0000" without data is told in the request layer's words; data without a serial number is
// judged by the form (it cannot be committed).
std::optional<InquiredPolicy> readPolicyInquiry(const ServerReply& reply) {
  auto data = readAnyData(reply);
  if (!data) return std::nullopt;
  return InquiredPolicy{.sid = InsuranceOperations::text(*data, "sid")};
}

}  // namespace

void InsuranceOperations::queryPolicy(const PolicyOrder& order, ReplyCallback<InquiredPolicy> done) {
  auto request = policyForm("queryTrans", kInquiryBusid);
  request.field("idnumber", order.identityCard)
      .field("mobileno", order.phone)
      .field("amount", text(order.product, "isancePrice"))
      .field("billno", text(order.product, "isanceId"))
      .field("addpad", order.policyText())
      .spinner();
  request.call<InquiredPolicy>(readPolicyInquiry, std::move(done));
}

MainApiRequest InsuranceOperations::commitRequest(const PolicyOrder& order, const std::string& sid) {
  auto request = policyForm("commitTransaction", kCommitBusid);
  request.field("srcsid", sid)
      .field("billno", text(order.product, "isanceId"))
      .field("idnumber", order.identityCard)
      .field("mobileno", order.phone)
      .field("addpad", order.policyText())
      .field("amount", text(order.product, "isancePrice"));
  return request;
}

std::optional<int64_t> InsuranceOperations::coverDays(const Json& product) {
  // A whole number sent as a number reads as its text would.
  if (product.is_object() && product.contains("period") && product["period"].is_number_integer()) {
    const int64_t days = product["period"].get<int64_t>();
    if (days < 1 || days > kMaxPeriodDays) return std::nullopt;
    return days;
  }
  const std::string period = text(product, "period");
  if (period.empty() || period.size() > 6) return std::nullopt;
  int64_t days = 0;
  auto [end, ec] = std::from_chars(period.data(), period.data() + period.size(), days);
  if (ec != std::errc() || end != period.data() + period.size()) return std::nullopt;
  if (days < 1 || days > kMaxPeriodDays) return std::nullopt;
  return days;
}

std::optional<std::string> InsuranceOperations::endDate(std::string_view start, int64_t days) {
  auto first = readDay(start);
  if (!first || days < 1) return std::nullopt;
  const std::chrono::year_month_day last{std::chrono::sys_days(*first) + std::chrono::days(days - 1)};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(last.year()), static_cast<unsigned>(last.month()),
                static_cast<unsigned>(last.day()));
  return std::string(out);
}

std::string InsuranceOperations::dayAfter(platform::WallTime moment, int days) {
  return formatDate(moment + std::chrono::seconds(int64_t{86400} * days), "yyyy-MM-dd");
}

std::string InsuranceOperations::format(std::string_view text, std::string_view value) {
  std::string out(text);
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

std::string InsuranceOperations::text(const Json& record, std::string_view key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  if (it == record.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

void InsuranceOperations::registerReplyReaders() {
  ReplyReaders::add<InquiredPolicy>("bills.insurance.readPolicyInquiry", readPolicyInquiry);
  ReplyReaders::add<InsuredPerson>("bills.insurance.readInsuredPerson", readInsuredPerson);
  ReplyReaders::add<std::vector<InsuranceProduct>>("bills.insurance.readProducts", readProducts);
}

}  // namespace nvx
