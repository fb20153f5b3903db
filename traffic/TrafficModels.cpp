/*
 * Turns the server's JSON replies into typed records and converts money between yuan text and
 * whole fen. Most readers rest on two helpers: text(), which gives an empty string for a member it
 * cannot use, and listOf(), which refuses a whole list for one bad element. A reader returns
 * nullopt when the reply's shape or a value it depends on is unusable, so an empty list stays
 * distinct from unreadable data. FineServiceConfig::read instead returns a Status that names what
 * was wrong, and treats a missing configuration as an empty one.
 */
#include "traffic/TrafficModels.h"

#include <functional>

#include "pay/PayMoney.h"

namespace nvx {

using platform::Json;

namespace trafficmodel {

namespace {

// The largest amount a signed 12-digit fen field holds.
constexpr int64_t kTrafficMaxFen = 999'999'999'999;

// Every element of a list made into a record by make; nothing when data is not a list or an
// element is not a record.
template <class T>
std::optional<std::vector<T>> listOf(const Json& data, const std::function<std::optional<T>(const Json&)>& make) {
  // An empty list is a valid result and gives an empty vector. One bad element discards the
  // records already made, so a caller does not get a shortened list that looks complete.
  if (!data.is_array()) return std::nullopt;
  std::vector<T> out;
  out.reserve(data.size());
  for (const Json& element : data) {
    if (!element.is_object()) return std::nullopt;
    std::optional<T> made = make(element);
    if (!made) return std::nullopt;
    out.push_back(std::move(*made));
  }
  return out;
}

// A member that must be a list when present (absent: empty).
const Json* listMember(const Json& record, std::string_view key) {
  // Null stands for a missing member and for one of another type alike; fees and orderDetail
  // refuse the reply in both cases. The pointer leads into record, which has to outlive it.
  const Json* member = platform::json::member(record, key);
  return member && member->is_array() ? member : nullptr;
}

// The values are matched to TrafficCity by position, as in the other brace-built records here.
// They are all strings, so two swapped entries would compile and quietly show the wrong field.
TrafficCity cityOf(const Json& r) {
  return {text(r, "cityName"), text(r, "cityDesption"), text(r, "cityID"), text(r, "provinceName"), text(r, "provinceId"),
          text(r, "cityCode")};
}

// A member that is missing leaves its field empty and does not refuse the violation.
Violation violationOf(const Json& r) {
  Violation v;
  v.tempID = text(r, "tempID");
  v.cityAreaID = text(r, "cityAreaID");
  v.cityID = text(r, "cityID");
  v.regulationID = text(r, "regulationID");
  v.violationSN = text(r, "violationSN");
  v.isOnSiteSingle = text(r, "isOnSiteSingle");
  v.violationTime = text(r, "violationTime");
  v.violationRoad = text(r, "violationRoad");
  v.regulationName = text(r, "regulationName");
  v.fineAmount = text(r, "fineAmount");
  v.porint = text(r, "porint");
  v.city = text(r, "city");
  v.dealID = text(r, "dealID");
  v.errorMsg = text(r, "errorMsg");
  v.payCharge = text(r, "payCharge");
  v.needdays = text(r, "needdays");
  return v;
}

}  // namespace

// A number is written out as text, so an id sent as 12 or as "12" reads the same. Absent members,
// booleans, lists and objects all give an empty string, so a caller that requires a value has to
// test for empty, as savedBill does with billID.
std::string text(const Json& record, std::string_view key) {
  const Json* member = platform::json::member(record, key);
  if (!member || !(member->is_string() || member->is_number())) return {};
  return platform::json::asText(*member).value_or("");
}

// Works on the digits alone, with no floating point that could lose a fen. "215.5" splits into
// "215" and "5"; the whole part gives 215, then the two decimal places append 5 and a filled-in 0,
// giving 21550.
std::optional<int64_t> fenFromYuanText(std::string_view value) {
  const size_t point = value.find('.');
  const std::string_view whole = value.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
  // Ten whole digits and two decimals make at most 999,999,999,999, which is kTrafficMaxFen and
  // far below what int64_t holds. Refused here are an empty text, ".5" and "1.234".
  if (whole.empty() || whole.size() > 10 || fraction.size() > 2) return std::nullopt;
  // "12." is refused, while "12" passes.
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  int64_t fen = 0;
  for (char c : whole) {
    // Signs, spaces and thousands separators end here too, so a negative amount cannot be read.
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  // Runs exactly twice whatever the length of the fraction, so the result is in fen even for
  // "200", which becomes 20000.
  for (size_t i = 0; i < 2; ++i) {
    const char c = i < fraction.size() ? fraction[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  if (fen > kTrafficMaxFen) return std::nullopt;
  return fen;
}

std::optional<int64_t> fenFromYuan(const Json& value) {
  if (value.is_string()) return fenFromYuanText(value.get_ref<const std::string&>());
  if (value.is_number_integer() || value.is_number_unsigned()) {
    const auto yuan = platform::json::asInt(value);
    // The bound is checked in yuan, before the multiplication, so the product by 100 can neither
    // overflow nor pass kTrafficMaxFen.
    if (!yuan || *yuan < 0 || *yuan > kTrafficMaxFen / 100) return std::nullopt;
    return *yuan * 100;
  }
  // A JSON number with decimals: read from its shortest decimal text, which is exact for any
  // amount of whole fen ("215.5").
  if (value.is_number_float()) {
    const auto written = platform::json::asText(value);
    return written ? fenFromYuanText(*written) : std::nullopt;
  }
  return std::nullopt;
}

std::string yuanText(int64_t fen) {
  const std::string sign = fen < 0 ? "-" : "";
  // Negating in unsigned arithmetic keeps the smallest int64_t value defined; negating it as a
  // signed number would overflow.
  const uint64_t magnitude = fen < 0 ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
  // Whole yuan are written without decimals, other amounts with two: 20000 gives "200", 20050
  // gives "200.50" and -5 gives "-0.05".
  if (magnitude % 100 == 0) return sign + std::to_string(magnitude / 100);
  std::string cents = std::to_string(magnitude % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return sign + std::to_string(magnitude / 100) + "." + cents;
}

std::optional<std::vector<TrafficCity>> cities(const Json& data) {
  return listOf<TrafficCity>(data, [](const Json& r) { return std::optional(cityOf(r)); });
}

std::optional<ViolationRules> rules(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  ViolationRules rules;
  // A missing length reads as 0 and the rules are still returned; only data that is not an object
  // is refused.
  rules.engineNoLength = platform::json::integer(data, "engineNoLength").value_or(0);
  rules.carNoLength = platform::json::integer(data, "carNoLength").value_or(0);
  rules.cityName = text(data, "cityName");
  rules.provinceName = text(data, "provinceName");
  rules.provinceId = text(data, "provinceId");
  return rules;
}

std::optional<std::vector<VoitureType>> voitureTypes(const Json& data) {
  return listOf<VoitureType>(
      data, [](const Json& r) { return std::optional(VoitureType{text(r, "voitureTypeID"), text(r, "voitureTypeName")}); });
}

std::optional<std::vector<PlateType>> plateTypes(const Json& data) {
  return listOf<PlateType>(
      data, [](const Json& r) { return std::optional(PlateType{text(r, "carTypeId"), text(r, "carTypeName")}); });
}

std::optional<std::vector<TrafficProvince>> provinces(const Json& data) {
  return listOf<TrafficProvince>(data, [](const Json& r) {
    return std::optional(TrafficProvince{text(r, "pshortTitle"), text(r, "provinceName"), text(r, "provinceId")});
  });
}

std::optional<std::vector<TrafficCar>> cars(const Json& data) {
  return listOf<TrafficCar>(data, [](const Json& r) {
    return std::optional(TrafficCar{text(r, "plateNo"), text(r, "plateType"), text(r, "carTypeName"),
                                    text(r, "voitureType"), text(r, "voitureTypeName"), text(r, "engineType"),
                                    text(r, "chejiaNo"), text(r, "ownerName")});
  });
}

std::optional<std::vector<Violation>> violations(const Json& data) {
  // A car without violations may come with its list left out (or null, which the reply drops):
  // that is no violation, not unreadable data. A list of another type is.
  if (!data.is_object()) return std::nullopt;
  // The path is violationList, then regulations. Either one missing means no violations, but a
  // regulations member that is not a list is refused by listOf.
  const Json* list = platform::json::member(data, "violationList");
  if (list && !list->is_object()) return std::nullopt;
  const Json* regulations = list ? platform::json::member(*list, "regulations") : nullptr;
  if (!regulations) return std::vector<Violation>{};
  return listOf<Violation>(*regulations, [](const Json& r) { return std::optional(violationOf(r)); });
}

std::optional<ViolationFees> fees(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  const Json* total = platform::json::member(data, "totalAmount");
  const Json* postage = platform::json::member(data, "postage");
  ViolationFees fees;
  const std::optional<int64_t> totalFen = total ? fenFromYuan(*total) : std::nullopt;
  // Missing postage counts as 0, while postage that is present but unreadable becomes -1 below and
  // refuses the reply. The total has no such default.
  const std::optional<int64_t> postageFen = postage ? fenFromYuan(*postage) : std::optional<int64_t>(0);
  fees.totalFen = totalFen.value_or(-1);
  if (total) fees.totalText = platform::json::asText(*total).value_or("");
  fees.postageFen = postageFen.value_or(-1);
  // The total is taken to include the postage: a total of "215.5" with postage "15" gives 21550
  // and 1500 and passes, and the two may also be equal.
  if (fees.totalFen < 0 || fees.postageFen < 0 || fees.postageFen > fees.totalFen) return std::nullopt;
  const Json* outer = platform::json::member(data, "orderDetail");
  // The lines sit two levels down, in an orderDetail inside an orderDetail. The list must be
  // there, though it may be empty.
  const Json* inner = outer ? listMember(*outer, "orderDetail") : nullptr;
  if (!inner) return std::nullopt;
  auto lines = listOf<ViolationFeeLine>(*inner, [](const Json& r) {
    return std::optional(ViolationFeeLine{text(r, "regulationName"), text(r, "fineAmount"), text(r, "mlateFee"),
                                          text(r, "payCharge"), text(r, "charge")});
  });
  if (!lines) return std::nullopt;
  fees.lines = std::move(*lines);
  return fees;
}

std::optional<SavedFineBill> savedBill(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  // The amount is kept as the server wrote it and is parsed below only as a check, so "0" passes.
  // An empty customerID does not refuse the bill.
  SavedFineBill bill{text(data, "billID"), text(data, "amount"), text(data, "customerID")};
  // A bill without its number or with an amount that is not money cannot be inquired.
  if (bill.billID.empty() || !fenFromYuanText(bill.amount)) return std::nullopt;
  return bill;
}

std::optional<FineQuote> quote(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  FineQuote quote;
  quote.sid = text(data, "sid");
  const Json* price = platform::json::member(data, "price");
  const Json* fee = platform::json::member(data, "fee");
  const std::optional<int64_t> priceFen = price ? PayMoney::fenFromWire(*price) : std::nullopt;
  // A missing fee is free of charge, but one that cannot be read turns into -1 and is refused with
  // the quote.
  const std::optional<int64_t> feeFen = fee ? PayMoney::fenFromWire(*fee) : std::optional<int64_t>(0);
  // The -1 marks a missing or unreadable price. A price of 0 fails as well, since even a fee of 0
  // is not below it.
  quote.priceFen = priceFen.value_or(-1);
  quote.feeFen = feeFen.value_or(-1);
  // Nothing to charge, or a fee that is not below the price, is no bill to pay.
  if (quote.sid.empty() || quote.priceFen < 0 || quote.feeFen < 0 || quote.feeFen >= quote.priceFen) return std::nullopt;
  return quote;
}

std::optional<FineOrderQuote> orderQuote(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  FineOrderQuote quote{text(data, "sid")};
  if (quote.sid.empty()) return std::nullopt;
  return quote;
}

std::optional<std::vector<MailAddress>> addresses(const Json& data) {
  return listOf<MailAddress>(data, [](const Json& r) {
    return std::optional(MailAddress{text(r, "id"), text(r, "receiver"), text(r, "mobile"), text(r, "cityCode"),
                                     text(r, "cityName"), text(r, "mailAddress"), text(r, "zipCode"),
                                     text(r, "billTitle"), text(r, "isDefault")});
  });
}

// A row without an orderId stays in the list, whereas orderDetail refuses an order without its
// number.
std::optional<std::vector<FineOrderSummary>> orders(const Json& data) {
  return listOf<FineOrderSummary>(data, [](const Json& r) -> std::optional<FineOrderSummary> {
    FineOrderSummary order;
    order.orderId = text(r, "orderId");
    order.carNum = text(r, "carNum");
    order.createTime = text(r, "createTime");
    order.errors = text(r, "errors");
    order.amount = text(r, "amount");
    order.orderState = text(r, "orderState");
    order.state = text(r, "state");
    order.cityid = text(r, "cityid");
    return order;
  });
}

std::optional<FineOrderDetail> orderDetail(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  FineOrderDetail detail;
  detail.violateOrderID = text(data, "violateOrderID");
  detail.orderTime = text(data, "orderTime");
  detail.amount = text(data, "amount");
  detail.custID = text(data, "custID");
  detail.postage = text(data, "postage");
  if (detail.violateOrderID.empty()) return std::nullopt;
  // An amount that cannot be read leaves amountFen empty and the order can still be shown; code
  // that needs the number has to check for it.
  detail.amountFen = fenFromYuanText(detail.amount);
  const Json* list = platform::json::member(data, "orderList");
  const Json* inner = list ? listMember(*list, "violationOrderInfoList") : nullptr;
  // Unlike the violations of a car, an order's list may not be left out; an empty list is
  // accepted.
  if (!inner) return std::nullopt;
  auto violations = listOf<FineOrderViolation>(*inner, [](const Json& r) {
    return std::optional(FineOrderViolation{text(r, "shopSign"), text(r, "provinceName"), text(r, "cityName"),
                                            text(r, "areaName"), text(r, "regulationName"), text(r, "fineAmount"),
                                            text(r, "payCharge"), text(r, "dealResult"), text(r, "zhouQi")});
  });
  if (!violations) return std::nullopt;
  detail.violations = std::move(*violations);
  return detail;
}

std::optional<std::vector<FineServiceCity>> serviceCities(const Json& data) {
  return listOf<FineServiceCity>(
      data, [](const Json& r) { return std::optional(FineServiceCity{text(r, "text"), text(r, "value")}); });
}

}  // namespace trafficmodel

// Only the first byte is looked at, so "beijing" files under "B", while a digit or a Chinese
// character goes to "#".
std::string TrafficCity::indexLetter() const {
  if (cityDesption.empty()) return "#";
  const char first = cityDesption.front();
  if (first >= 'a' && first <= 'z') return std::string(1, static_cast<char>(first - 'a' + 'A'));
  if (first >= 'A' && first <= 'Z') return std::string(1, first);
  return "#";
}

platform::Result<FineServiceConfig> FineServiceConfig::read(const Json& reply) {
  using trafficmodel::text;
  FineServiceConfig config;
  const Json* data = platform::json::member(reply, "retData");
  // No retData, or no cells further down, is a success with an empty configuration, not an error.
  // Without cells the amounts, note and ids are not read either.
  if (!data) return config;
  if (!data->is_object()) return platform::Status::error("configuration data is not an object");
  const Json* cells = platform::json::member(*data, "cells");
  if (!cells) return config;
  if (!cells->is_array()) return platform::Status::error("cells are not a list");
  if (cells->size() != 1 && cells->size() != 4) return platform::Status::error("a form of neither one nor four cells");
  for (const Json& c : *cells) {
    if (!c.is_object()) return platform::Status::error("a cell that is not an object");
    Cell cell{text(c, "key"), text(c, "title"), text(c, "hint"), std::nullopt, std::nullopt};
    // Each key is paired with a pointer to the limit it fills. The pointers lead into the local
    // cell, so this loop must finish before the cell is moved into the list.
    for (auto [key, limit] : {std::pair{"minLength", &cell.minLength}, std::pair{"maxLength", &cell.maxLength}}) {
      const Json* value = platform::json::member(c, key);
      if (!value) continue;
      const std::string written = text(c, key);
      // Six digits at most, and nothing but digits, means std::stoll below can neither throw nor
      // overflow. An absent limit was skipped above and stays unset, which keeps it apart from a
      // limit of 0.
      if (written.empty() || written.size() > 6 || written.find_first_not_of("0123456789") != std::string::npos) {
        return platform::Status::error(std::string("a length limit that is not a number: ") + key);
      }
      *limit = std::stoll(written);
    }
    config.cells.push_back(std::move(cell));
  }
  if (const Json* groups = platform::json::member(*data, "radiogroup")) {
    if (!groups->is_array()) return platform::Status::error("radiogroup is not a list");
    if (!groups->empty()) {
      // Only the first group is read; further ones are ignored.
      const Json& group = groups->front();
      config.amountTitle = text(group, "title");
      const Json* choices = platform::json::member(group, "data");
      if (choices && !choices->is_array()) return platform::Status::error("amount choices are not a list");
      for (const Json& choice : choices ? *choices : Json::array()) {
        const std::string value = text(choice, "value");
        auto fen = trafficmodel::fenFromYuanText(value);
        // One bad choice refuses the whole configuration, so no amount silently disappears from
        // the form.
        if (!fen) return platform::Status::error("an amount choice that is not money");
        config.amounts.push_back({value, *fen});
      }
    }
  }
  // Checked after the radiogroup has been read, because the amounts come from there. A four-cell
  // form without a radiogroup therefore fails here, while a one-cell form may have no amounts at
  // all.
  if (config.cells.size() == 4 && config.amounts.size() < 4) {
    return platform::Status::error("a four-cell form with fewer than four amounts");
  }
  // The label and queryTrans are optional, and their absence leaves note and subbusid as they
  // were.
  if (const Json* label = platform::json::member(*data, "label")) config.note = text(*label, "value");
  if (const Json* query = platform::json::member(*data, "queryTrans")) config.subbusid = text(*query, "value");
  config.provinceId = text(*data, "provinceId");
  return config;
}

}  // namespace nvx
