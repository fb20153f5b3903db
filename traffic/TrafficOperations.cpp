/*
 * Builds the requests of the traffic-fine screens and hands each reply, read into the records of
 * TrafficModels.h, to the caller's callback. The steps keep nothing between calls, so the caller
 * carries each answer into the next one: the rules of a city into the violation query, the chosen
 * violations into the pricing, the fees into the order save, the saved bill into the inquiry, and
 * the inquiry's serial into the commit. The payment by decision number and the payment of an
 * existing order run the same pair of inquiry and commit. The commits are only built here and
 * returned unsent. Lists and records mostly pass through typedCall, while the self-service cities
 * and forms, which carry no status, pass through startWithoutStatus.
 */
#include "traffic/TrafficOperations.h"

#include <atomic>
#include <functional>

#include "app/ui/BusiDescOperations.h"
#include "core/text/StringsTool.h"
#include "net/ReplyReaders.h"
#include "net/RequestSession.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "traffic/TrafficIdentityShapes.h"

namespace nvx {

using platform::Json;

namespace {

constexpr const char* kTrafficTag = "traffic";
// Three inquiries share the first of these methods and three commits the second: a new bill, a
// decision number and an existing order. What the server gets to tell them apart is in their
// fields, so a change to one must not be copied blindly to the others.
constexpr const char* kQueryTrans = "queryTrans";
constexpr const char* kCommitTransaction = "commitTransaction";
constexpr const char* kSelfServiceBusiness = "jiaofa";

using Started = TrafficOperations::Started;

// "<method>/<login name>": the user's own data.
std::string loginPath(const std::string& method) {
  // The name is encoded because it becomes a part of the path, where a reserved character would
  // otherwise change the address. It is taken from the session at the moment the request is built.
  return method + "/" + StringsTool::encodeURL(RequestSession::capture().loginName);
}

// A reply's "retData" read into a record by read: what the reply fuzzer is given (the calls read
// the same data through typedCall, which also tells data of another type apart).
template <class T>
DataReader<T> dataAs(std::optional<T> (*read)(const Json&)) {
  // Only the plain function pointer is captured, so the reader can be kept for as long as the
  // registry wants it. A null value is passed on to read here, whereas typedCall stops it earlier.
  return [read](const ServerReply& reply) -> std::optional<T> {
    const Json* data = reply.data();
    return data ? read(*data) : std::nullopt;
  };
}

// A reply's data read by read when it is of the type the call expects (expected), handed to done.
// A "0000" whose data is of another type is told as an unknown error ("Error_Unknown"); a reply
// that cannot be read at all (a gateway's page) keeps the request layer's words for it, as a
// success without data does.
template <class T>
Started typedCall(const MainApiRequest& request, std::optional<T> (*read)(const Json&), bool (*expected)(const Json&),
                  ReplyCallback<T> done) {
  // The reader sees the data but cannot choose the error text, and the callback chooses the text
  // but never sees the data. This flag carries the finding from one to the other; it is shared
  // because both closures outlive this function, and atomic so that they may run on different
  // threads.
  auto otherType = std::make_shared<std::atomic<bool>>(false);
  DataReader<T> reader = [read, expected, otherType](const ServerReply& reply) -> std::optional<T> {
    const Json* data = reply.data();
    // Absent or null data leaves the flag unset, which is what keeps the request layer's own words
    // for a success without data.
    if (!data || data->is_null()) return std::nullopt;
    // Data of the wrong type is still given to read, which is expected to refuse it. The flag
    // alone does not fail the call.
    if (!expected(*data)) otherType->store(true);
    return read(*data);
  };
  // The callback is moved once into a shared holder, so the closure around it can be copied
  // without copying the callback itself.
  auto shared = std::make_shared<ReplyCallback<T>>(std::move(done));
  return request.call<T>(std::move(reader), [shared, otherType](Reply<T> reply) {
    // Both conditions are needed. An unknown outcome alone also covers a page that is not JSON, or
    // a record of the right type with a bad field, and those keep their own text; the flag alone
    // says nothing about whether the reading failed.
    if (reply.isOutcomeUnknown() && otherType->load()) {
      return std::move(*shared)(Reply<T>::outcomeUnknown(platform::Strings::localized("Error_Unknown")));
    }
    std::move(*shared)(std::move(reply));
  });
}

// A list (the cities, the provinces, the vehicle and plate types, the user's cars, the mailing
// addresses): data that is no list is an unknown error.
template <class T>
Started typedList(const MainApiRequest& request, std::optional<std::vector<T>> (*read)(const Json&),
                  ReplyCallback<std::vector<T>> done) {
  // Only the outer type is tested. For a list expected, an object gives "Error_Unknown", while an
  // array with an entry that read refuses gives the request layer's words.
  return typedCall<std::vector<T>>(request, read, [](const Json& data) { return data.is_array(); }, std::move(done));
}

// A record (the rules, the violations, the fees, the saved bill, the quotes, the order): data
// that is no record is an unknown error.
template <class T>
Started typedRecord(const MainApiRequest& request, std::optional<T> (*read)(const Json&), ReplyCallback<T> done) {
  // The mirror of typedList: an array where an object is expected, even an empty one, sets the
  // flag. The fields within the object are left to read.
  return typedCall<T>(request, read, [](const Json& data) { return data.is_object(); }, std::move(done));
}

// Ends a call whose input cannot make a request: the reason goes to the log, and the user gets the
// general unreadable-data text. The callback runs right here, before the calling method returns
// its null Started, so a screen must not count on having the Started first.
template <class T>
void refuseUnsent(ReplyCallback<T>& done, const char* why) {
  platform::log::warning(kTrafficTag, why);
  std::move(done)(Reply<T>::notSent(unreadableDataText()));
}

// The self-service replies are read as the whole JSON object, without a status: what never left
// or was taken over by the expired-login handling ends as it is; any other reply is read.
template <class T>
Started startWithoutStatus(const MainApiRequest& request, std::function<std::optional<T>(const Json&)> read,
                           ReplyCallback<T> done) {
  auto shared = std::make_shared<ReplyCallback<T>>(std::move(done));
  return request.start([shared, read = std::move(read)](ServerReply reply) {
    // Read as Done only to learn how the exchange ended. A body without a status may well be
    // judged a failure here, so that verdict is not final until the body itself has been tried.
    const Reply<Done> judged = readReply<Done>(reply, readDone);
    if (judged.isNotSent() || judged.isExpired()) return std::move(*shared)(judged.failureAs<T>());
    auto body = platform::json::parseDroppingNulls(reply.body);
    // A body that parses to an array or a bare value never reaches read, so the readers may take
    // an object for granted.
    std::optional<T> data = body && body->is_object() ? read(*body) : std::nullopt;
    // Readable data wins over the verdict above, since these replies have no status that could
    // confirm them.
    if (data) return std::move(*shared)(Reply<T>::ok(std::move(*data)));
    // With no JSON at all, such as a gateway's page, the request layer's words are kept. JSON that
    // read refuses falls through to the unreadable-data text.
    if (judged.isOutcomeUnknown() && !body) return std::move(*shared)(judged.failureAs<T>());
    std::move(*shared)(Reply<T>::outcomeUnknown(unreadableDataText()));
  });
}

// "/<what>/jiaofa...": the base ends in "/" already, so the address doubles it.
MainApiRequest selfServiceRequest(const std::string& path) {
  auto request = MainApiRequest::get("/" + path, Identity::Plain);
  request.rawQuery("platType=2").rawQuery("debug=1").timeout(TrafficOperations::kServiceTimeout);
  return request;
}

// The car's fields of a violation's entry, as the pricing and the order save write them.
void addCarFields(MainApiRequest& request, const std::string& prefix, const TrafficOperations::QueriedCar& car) {
  // The plate is written whatever it holds, but the three others are left out when empty instead
  // of being sent blank. The prefix must already end in its dot: with the first entry of the
  // pricing the key becomes "violationsDetails[0].voiture.ShopSign".
  request.field(prefix + "voiture.ShopSign", car.plate);
  if (!car.carType.empty()) request.field(prefix + "voiture.VoitureType", car.carType);
  if (!car.engineNo.empty()) request.field(prefix + "voiture.EngineNo", car.engineNo);
  if (!car.voitureNo.empty()) request.field(prefix + "voiture.VoitureNo", car.voitureNo);
}

// Gives the form prefix of one list entry, counted from 0: ("violationsDetails", 2) becomes
// "violationsDetails[2].", ready for a field name to be appended.
std::string entry(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]."; }

// Common setup of the lists that belong to no user. The function given as call runs before
// listCall returns, which is why the callers' lambdas may capture their done by reference and move
// it out; it must not be stored or run a second time.
Started listCall(const char* method, std::optional<platform::Duration> timeout,
                 const std::function<Started(MainApiRequest&)>& call) {
  auto request = MainApiRequest::get(method, Identity::Plain);
  // Without a value the request keeps the default wait of the request layer.
  if (timeout) request.timeout(*timeout);
  request.spinner().expiryOnSender();
  return call(request);
}

// The form of a car as the insert and the update write it after their first fields.
void addCarRecord(MainApiRequest& request, const TrafficCar& car) {
  // The plate is left to the callers, because the insert sends one and the update sends two. The
  // type names of the car are for display and are not sent, only the type ids.
  request.field("chejiaNo", car.chejiaNo)
      .field("engineType", car.engineType)
      .field("ownerName", car.ownerName)
      .field("plateType", car.plateType)
      .field("voitureType", car.voitureType);
}

// The address as the add and the update write it after the user token.
void addAddressRecord(MainApiRequest& request, const MailAddress& address) {
  // The id and the default mark are left to the callers: the update has to write "emailId" between
  // these fields and "isDefault", and a new address has no id to send.
  request.field("receiver", address.receiver)
      .field("mobile", address.mobile)
      .field("cityCode", address.cityCode)
      .field("cityName", address.cityName)
      .field("mailAddress", address.mailAddress)
      .field("zipCode", address.zipCode)
      .field("billTitle", address.billTitle);
}

// The plate as the self-service payment sends it: without its province character.
std::string plateWithoutProvince(const std::string& plate) {
  // Counted in UTF-16 units, because a province character takes three bytes in UTF-8 and cutting
  // one byte would leave a broken text. "京A12345" becomes "A12345". The first character goes
  // whatever it is, so the plate must come in with its province.
  const std::u16string units = platform::toUtf16(plate);
  // Taking the text from position 1 of an empty string would throw. A plate of a single character
  // passes and gives an empty text.
  if (units.empty()) return {};
  // A province character outside the basic plane would take two units: drop the whole of it.
  const size_t first = units.size() > 1 && units[0] >= 0xD800 && units[0] <= 0xDBFF ? 2 : 1;
  // first is never greater than the length here: 2 is chosen only when there are at least two
  // units.
  return platform::fromUtf16(units.substr(first));
}

// The user's fine orders.
std::optional<std::vector<FineOrderSummary>> readOrders(const ServerReply& reply) {
  // Passed to the call directly instead of through typedList, so data of another type is not told
  // apart and gets no "Error_Unknown".
  const Json* data = reply.data();
  return data ? trafficmodel::orders(*data) : std::nullopt;
}

}  // namespace

// --- the query and the violations ---

Started TrafficOperations::getViolationsServiceCity(ReplyCallback<std::vector<TrafficCity>> done) {
  return listCall("getViolationsServiceCity", kLongTimeout, [&](MainApiRequest& r) {
    return typedList(r, trafficmodel::cities, std::move(done));
  });
}

// Gives the same records as getViolationsServiceCity; only the server method differs.
Started TrafficOperations::getViolationsCity(ReplyCallback<std::vector<TrafficCity>> done) {
  return listCall("getViolationsCity", kLongTimeout, [&](MainApiRequest& r) {
    return typedList(r, trafficmodel::cities, std::move(done));
  });
}

// The id is escaped by hand because it stands in the path and does not go through query(). The
// record that comes back is needed whole by getViolationsInfo, which takes the province and city
// of the query from it.
Started TrafficOperations::getViolationsRules(const std::string& cityID, ReplyCallback<ViolationRules> done) {
  return typedRecord(MainApiRequest::get("getViolationsRules/" + escapedQueryValue(cityID), Identity::Plain)
                         .expiryOnSender()
                         .spinner(),
                     trafficmodel::rules, std::move(done));
}

Started TrafficOperations::getViolationsVoitureType(ReplyCallback<std::vector<VoitureType>> done) {
  return listCall("getViolationsVoitureType", std::nullopt, [&](MainApiRequest& r) {
    return typedList(r, trafficmodel::voitureTypes, std::move(done));
  });
}

Started TrafficOperations::getViolationsInfo(const QueriedCar& car, const ViolationRules& rules,
                                             ReplyCallback<std::vector<Violation>> done) {
  // The province id goes out twice, in the identity shape and as "pid". Both are taken from the
  // same rules, so they cannot disagree; the rules must be those of the city the user chose.
  auto request = MainApiRequest::get(loginPath("getViolationsInfo"), TrafficIdentityShapes::violationQuery(rules.provinceId));
  request.expiryOnSender()
      .query("shopSign", car.plate)
      .query("voitureNo", car.voitureNo)
      .query("engineNo", car.engineNo)
      .query("carType", car.carType)
      .query("province", rules.provinceName)
      .query("cityName", rules.cityName)
      .query("pid", rules.provinceId)
      .query("channel", " ")
      .timeout(kLongTimeout)
      .spinner();
  // The violations come as a record that holds their list.
  return typedRecord(request, trafficmodel::violations, std::move(done));
}

Started TrafficOperations::getOrderDetail(const QueriedCar& car, const std::vector<Violation>& chosen,
                                          ReplyCallback<ViolationFees> done) {
  auto request = MainApiRequest::postForm("getOrderDetail", IdentityShape::accountOwner()).expiryOnSender();
  // The price is asked as if the papers were mailed, whatever the user will choose, so the total
  // includes the postage. ViolationFees::orderFen takes it off later, and changing the choice
  // needs no second pricing.
  request.field("isNeedPenaltyReceipts", "1").field("isNeedMailInvoice", "1").field("mailTypeID", "2");
  // The order of the entries matters beyond this call: the fee lines are matched to the violations
  // by position, so the order save must be given the same list in the same order. "SignID" repeats
  // the index, from 0.
  for (size_t i = 0; i < chosen.size(); ++i) {
    const Violation& v = chosen[i];
    const std::string p = entry("violationsDetails", i);
    request.field(p + "TempID", v.tempID)
        .field(p + "CityAreaID", v.cityAreaID)
        .field(p + "CityID", v.cityID)
        .field(p + "RegulationID", v.regulationID)
        .field(p + "ViolationSN", v.violationSN)
        .field(p + "SignID", std::to_string(i))
        .field(p + "FromOrderID", "1")
        .field(p + "IsOnSiteSingle", v.isOnSiteSingle)
        .field(p + "ViolationDateTime", v.violationTime);
    addCarFields(request, p, car);
    // Sent even when empty, unlike the optional car fields above. The key's spelling is the same
    // in the order save.
    request.field(p + "voiture.ErrrorMsg", v.errorMsg);
  }
  request.timeout(kLongTimeout).keepAlive(false).spinner();
  return typedRecord(request, trafficmodel::fees, std::move(done));
}

// --- a new fine order ---

Started TrafficOperations::violationsOrderSave(const FineOrder& order, ReplyCallback<SavedFineBill> done) {
  // The loop below reads a fee line at each violation's index without a further check, so three
  // violations with two lines must stop here. Extra lines are tolerated and ignored.
  if (order.chosen.empty() || order.fees.lines.size() < order.chosen.size()) {
    refuseUnsent(done, "an order without a priced line for each violation");
    return nullptr;
  }
  // Whether an address was given decides the paper flags, the mail type and the amount together.
  // With a total of 215.50 yuan and a postage of 15.00, a mailed order sends the server's
  // "215.50"; an order without mail sends 21550 - 1500 = 20050 fen, written "200.50".
  const bool mailed = order.mailTo.has_value();
  // Without the mail an empty address stands in, so the address fields below are still written, as
  // blanks.
  const MailAddress address = order.mailTo.value_or(MailAddress{});
  // These fields go into the identity shape and not through field(), in two groups, because
  // orderSave puts the form's beginning together from them. The amount and the violations are
  // added afterwards.
  TrafficIdentityShapes::Pairs beforeMobile{{"cityid", order.cityID},
                                            {"isNeedPenaltyReceipts", mailed ? "1" : "0"},
                                            {"isNeedMailInvoice", mailed ? "1" : "0"},
                                            {"mailTypeID", mailed ? "2" : "0"},
                                            {"custName", "诺维萨"},
                                            {"gender", "1"}};
  TrafficIdentityShapes::Pairs beforeTerminal{{"email", ""},
                                              {"password", ""},
                                              {"partnercustno", ""},
                                              {"linkMan", address.receiver},
                                              {"telePhone", address.mobile},
                                              {"cityName", address.cityName},
                                              {"streetAddress", address.mailAddress},
                                              {"postalCode", address.zipCode},
                                              {"invoiceTitle", address.billTitle}};
  auto request =
      MainApiRequest::postForm("violationsOrderSave", TrafficIdentityShapes::orderSave(beforeMobile, beforeTerminal))
          .expiryOnSender();
  // With the mail the server's own total goes back as it wrote it; without, the total less the
  // postage to the fen, never rounded to whole yuan (a half yuan would be charged or lost).
  request.field("amount", mailed && !order.fees.totalText.empty() ? order.fees.totalText
                                                                   : trafficmodel::yuanText(order.fees.orderFen(mailed)));
  for (size_t i = 0; i < order.chosen.size(); ++i) {
    const Violation& v = order.chosen[i];
    // The ids, place and time come from the violation as queried, but the regulation's name and
    // all the amounts come from the priced line. The two are joined by index alone.
    const ViolationFeeLine& line = order.fees.lines[i];
    const std::string p = entry("violationsDetailInfos", i);
    request.field(p + "TempID", v.tempID)
        .field(p + "CityAreaID", v.cityAreaID)
        .field(p + "CityID", v.cityID)
        .field(p + "RegulationID", v.regulationID)
        .field(p + "SignID", std::to_string(i))
        .field(p + "FromOrderID", "1")
        .field(p + "ViolationRoad", v.violationRoad)
        .field(p + "ViolationDateTime", v.violationTime)
        .field(p + "RegulationName", line.regulationName)
        .field(p + "FineAmount", line.fineAmount)
        .field(p + "MlateFee", line.mlateFee)
        .field(p + "PayCharge", line.payCharge)
        .field(p + "Charge", line.charge);
    addCarFields(request, p, order.car);
    request.field(p + "voiture.ErrrorMsg", v.errorMsg);
  }
  request.timeout(kLongTimeout).keepAlive(false).spinner();
  return typedRecord(request, trafficmodel::savedBill, std::move(done));
}

// Follows violationsOrderSave: the bill number, the customer and the amount come from its answer,
// the amount in the server's own writing. The chosen city is sent as the product. The quote that
// arrives holds the serial for newBillCommit.
Started TrafficOperations::queryNewBill(const FineOrder& order, const SavedFineBill& bill, ReplyCallback<FineQuote> done) {
  return typedRecord(MainApiRequest::postForm(kQueryTrans, IdentityShape::billCommit())
                         .expiryOnSender()
                         .busid(kInquiryBusid)
                         .field("subbusid", kBusiness)
                         .field("billno", bill.billID)
                         .field("amount", bill.amount)
                         .field("productid", order.cityID)
                         .field("custid", bill.customerID)
                         .field("carno", order.car.plate)
                         .field("pztype", order.car.carType)
                         .timeout(kLongTimeout)
                         .spinner(),
                     trafficmodel::quote, std::move(done));
}

// Returns the request unsent, so the caller decides when to charge. The quote must come from
// queryNewBill for this same bill, as its serial ties the commit to the inquiry.
MainApiRequest TrafficOperations::newBillCommit(const FineOrder& order, const SavedFineBill& bill,
                                                const FineQuote& quote) {
  auto request = MainApiRequest::postForm(kCommitTransaction, IdentityShape::billCommit());
  // The amount is the quoted price less its fee: a price of 20250 fen with a fee of 250 commits
  // 20000 fen. The quote's reader accepts only a fee below the price, so the result stays above
  // zero.
  request.busid(kNewBillCommit)
      .field("subbusid", kBusiness)
      .field("srcsid", quote.sid)
      .field("billno", bill.billID)
      .field("amount", PayMoney::yuanFromFen(quote.commitFen(), 6))
      .field("custid", bill.customerID)
      .field("carno", order.car.plate)
      .field("pztype", order.car.carType)
      .field("productid", order.cityID)
      .field("cityid", order.cityID)
      .timeout(kLongTimeout)
      .keepAlive(false);
  return request;
}

// --- mailing addresses ---

Started TrafficOperations::getNotifyEmail(ReplyCallback<std::vector<MailAddress>> done) {
  // The id of each address read here is what the update and the delete send back as "emailId".
  return typedList(MainApiRequest::get(loginPath("getNotifyEmail"), IdentityShape::tokenQuery())
                         .expiryOnSender()
                         .spinner(),
                     trafficmodel::addresses, std::move(done));
}

// An expired login is handled on the screen passed as reader, and not on the sender as in the
// other calls. The id in the address is not sent.
Started TrafficOperations::addNotifyEmail(const MailAddress& address, ReplyCallback<Done> done,
                                          const std::shared_ptr<platform::ui::ViewController>& reader) {
  auto request = MainApiRequest::postForm(loginPath("addNotifyEmail"), TrafficIdentityShapes::loginPathForm());
  addAddressRecord(request, address);
  request.field("isDefault", address.isDefault);
  return request.spinner().expiryOn(reader).call<Done>(readDone, std::move(done));
}

Started TrafficOperations::updateNotifyEmail(const MailAddress& address, ReplyCallback<Done> done,
                                             std::optional<platform::Duration> timeout,
                                             const std::shared_ptr<platform::ui::ViewController>& reader) {
  // The whole record is written each time, so a caller that changes only the default mark must
  // still pass the complete address.
  auto request = MainApiRequest::putForm(loginPath("updateNotifyEmail"), TrafficIdentityShapes::loginPathForm());
  addAddressRecord(request, address);
  request.field("emailId", address.id).field("isDefault", address.isDefault).expiryOn(reader);
  // A given timeout also means a call without a spinner, which can run behind the screen; without
  // one the user sees the spinner and the default wait applies.
  if (timeout) {
    request.timeout(*timeout);
  } else {
    request.spinner();
  }
  return request.call<Done>(readDone, std::move(done));
}

Started TrafficOperations::deleteNotifyEmail(const std::string& emailId, ReplyCallback<Done> done,
                                             const std::shared_ptr<platform::ui::ViewController>& reader) {
  // The id goes in the query and not in the form.
  return MainApiRequest::deleteForm(loginPath("deleteNotifyEmail"), IdentityShape::tokenQuery())
      .query("emailId", emailId)
      .spinner()
      .expiryOn(reader)
      .call<Done>(readDone, std::move(done));
}

// --- self-service payment by decision number ---

Started TrafficOperations::getServiceCities(ReplyCallback<std::vector<FineServiceCity>> done) {
  return startWithoutStatus<std::vector<FineServiceCity>>(
      selfServiceRequest(std::string("getCityList/") + kSelfServiceBusiness),
      [](const Json& body) -> std::optional<std::vector<FineServiceCity>> {
        // No "retData" is a success with an empty list, so the screen has to cope with no cities.
        // A "retData" that serviceCities refuses ends as unreadable data instead.
        const Json* data = platform::json::member(body, "retData");
        if (!data) return std::vector<FineServiceCity>{};
        return trafficmodel::serviceCities(*data);
      },
      std::move(done));
}

Started TrafficOperations::getServiceConfig(const std::string& cityValue, ReplyCallback<FineServiceConfig> done) {
  // The city's value is escaped since it is the last part of the path.
  return startWithoutStatus<FineServiceConfig>(
      selfServiceRequest(std::string("getBizConfig/") + kSelfServiceBusiness + "/" + escapedQueryValue(cityValue)),
      [](const Json& body) -> std::optional<FineServiceConfig> {
        auto config = FineServiceConfig::read(body);
        // The exact reason is only logged; the user gets the unreadable-data text. A form without
        // cells is not refused, so the caller must check for cells before it builds rows.
        if (!config.isOk()) {
          platform::log::warning(kTrafficTag, "self-service form refused: " + config.error());
          return std::nullopt;
        }
        return std::move(config.value());
      },
      std::move(done));
}

Started TrafficOperations::queryDecision(const DecisionPayment& payment, ReplyCallback<FineQuote> done) {
  auto request = MainApiRequest::postForm(kQueryTrans, TrafficIdentityShapes::inquiryIdentifiedTwice());
  request.expiryOnSender();
  // The business code is the one the city's form gave as its subbusid, not the fixed one used for
  // the orders made in the app.
  request.busid(kInquiryBusid).field("subbusid", payment.subbusid).field("billno", payment.decisionNumber);
  // A form with the decision number alone has no plate, type, date or amount. Those without a
  // value are left out of the request, not sent empty.
  if (payment.plate) request.field("carno", plateWithoutProvince(*payment.plate));
  if (payment.plateType) request.field("pztype", *payment.plateType);
  if (payment.date) request.field("jfdate", *payment.date);
  if (payment.amount) request.field("amount", *payment.amount);
  request.timeout(kInquiryTimeout).keepAlive(false).spinner();
  return typedRecord(request, trafficmodel::quote, std::move(done));
}

// Must be given the same payment that queryDecision was given, so that the number, plate and date
// agree with the serial. The amount chosen by the user is not repeated: what is committed is the
// quote's price less its fee.
MainApiRequest TrafficOperations::decisionCommit(const DecisionPayment& payment, const FineQuote& quote) {
  auto request = MainApiRequest::postForm(kCommitTransaction, TrafficIdentityShapes::openCommit());
  request.openAddress()
      .busid(kNewBillCommit)
      .field("srcsid", quote.sid)
      .field("billno", payment.decisionNumber)
      .field("amount", PayMoney::yuanFromFen(quote.commitFen(), 6))
      .field("subbusid", payment.subbusid);
  if (payment.date) request.field("jfdate", *payment.date);
  // Shortened in the same way as in the inquiry, so both name the same plate.
  if (payment.plate) request.field("carno", plateWithoutProvince(*payment.plate));
  if (payment.plateType) request.field("pztype", *payment.plateType);
  request.timeout(kLongTimeout).keepAlive(false);
  return request;
}

// --- cars ---

Started TrafficOperations::getViolationsRulesForPro(ReplyCallback<std::vector<TrafficProvince>> done) {
  return listCall("getViolationsRulesForPro", std::nullopt, [&](MainApiRequest& r) {
    return typedList(r, trafficmodel::provinces, std::move(done));
  });
}

Started TrafficOperations::getCarType(ReplyCallback<std::vector<PlateType>> done) {
  return listCall("getCarType", std::nullopt, [&](MainApiRequest& r) {
    return typedList(r, trafficmodel::plateTypes, std::move(done));
  });
}

Started TrafficOperations::getMyCarInfo(ReplyCallback<std::vector<TrafficCar>> done) {
  // The plate is the key of a car: the update and the delete name the car by it, and no id is
  // read.
  return typedList(MainApiRequest::get(loginPath("getMyCarInfo"), IdentityShape::tokenQuery())
                         .expiryOnSender()
                         .spinner(),
                     trafficmodel::cars, std::move(done));
}

Started TrafficOperations::insertCarsInfo(const TrafficCar& car, ReplyCallback<Done> done) {
  auto request = MainApiRequest::postForm(loginPath("insertCarsInfo"), TrafficIdentityShapes::loginPathForm());
  request.expiryOnSender();
  request.field("plateNo", car.plateNo);
  addCarRecord(request, car);
  return request.spinner().call<Done>(readDone, std::move(done));
}

Started TrafficOperations::updateCarsInfo(const std::string& oldPlate, const TrafficCar& car, ReplyCallback<Done> done) {
  auto request = MainApiRequest::putForm(loginPath("updateCarsInfo"), TrafficIdentityShapes::loginPathForm());
  request.expiryOnSender();
  // The car is found by its old plate and gets the new one. When only other fields change, the
  // caller passes the same plate in both places.
  request.field("plateNo", oldPlate).field("newPlateNo", car.plateNo);
  addCarRecord(request, car);
  return request.spinner().call<Done>(readDone, std::move(done));
}

Started TrafficOperations::deleteCarsInfo(const std::string& oldPlate, ReplyCallback<Done> done) {
  return MainApiRequest::deleteForm(loginPath("deleteCarsInfo"), IdentityShape::tokenQuery())
      .expiryOnSender()
      .query("plateNo", oldPlate)
      .spinner()
      .call<Done>(readDone, std::move(done));
}

// --- fine orders ---

Started TrafficOperations::getMyJFOrderInfo(ReplyCallback<std::vector<FineOrderSummary>> done) {
  // A user without orders may be answered with no list at all, told as the request layer tells a
  // success without data.
  return MainApiRequest::get(loginPath("getMyJFOrderInfo"), IdentityShape::tokenFirstInAddress())
      .expiryOnSender()
      .timeout(kServiceTimeout)
      .spinner()
      .call<std::vector<FineOrderSummary>>(readOrders, std::move(done));
}

Started TrafficOperations::getOrderListInfo(const std::string& orderId, ReplyCallback<FineOrderDetail> done) {
  // The detail may come without amountFen when its amount is not whole fen. Neither queryOrder nor
  // orderCommit looks at that, so the caller must check it before it offers the payment.
  return typedRecord(MainApiRequest::get("getOrderListInfo", IdentityShape::plainAfterFields())
                         .expiryOnSender()
                         .query("orderId", orderId)
                         .timeout(kDetailTimeout)
                         .spinner(),
                     trafficmodel::orderDetail, std::move(done));
}

Started TrafficOperations::queryOrder(const FineOrderDetail& order, ReplyCallback<FineOrderQuote> done) {
  // The plate is taken from the first violation below, and front() on an empty list is undefined.
  // The inquiry is therefore refused before anything is sent.
  if (order.violations.empty()) {
    refuseUnsent(done, "an order without violations");
    return nullptr;
  }
  return typedRecord(MainApiRequest::postForm(kQueryTrans, TrafficIdentityShapes::inquiryIdentifiedTwice())
                         .expiryOnSender()
                         .busid(kInquiryBusid)
                         .field("subbusid", kBusiness)
                         .field("billno", order.violateOrderID)
                         .field("carno", order.violations.front().shopSign)
                         .field("jfdate", order.orderTime)
                         .field("amount", order.amount)
                         .timeout(kInquiryTimeout)
                         .keepAlive(false)
                         .spinner(),
                     trafficmodel::orderQuote, std::move(done));
}

// Charges the amount text of the order itself, as the quote of an existing order holds only a
// serial. The city comes separately because the detail has none; the order list's records do. It
// is sent as both product and city.
MainApiRequest TrafficOperations::orderCommit(const FineOrderDetail& order, const FineOrderQuote& quote,
                                              const std::string& cityId) {
  auto request = MainApiRequest::postForm(kCommitTransaction, TrafficIdentityShapes::openCommit());
  request.openAddress()
      .busid(kOrderCommit)
      .field("srcsid", quote.sid)
      .field("billno", order.violateOrderID)
      .field("amount", order.amount)
      .field("subbusid", kBusiness)
      .field("custID", order.custID)
      .field("carno", order.violations.empty() ? std::string() : order.violations.front().shopSign)
      .field("pztype", "1")
      .field("productid", cityId)
      .field("cityid", cityId)
      .timeout(kLongTimeout)
      .keepAlive(false);
  return request;
}

// --- text pages ---

Started TrafficOperations::getBusinessDescription(ReplyCallback<std::optional<std::string>> done) {
  // The result is an optional within the reply, so a successful call can still bring no text and
  // the caller must test for it.
  return MainApiRequest::get("getBusiDesc", IdentityShape::plainAfterFields())
      .expiryOnSender()
      .query("busId", kBusiness)
      .timeout(kInquiryTimeout)
      .spinner()
      .call<std::optional<std::string>>(BusiDescOperations::readBusiDesc, std::move(done));
}

Started TrafficOperations::getOrderRules(ReplyCallback<std::optional<std::string>> done) {
  // The same server method and reader as the business description, with another "busId". It has no
  // spinner and no timeout of its own, so nothing shows that it is loading.
  return MainApiRequest::get("getBusiDesc", Identity::Plain)
      .expiryOnSender()
      .query("busId", kRulesBusiness)
      .call<std::optional<std::string>>(BusiDescOperations::readBusiDesc, std::move(done));
}

// Registers the read functions used by the calls above, each under its own name, without
// typedCall's test of the data's type. The self-service cities and form are not among them, as
// they are read from the whole body and not from a ServerReply's data. A new record reader needs
// its own line here.
void TrafficOperations::registerReplyReaders() {
  ReplyReaders::add<std::vector<TrafficCity>>("traffic.cities", dataAs(trafficmodel::cities));
  ReplyReaders::add<ViolationRules>("traffic.rules", dataAs(trafficmodel::rules));
  ReplyReaders::add<std::vector<VoitureType>>("traffic.voitureTypes", dataAs(trafficmodel::voitureTypes));
  ReplyReaders::add<std::vector<PlateType>>("traffic.plateTypes", dataAs(trafficmodel::plateTypes));
  ReplyReaders::add<std::vector<TrafficProvince>>("traffic.provinces", dataAs(trafficmodel::provinces));
  ReplyReaders::add<std::vector<TrafficCar>>("traffic.cars", dataAs(trafficmodel::cars));
  ReplyReaders::add<std::vector<Violation>>("traffic.violations", dataAs(trafficmodel::violations));
  ReplyReaders::add<ViolationFees>("traffic.fees", dataAs(trafficmodel::fees));
  ReplyReaders::add<SavedFineBill>("traffic.savedBill", dataAs(trafficmodel::savedBill));
  ReplyReaders::add<FineQuote>("traffic.quote", dataAs(trafficmodel::quote));
  ReplyReaders::add<FineOrderQuote>("traffic.orderQuote", dataAs(trafficmodel::orderQuote));
  ReplyReaders::add<std::vector<MailAddress>>("traffic.addresses", dataAs(trafficmodel::addresses));
  // Given without dataAs because readOrders already takes the whole reply.
  ReplyReaders::add<std::vector<FineOrderSummary>>("traffic.orders", readOrders);
  ReplyReaders::add<FineOrderDetail>("traffic.orderDetail", dataAs(trafficmodel::orderDetail));
}

}  // namespace nvx
