/*
 * Runs the traffic fine operations against the fixture's test server and checks both directions:
 * what each request carries, and what record or failure each reply becomes. The fixture class
 * builds one car, one payable violation and one priced order, and the expected texts and field
 * lists below are derived from these. Table-driven tests start an operation, wait for its reply
 * and then read the request back from the server. Commits are built but not sent, so they are
 * checked on the built request. The last two tests leave the network out and feed JSON straight to
 * the money and form readers.
 */
#include "traffic/TrafficOperations.h"

#include "traffic/testing/TrafficTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using standin::MainApiStandin;
using Ops = TrafficOperations;
using Scripted = MainApiStandin::Scripted;

// The sample data and the expected field lists depend on each other: one violation gives fields
// with index [0], one priced line matches that violation, and the fees give the amounts 215 and
// 200. A change to one helper has to be carried into the tables that compare with it.
class TrafficOperationsTest : public testing::TrafficTestFixture {
 protected:
  // Carries an engine number and leaves the frame number empty, as a query fills one of the two.
  // The violations row therefore expects "voitureNo=" with nothing after it, followed by
  // "engineNo=123456".
  static Ops::QueriedCar car() { return {"粤A12345", "1", "123456", ""}; }
  // The last value comes back as "pid=19" twice in the violations address, and the two names as
  // the escaped "cityName" and "province". Changing them here means changing that expected query
  // too.
  static ViolationRules cityRules() { return {6, 0, "广州", "广东", "19"}; }
  // Exactly one violation, with "dealID" 1, which is what makes it payable. A second one would add
  // fields with index [1] that neither the pricing list nor saveFields() expects, and would need a
  // second priced line in order().
  static std::vector<Violation> payable() {
    Violation first;
    first.tempID = "T2";
    first.cityAreaID = "4401060";
    first.cityID = "440100";
    first.regulationID = "RT2";
    first.violationTime = "2026-11-02 08:30:00";
    first.dealID = "1";
    return {first};
  }
  static Ops::FineOrder order(bool mailed) {
    // Amounts are in fen: a total of 21500 with 1500 of postage in it. Mailed, the order asks 215
    // yuan; not mailed, 21500 - 1500 = 20000, so 200 yuan. The single priced line pairs with the
    // single violation; with fewer lines than violations the save would be refused unsent.
    Ops::FineOrder o{"440100", car(), payable(), {21500, 1500, {{"违反禁止标线指示", "100", "0", "0", "0"}}}, std::nullopt};
    if (mailed) o.mailTo = MailAddress{"9", "张三", "13900000000", "020", "广州", "天河路1号", "510000", "", "1"};
    return o;
  }
  // The form fields a request carried, without those the request hook adds.
  static std::vector<std::string> ownFieldNames(const standin::TrafficState::Call& call) {
    // Keeps the order of sending, so comparing the result with a list checks the order as well as
    // the names. A field sent twice would show up twice.
    std::vector<std::string> names;
    for (const auto& [name, value] : call.fields) {
      if (name != "ver" && name != "custlev" && name != "mac") names.push_back(name);
    }
    return names;
  }
  // Starts with "&" because it is appended to a query that already holds pairs; each GET and
  // DELETE row of the call table has at least the identity there.
  static std::string hookQuery() { return "&ver=28&custlev=1"; }
  // An operation's reply, waited for, as a success or its failure.
  template <class T>
  Reply<Done> judged(const std::function<void(ReplyCallback<T>)>& operation) {
    // Drops the record and keeps the verdict, so that operations with different reply types fit in
    // one table. If no reply came, the result is a not-sent failure: a check for an unknown
    // outcome then fails plainly instead of reading an empty optional.
    auto r = run<T>(operation);
    if (!r->reply) return Reply<Done>::notSent("no reply");
    return r->reply->isOk() ? Reply<Done>::ok({}) : r->reply->template failureAs<Done>();
  }
  // The order save's fields of one violation, in order, without the hook's.
  static std::vector<std::string> saveFields() {
    // The order's own 22 fields come first, with "amount" last among them, and the violation's 17
    // follow. The list is the same with and without the mail, because the mail fields are sent
    // empty rather than left out.
    std::vector<std::string> names = {"uid", "vercode", "userToken", "cityid", "isNeedPenaltyReceipts",
                                      "isNeedMailInvoice", "mailTypeID", "custName", "gender", "mobilePhone",
                                      "email", "password", "partnercustno", "linkMan", "telePhone", "cityName",
                                      "streetAddress", "postalCode", "invoiceTitle", "termid", "debug", "amount"};
    // Not the same set as the pricing call's: here the prefix is "violationsDetailInfos", and the
    // road, the regulation's name and the four price fields are sent, while "ViolationSN" and
    // "IsOnSiteSingle" are not. The names are compared letter by letter, "ErrrorMsg" included.
    for (const char* name : {"TempID", "CityAreaID", "CityID", "RegulationID", "SignID", "FromOrderID",
                             "ViolationRoad", "ViolationDateTime", "RegulationName", "FineAmount", "MlateFee",
                             "PayCharge", "Charge", "voiture.ShopSign", "voiture.VoitureType", "voiture.EngineNo",
                             "voiture.ErrrorMsg"}) {
      names.push_back(std::string("violationsDetailInfos[0].") + name);
    }
    return names;
  }
};

// Every call of the fines as the server receives it: method, address, field order and time-out.
TEST_F(TrafficOperationsTest, EachCallHasItsMethodAddressFieldOrderAndTimeout) {
  // A failed ASSERT inside a helper returns from that helper alone. The wrapper ends this test as
  // well, so the rows are not run without a signed-in user, which would bury the cause under many
  // failures.
  ASSERT_NO_FATAL_FAILURE(signInReader());
  const std::string login(kLogin);
  const std::string id = identity();
  const std::string token = "userToken=token-1";
  const std::vector<std::string> detailFields = {
      "violationsDetails[0].TempID",          "violationsDetails[0].CityAreaID",
      "violationsDetails[0].CityID",          "violationsDetails[0].RegulationID",
      "violationsDetails[0].ViolationSN",     "violationsDetails[0].SignID",
      "violationsDetails[0].FromOrderID",     "violationsDetails[0].IsOnSiteSingle",
      "violationsDetails[0].ViolationDateTime", "violationsDetails[0].voiture.ShopSign",
      "violationsDetails[0].voiture.VoitureType", "violationsDetails[0].voiture.EngineNo",
      "violationsDetails[0].voiture.ErrrorMsg"};
  // Seven fields of the request itself; the thirteen of the violation are appended next, which
  // gives the twenty that row 5 expects in this order.
  std::vector<std::string> pricing = {"uid", "vercode", "mobile", "userToken", "isNeedPenaltyReceipts",
                                      "isNeedMailInvoice", "mailTypeID"};
  pricing.insert(pricing.end(), detailFields.begin(), detailFields.end());
  const std::vector<std::string> carForm = {"userToken", "plateNo", "chejiaNo", "engineType",
                                            "ownerName", "plateType", "voitureType"};
  const std::vector<std::string> addressForm = {"userToken", "receiver", "mobile", "cityCode", "cityName",
                                                "mailAddress", "zipCode", "billTitle"};
  // Takes the names by value, so the shared address form stays as it is for the next row. Adding
  // an address appends "isDefault" alone; changing one appends "emailId" before it.
  auto withTail = [](std::vector<std::string> names, std::initializer_list<const char*> tail) {
    names.insert(names.end(), tail.begin(), tail.end());
    return names;
  };
  const TrafficCar newCar{"粤B54321", "2", "", "1", "", "ENGINE1", "FRAME1", "张三"};
  const MailAddress address{"", "张三", "13900000000", "020", "广州", "天河路1号", "510000", "", "1"};

  // One call and what the server must have received for it. The numbers in the names are labels
  // and not a sequence: 8, 17 and 27 are commits and stand in the second table, and car 21 is
  // added before list 20 is read.
  struct Row {
    const char* name;
    // Run when the row's turn comes, not when the table is built. Row 7 relies on this: it reads
    // the saved bill, which row 6 fills in only once its reply has arrived.
    std::function<Ops::Started(const std::function<void(bool ok)>& replied)> start;
    const char* httpMethod;
    std::string path;
    // For a GET or DELETE the hook's pairs are appended before comparing. For a POST or PUT this
    // is the whole query, because the hook's values travel in the form there; it is empty for rows
    // 5, 6 and 7.
    std::string query;  // before the request hook's own pairs
    std::vector<std::string> fields;
    int timeoutSeconds;
    // Rows 5, 6, 16 and 26 turn this off. Row 7 also posts to "queryTrans.json" but keeps its
    // connection, so the setting belongs to the operation and not to the address.
    bool keepAlive = true;
  };
  // Each operation's callback only says that its reply came, and whether it was a success.
  auto once = [](auto tag, const std::function<void(bool ok)>& replied) {
    using T = decltype(tag);
    // The tag is there for its type alone; its value is not used. The callback holds its own copy
    // of "replied", so it does not depend on the reference it was given when the reply arrives
    // later.
    return ReplyCallback<T>([replied](Reply<T> reply) { replied(reply.isOk()); });
  };
  // The saved bill of row 6, which row 7 inquires.
  auto bill = std::make_shared<SavedFineBill>();
  // Shared by row 6, which saves it, row 7, which inquires its bill, and commit 8, so that all
  // three speak of the same mailed order.
  const Ops::FineOrder mailedOrder = order(true);
  // An existing order as its detail would give it. It needs at least one violation, since an order
  // without any is refused before sending, and its amount is a text because the commit passes it
  // on as written.
  FineOrderDetail unpaid;
  unpaid.violateOrderID = "JFU1";
  unpaid.orderTime = "20261201";
  unpaid.amount = "215";
  unpaid.violations = {{"粤A12345", "广东", "广州", "天河区", "违反禁止标线指示", "200", "15", "未处理", "3"}};
  // The rows run from top to bottom against one server, and some build on earlier ones: 6 saves
  // the bill that 7 inquires, 21 adds the car that 22 renames and 23 deletes, and 12 and 13 work
  // on address "1". The place of the identity is part of the check: rows 24, 25 and 28 put their
  // own pair before it, row 29 after it. Rows 14 and 15 begin their path with "/", which gives
  // "/iphone//getCityList/...".
  const Row rows[] = {
      {"1 query cities", [&](auto& r) { return Ops::getViolationsServiceCity(once(std::vector<TrafficCity>{}, r)); },
       "GET", "getViolationsServiceCity.json", id, {}, 60},
      {"2 rules", [&](auto& r) { return Ops::getViolationsRules("440100", once(ViolationRules{}, r)); }, "GET",
       "getViolationsRules/440100.json", id, {}, 30},
      {"3 vehicle types", [&](auto& r) { return Ops::getViolationsVoitureType(once(std::vector<VoitureType>{}, r)); },
       "GET", "getViolationsVoitureType.json", id, {}, 30},
      {"4 violations", [&](auto& r) { return Ops::getViolationsInfo(car(), cityRules(), once(std::vector<Violation>{}, r)); },
       "GET", "getViolationsInfo/" + login + ".json",
       id + "&shopSign=%E7%B2%A4A12345&voitureNo=&engineNo=123456&carType=1&province=%E5%B9%BF%E4%B8%9C"
            "&cityName=%E5%B9%BF%E5%B7%9E&pid=19&channel=%20&" + token + "&pid=19",
       {}, 60},
      {"5 pricing", [&](auto& r) { return Ops::getOrderDetail(car(), payable(), once(ViolationFees{}, r)); }, "POST",
       "getOrderDetail.json", "", pricing, 60, false},
      {"6 order saved",
       [&](auto& r) {
         // Stores the bill on success and then reports like the other rows. Both the reporter and
         // the shared pointer are copied into the callback, as it runs after this function has
         // returned.
         return Ops::violationsOrderSave(mailedOrder, [r, bill](Reply<SavedFineBill> reply) {
           if (reply.isOk()) *bill = reply.data();
           r(reply.isOk());
         });
       },
       "POST", "violationsOrderSave.json", "", saveFields(), 60, false},
      {"7 saved bill inquired", [&](auto& r) { return Ops::queryNewBill(mailedOrder, *bill, once(FineQuote{}, r)); },
       "POST", "queryTrans.json", "",
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "subbusid", "billno", "amount", "productid",
        "custid", "carno", "pztype"},
       60},
      {"9 addresses", [&](auto& r) { return Ops::getNotifyEmail(once(std::vector<MailAddress>{}, r)); }, "GET",
       "getNotifyEmail/" + login + ".json", id + "&" + token, {}, 30},
      {"10 address cities", [&](auto& r) { return Ops::getViolationsCity(once(std::vector<TrafficCity>{}, r)); }, "GET",
       "getViolationsCity.json", id, {}, 60},
      {"11 address added", [&](auto& r) { return Ops::addNotifyEmail(address, once(Done{}, r)); }, "POST",
       "addNotifyEmail/" + login + ".json", id, withTail(addressForm, {"isDefault"}), 30},
      {"12 address changed",
       [&](auto& r) {
         // The sample address has no id, as it is new when row 11 sends it. A change has to name
         // the address it means, so the copy gets id "1", which is sent as "emailId" and which row
         // 13 then deletes.
         MailAddress changed = address;
         changed.id = "1";
         return Ops::updateNotifyEmail(changed, once(Done{}, r));
       },
       "PUT", "updateNotifyEmail/" + login + ".json", id, withTail(addressForm, {"emailId", "isDefault"}), 30},
      {"13 address deleted", [&](auto& r) { return Ops::deleteNotifyEmail("1", once(Done{}, r)); }, "DELETE",
       "deleteNotifyEmail/" + login + ".json", id + "&" + token + "&emailId=1", {}, 30},
      {"14 self-service cities", [&](auto& r) { return Ops::getServiceCities(once(std::vector<FineServiceCity>{}, r)); },
       "GET", "/getCityList/jiaofa.json", id + "&platType=2&debug=1", {}, 30},
      {"15 self-service form", [&](auto& r) { return Ops::getServiceConfig("330100", once(FineServiceConfig{}, r)); },
       "GET", "/getBizConfig/jiaofa/330100.json", id + "&platType=2&debug=1", {}, 30},
      {"16 decision inquiry",
       [&](auto& r) {
         // All four optional parts are given, so "carno", "pztype", "jfdate" and "amount" are all
         // expected in the form. The commits further down also cover a payment where they are
         // absent.
         return Ops::queryDecision({"JF3301", "440100000000000001", "粤A12345", "2", "20261201", "200"},
                                   once(FineQuote{}, r));
       },
       "POST", "queryTrans.json", id,
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "subbusid", "billno", "carno", "pztype", "jfdate",
        "amount"},
       20, false},
      {"18 provinces", [&](auto& r) { return Ops::getViolationsRulesForPro(once(std::vector<TrafficProvince>{}, r)); },
       "GET", "getViolationsRulesForPro.json", id, {}, 30},
      {"19 plate types", [&](auto& r) { return Ops::getCarType(once(std::vector<PlateType>{}, r)); }, "GET",
       "getCarType.json", id, {}, 30},
      {"21 car added", [&](auto& r) { return Ops::insertCarsInfo(newCar, once(Done{}, r)); }, "POST",
       "insertCarsInfo/" + login + ".json", id, carForm, 30},
      {"20 cars", [&](auto& r) { return Ops::getMyCarInfo(once(std::vector<TrafficCar>{}, r)); }, "GET",
       "getMyCarInfo/" + login + ".json", id + "&" + token, {}, 30},
      {"22 car changed",
       [&](auto& r) {
         // The old plate goes out as "plateNo" and the edited one as "newPlateNo". From then on
         // the server knows the car by the new plate, which is why row 23 deletes 粤B99999 and not
         // 粤B54321.
         TrafficCar changed = newCar;
         changed.plateNo = "粤B99999";
         return Ops::updateCarsInfo("粤B54321", changed, once(Done{}, r));
       },
       "PUT", "updateCarsInfo/" + login + ".json", id,
       {"userToken", "plateNo", "newPlateNo", "chejiaNo", "engineType", "ownerName", "plateType", "voitureType"}, 30},
      {"23 car deleted", [&](auto& r) { return Ops::deleteCarsInfo("粤B99999", once(Done{}, r)); }, "DELETE",
       "deleteCarsInfo/" + login + ".json", id + "&" + token + "&plateNo=%E7%B2%A4B99999", {}, 30},
      {"24 orders", [&](auto& r) { return Ops::getMyJFOrderInfo(once(std::vector<FineOrderSummary>{}, r)); }, "GET",
       "getMyJFOrderInfo/" + login + ".json", token + "&" + id, {}, 30},
      {"25 order detail", [&](auto& r) { return Ops::getOrderListInfo("JFU1", once(FineOrderDetail{}, r)); }, "GET",
       "getOrderListInfo.json", "orderId=JFU1&" + id, {}, 10},
      {"26 order inquired", [&](auto& r) { return Ops::queryOrder(unpaid, once(FineOrderQuote{}, r)); }, "POST",
       "queryTrans.json", id,
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "subbusid", "billno", "carno", "jfdate", "amount"},
       20, false},
      {"28 description", [&](auto& r) { return Ops::getBusinessDescription(once(std::optional<std::string>{}, r)); },
       "GET", "getBusiDesc.json", "busId=172&" + id, {}, 20},
      {"29 order rules", [&](auto& r) { return Ops::getOrderRules(once(std::optional<std::string>{}, r)); }, "GET",
       "getBusiDesc.json", id + "&busId=J172", {}, 30},
  };
  // Each row is carried through to its reply before the next one starts. That keeps the server's
  // last request the one of the current row and lets later rows use what earlier ones stored.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int replies = 0;
    bool ok = false;
    Ops::Started started = row.start([&](bool success) {
      ++replies;
      ok = success;
    });
    // An operation that refuses its input returns no request. Stopping here keeps the next two
    // lines from reading through an empty pointer.
    ASSERT_TRUE(started);
    EXPECT_EQ(started->timeout(), std::chrono::seconds(row.timeoutSeconds));
    EXPECT_EQ(started->persistentConnection(), row.keepAlive);
    ASSERT_TRUE(await([&] { return replies > 0; })) << callLog();
    // Lets things run on after the first reply, so that a second call of the callback would raise
    // the count to 2 and fail the next check. Without it, a double reply could slip by unseen.
    settle(1);
    EXPECT_EQ(replies, 1);
    EXPECT_TRUE(ok) << callLog();
    const auto sent = server->http().lastRequest();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, row.httpMethod);
    EXPECT_EQ(sent->path, "/iphone/" + row.path);
    const bool viaQuery = std::string(row.httpMethod) == "GET" || std::string(row.httpMethod) == "DELETE";
    EXPECT_EQ(sent->query, row.query + (viaQuery ? hookQuery() : ""));
    // The request hook adds its own fields, and moves the amount of a signed request to the end in
    // its signed form.
    const bool signedRequest = sent->formValue("mac").has_value();
    // Applied to the sent names and to the expected ones alike. In a signed request "amount" is no
    // longer at the place where the form put it, so it is left out of the order check on both
    // sides and its presence is checked separately below.
    auto own = [&](const std::string& name) {
      return name != "ver" && name != "custlev" && name != "mac" && !(signedRequest && name == "amount");
    };
    std::vector<std::string> names;
    std::vector<std::string> expected;
    for (const auto& [name, value] : sent->formFields) {
      if (own(name)) names.push_back(name);
    }
    std::copy_if(row.fields.begin(), row.fields.end(), std::back_inserter(expected), own);
    EXPECT_EQ(names, expected);
    // Makes up for the field dropped from the comparison above: a signed request that lost its
    // amount, or one that gained an amount its row does not list, fails here.
    const bool amountExpected = std::find(row.fields.begin(), row.fields.end(), "amount") != row.fields.end();
    EXPECT_EQ(sent->formValue("amount").has_value(), amountExpected);
  }

  // The commits are prepared for the pay screen, not sent: the new bill's on the plain address,
  // the decision number's and the existing order's on the open one, identity after the business
  // and the user.
  const FineQuote quote{"Q1", 20000, 500};
  // The plate is given whole, province character included. The commit is expected to send
  // "A12345", without that first character.
  const Ops::DecisionPayment withPlate{"JF3301", "440100000000000001", "粤A12345", "2", "20261201", "200"};
  const Ops::DecisionPayment numberOnly{"JF4401", "440100000000000001", std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt};
  // The nine fields that the open commits share, in order, ending with the amount. The new bill's
  // commit differs: it starts with "uid" and "vercode" and puts "subbusid" before "srcsid", so it
  // lists its fields in full.
  const std::vector<std::string> identityFirst = {"busid", "termid", "mobile", "userToken", "uid", "vercode", "srcsid",
                                                  "billno", "amount"};
  auto openTail = [&](std::initializer_list<const char*> tail) {
    std::vector<std::string> names = identityFirst;
    names.insert(names.end(), tail.begin(), tail.end());
    return names;
  };
  // The quote of 20000 fen less its fee of 500 gives 19500, written as "195.000000" with six
  // decimals. The existing order ignores that: its quote holds the serial alone, and its own "215"
  // is sent unchanged. It also sends the plate whole, as the new bill does, while a decision
  // payment cuts the first character. In the four-byte character's row the literal is split after
  // "\x80" because the "A" that follows is a hex digit and would be taken into the escape.
  const struct {
    const char* name;
    MainApiRequest commit;
    std::string query;
    std::vector<std::string> fields;
    std::map<std::string, std::string> values;
  } commits[] = {
      {"8 new bill", Ops::newBillCommit(mailedOrder, *bill, quote), "",
       {"uid", "vercode", "busid", "termid", "mobile", "userToken", "subbusid", "srcsid", "billno", "amount", "custid",
        "carno", "pztype", "productid", "cityid"},
       {{"busid", "M80003"}, {"amount", "195.000000"}, {"subbusid", "172"}, {"carno", "粤A12345"}}},
      {"17 decision with a plate", Ops::decisionCommit(withPlate, quote), "?",
       openTail({"subbusid", "jfdate", "carno", "pztype"}),
       {{"busid", "M80003"}, {"amount", "195.000000"}, {"carno", "A12345"}, {"subbusid", "JF3301"}}},
      {"17 decision number alone", Ops::decisionCommit(numberOnly, quote), "?", openTail({"subbusid"}),
       {{"amount", "195.000000"}}},
      // A province character outside the basic plane goes whole, not half of it.
      {"17 decision with a plate outside the basic plane",
       Ops::decisionCommit({"JF3301", "440100000000000001", "\xF0\xA0\x80\x80" "A12345", "2", std::nullopt, std::nullopt},
                           quote),
       "?", openTail({"subbusid", "carno", "pztype"}), {{"carno", "A12345"}}},
      {"27 existing order", Ops::orderCommit(unpaid, FineOrderQuote{quote.sid}, "440100"), "?",
       openTail({"subbusid", "custID", "carno", "pztype", "productid", "cityid"}),
       {{"busid", "M80004"}, {"amount", "215"}, {"carno", "粤A12345"}, {"pztype", "1"}, {"cityid", "440100"}}},
  };
  // Compared again after the loop. Creating and building the commits must leave this count as it
  // is, which proves that nothing went out.
  const size_t sentBefore = server->http().requests().size();
  for (const auto& c : commits) {
    SCOPED_TRACE(c.name);
    // The open form ends in a bare "?" with no pairs after it, so the full address is compared,
    // not just its path.
    EXPECT_EQ(c.commit.url(), server->apiBaseAddress() + "commitTransaction.json" + c.query);
    const auto built = c.commit.build();
    EXPECT_EQ(built->timeout(), std::chrono::seconds(60));
    EXPECT_FALSE(built->persistentConnection());
    // The list keeps the order of the fields, which the map would lose; the map serves the lookup
    // of single values.
    std::vector<std::string> names;
    std::map<std::string, std::string> values;
    for (const auto& f : built->postFields()) {
      names.push_back(f.key);
      values[f.key] = f.value;
    }
    EXPECT_EQ(names, c.fields);
    // A missing field is read as an empty text by the map's index operator. As no expected value
    // is empty, an absent field fails the check as a wrong one does.
    for (const auto& [key, value] : c.values) EXPECT_EQ(values[key], value) << key;
  }
  EXPECT_EQ(server->http().requests().size(), sentBefore);
}

// The order's own calls in the order a user makes them: the save (both runs), the inquiry of the
// saved bill, the prepared commits.
TEST_F(TrafficOperationsTest, AnOrderIsSavedWithOrWithoutTheMailAndItsBillQuoted) {
  ASSERT_NO_FATAL_FAILURE(signInReader());
  std::optional<SavedFineBill> mailedBill;
  // The unmailed run comes first and the mailed one second; the bill of the second is kept for the
  // inquiry after the loop.
  for (bool mailed : {false, true}) {
    SCOPED_TRACE(mailed ? "mailed" : "not mailed");
    const Ops::FineOrder fineOrder = order(mailed);
    auto saved = run<SavedFineBill>([&](auto done) { Ops::violationsOrderSave(fineOrder, std::move(done)); });
    ASSERT_TRUE(saved->reply && saved->reply->isOk()) << saved->reply->text();
    if (mailed) mailedBill = saved->reply->data();
    // Both runs save to the same method, so the last recorded call is the one this run made.
    const auto save = traffic().callsTo("violationsOrderSave").back();
    EXPECT_EQ(ownFieldNames(save), saveFields());
    // Returns a marker for a field that was not sent, so that it differs from one sent empty. The
    // unmailed run needs this: "linkMan" and "postalCode" must be present with no text.
    auto value = [&](std::string_view key) {
      for (const auto& [name, v] : save.fields) {
        if (name == key) return v;
      }
      return std::string("<absent>");
    };
    // The hook's version in place of the form's; the postage charged only with the mail.
    EXPECT_EQ(value("ver"), "28");
    // The total of 21500 fen holds 1500 of postage. With the mail 215 is sent; without it 21500 -
    // 1500 = 20000, sent as 200 with no decimals.
    EXPECT_EQ(value("amount"), mailed ? "215" : "200");
    EXPECT_EQ(value("isNeedMailInvoice"), mailed ? "1" : "0");
    EXPECT_EQ(value("mailTypeID"), mailed ? "2" : "0");
    EXPECT_EQ(value("linkMan"), mailed ? "张三" : "");
    EXPECT_EQ(value("postalCode"), mailed ? "510000" : "");
    EXPECT_EQ(value("custName"), "诺维萨");
    EXPECT_EQ(value("mobilePhone"), std::string(kLogin));
    EXPECT_EQ(value("termid"), std::string(kBoxKsn));
  }
  // The mailed bill of 215 yuan: price 21550 with a fee of 50, so 215.000000 is committed.
  ASSERT_TRUE(mailedBill);
  // Takes the bill of the mailed run together with an order that is mailed as well. The unmailed
  // bill was saved for 200 yuan and would not give the price checked below.
  auto quoted = run<FineQuote>([&](auto done) { Ops::queryNewBill(order(true), *mailedBill, std::move(done)); });
  ASSERT_TRUE(quoted->reply->isOk()) << quoted->reply->text();
  EXPECT_EQ(quoted->reply->data().priceFen, 21550);
  EXPECT_EQ(quoted->reply->data().feeFen, 50);
  std::string amount;
  const auto commit = Ops::newBillCommit(order(true), *mailedBill, quoted->reply->data()).build();
  for (const auto& f : commit->postFields()) {
    if (f.key == "amount") amount = f.value;
  }
  EXPECT_EQ(amount, "215.000000");
}

// With the mail the order asks the total the server priced, as the server wrote it; without, the
// total less the postage, to the fen (never rounded to whole yuan).
TEST_F(TrafficOperationsTest, AMailedOrderAsksTheServersTotalAsItWroteIt) {
  ASSERT_NO_FATAL_FAILURE(signInReader());
  // Mailed rows expect the total's own spelling, so "215.00" keeps its decimals and the number
  // 215.5 becomes "215.5". Unmailed rows are calculated: 21550 - 1500 = 20050 fen, written
  // "200.50", whereas 20000 is written "200".
  const struct {
    Json total;
    bool mailed;
    const char* sent;
  } cases[] = {
      {"215.00", true, "215.00"}, {"215", true, "215"},   {Json(215.5), true, "215.5"},
      {"215.00", false, "200"},   {"215.50", false, "200.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total.dump() + (c.mailed ? " mailed" : " not mailed"));
    const Json line = Json::object({{"regulationName", "违反禁止标线指示"}, {"fineAmount", "100"}, {"mlateFee", "0"},
                                    {"payCharge", "0"}, {"charge", "0"}});
    // The priced lines lie two levels deep, in "orderDetail" inside "orderDetail". One line is
    // enough here, as the order has one violation.
    const Json priced = Json::object({{"totalAmount", c.total}, {"postage", "15"},
                                      {"orderDetail", Json::object({{"orderDetail", Json::array({line})}})}});
    const auto fees = trafficmodel::fees(priced);
    ASSERT_TRUE(fees);
    Ops::FineOrder fineOrder = order(c.mailed);
    // Replaces the fixed fees of order() with the ones just read, so the amount sent can be traced
    // back to the server's own text. The rest of the order stays the same.
    fineOrder.fees = *fees;
    // The reply is not looked at, since this test is about what was sent. The amount is taken from
    // the last recorded save below.
    run<SavedFineBill>([&](auto done) { Ops::violationsOrderSave(fineOrder, std::move(done)); });
    const auto saves = traffic().callsTo("violationsOrderSave");
    ASSERT_FALSE(saves.empty());
    std::string amount = "<absent>";
    for (const auto& [name, value] : saves.back().fields) {
      if (name == "amount") amount = value;
    }
    EXPECT_EQ(amount, c.sent);
  }
}

TEST_F(TrafficOperationsTest, RepliesAreReadIntoRecordsAndWritesWithoutDataSucceed) {
  // Violations: payable ones by "dealID" 1 as a number or a text; no decision number reads empty.
  auto found = run<std::vector<Violation>>(
      [&](auto done) { Ops::getViolationsInfo(car(), cityRules(), std::move(done)); });
  ASSERT_TRUE(found->reply->isOk()) << found->reply->text();
  const auto& violations = found->reply->data();
  // The whole list is kept, payable or not, and in the server's order: the checks below pick
  // entries 1 and 2 by position. Sorting or filtering in the reader would break them.
  ASSERT_EQ(violations.size(), 6u);
  std::vector<std::string> payableIds;
  for (const auto& v : violations) {
    if (v.payable()) payableIds.push_back(v.tempID);
  }
  EXPECT_EQ(payableIds, (std::vector<std::string>{"T2", "T3"}));
  EXPECT_EQ(violations[1].violationSN, "");
  EXPECT_EQ(violations[2].violationSN, "440100000000000123");

  // A write answered "0000" without "retData" is a success.
  server->script("insertCarsInfo", Scripted::successWithoutData(), 1);
  TrafficCar newCar;
  newCar.plateNo = "粤B54321";
  auto inserted = run<Done>([&](auto done) { Ops::insertCarsInfo(newCar, std::move(done)); });
  EXPECT_TRUE(inserted->reply->isOk()) << inserted->reply->text();

  // The self-service form arrives without a status; a reply without "retData" is an empty form.
  auto form = run<FineServiceConfig>([&](auto done) { Ops::getServiceConfig("330100", std::move(done)); });
  ASSERT_TRUE(form->reply->isOk()) << form->reply->text();
  EXPECT_EQ(form->reply->data().cells.size(), 4u);
  EXPECT_EQ(form->reply->data().amounts.size(), 4u);
  EXPECT_EQ(form->reply->data().cells[0].maxLength, 18);
  EXPECT_EQ(form->reply->data().provinceId, "11");
  // This body has neither a status nor "retData". It must count as a success with no cells, not as
  // a failure.
  server->script("getBizConfig", Scripted::rawBody(R"({"other":1})"), 1);
  auto empty = run<FineServiceConfig>([&](auto done) { Ops::getServiceConfig("330100", std::move(done)); });
  ASSERT_TRUE(empty->reply->isOk()) << empty->reply->text();
  EXPECT_TRUE(empty->reply->data().cells.empty());
  server->script("getCityList", Scripted::rawBody(R"({"retData":[{"text":"广州","value":"440100"}]})"), 1);
  auto cities = run<std::vector<FineServiceCity>>([&](auto done) { Ops::getServiceCities(std::move(done)); });
  ASSERT_TRUE(cities->reply->isOk()) << cities->reply->text();
  ASSERT_EQ(cities->reply->data().size(), 1u);
  EXPECT_EQ(cities->reply->data()[0].value, "440100");
}

// Lists and records of the wrong kind, money that is not money, and reads past a list are the
// data-error prompt, never a part of a list or a wrong amount; what cannot be sent is not sent.
TEST_F(TrafficOperationsTest, DataOfTheWrongKindIsRefusedWhole) {
  // Looked up by its key instead of written out, so the comparison holds whatever text the app's
  // language gives it.
  const std::string dataError = platform::Strings::localized("Error_Data");
  // In the violation rows the reply has the right outer type and goes wrong deeper down: first an
  // object in place of the list, then a list holding a number. That is what separates the
  // data-error text here from the unknown-error text of the next test, where the outer type itself
  // is wrong.
  const struct {
    const char* name;
    const char* method;
    Json data;
  } cases[] = {
      {"violations not a list", "getViolationsInfo", Json::parse(R"({"violationList":{"regulations":{"a":1}}})")},
      {"a violation not a record", "getViolationsInfo", Json::parse(R"({"violationList":{"regulations":[1]}})")},
      {"a city not a record", "getViolationsServiceCity", Json::parse(R"([1])")},
      {"an order list of texts", "getMyJFOrderInfo", Json::parse(R"(["JF1"])")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->script(c.method, Scripted::success(c.data), 1);
    const std::string method = c.method;
    // The operation is picked by the method's name, and a name that matches neither of the first
    // two runs the order list. A case added for another method needs a branch of its own here, or
    // it would script one call and make another.
    const Reply<Done> reply =
        method == "getViolationsInfo"
            ? judged<std::vector<Violation>>([&](auto done) { Ops::getViolationsInfo(car(), cityRules(), std::move(done)); })
        : method == "getViolationsServiceCity"
            ? judged<std::vector<TrafficCity>>([](auto done) { Ops::getViolationsServiceCity(std::move(done)); })
            : judged<std::vector<FineOrderSummary>>([](auto done) { Ops::getMyJFOrderInfo(std::move(done)); });
    EXPECT_TRUE(reply.isOutcomeUnknown());
    EXPECT_EQ(reply.text(), dataError);
  }

  // Quotes that cannot be charged: a fee not below the price, a negative or huge price.
  for (const char* quote : {R"({"sid":"Q","price":"50","fee":"50"})", R"({"sid":"Q","price":"-100","fee":"0"})",
                            R"({"sid":"Q","price":"99999999999999","fee":"0"})", R"({"sid":"Q","price":"1.5","fee":"0"})",
                            R"({"price":"100","fee":"0"})"}) {
    SCOPED_TRACE(quote);
    // The first quote would leave 50 - 50 = 0 to pay. The price counts fen, so "1.5" is refused as
    // not whole, and the last one has no serial to commit with.
    EXPECT_FALSE(trafficmodel::quote(Json::parse(quote)));
  }
  // An existing order's quote is read for its serial alone: the order's own amount is charged.
  EXPECT_EQ(trafficmodel::orderQuote(Json::parse(R"({"sid":"Q"})"))->sid, "Q");
  // A price that cannot be read does no harm here, because this reader does not look at it. The
  // two checks below show what it does insist on: a record that has a serial.
  EXPECT_EQ(trafficmodel::orderQuote(Json::parse(R"({"sid":"Q","price":"x","fee":"50"})"))->sid, "Q");
  EXPECT_FALSE(trafficmodel::orderQuote(Json::parse(R"({"price":"100","fee":"0"})")));
  EXPECT_FALSE(trafficmodel::orderQuote(Json::parse(R"(["Q"])")));

  // Fewer priced lines than violations, and an order without violations: nothing is sent.
  Ops::FineOrder unpriced = order(false);
  // The totals stay in place and only the lines go, so the refusal comes from the count: no lines
  // for one violation.
  unpriced.fees.lines.clear();
  const size_t before = server->http().requests().size();
  // A refusal shows in two ways: no request is returned, and the callback still gets a reply,
  // marked as not sent. A caller that waits for the reply is thus not left hanging.
  auto saved = run<SavedFineBill>([&](auto done) { EXPECT_FALSE(Ops::violationsOrderSave(unpriced, std::move(done))); });
  EXPECT_TRUE(saved->reply->isNotSent());
  EXPECT_EQ(saved->reply->text(), dataError);
  // Has an id and an amount, so the missing violations are what makes the inquiry refuse it.
  FineOrderDetail noViolations;
  noViolations.violateOrderID = "JFU1";
  noViolations.amount = "215";
  auto quoted = run<FineOrderQuote>([&](auto done) { EXPECT_FALSE(Ops::queryOrder(noViolations, std::move(done))); });
  EXPECT_TRUE(quoted->reply->isNotSent());
  EXPECT_EQ(server->http().requests().size(), before);
}

// Data of another type than the call asks for (a record where a list is asked, a list where a
// record is) is the unknown error, for every list and record of the fines.
TEST_F(TrafficOperationsTest, DataOfAnotherTypeIsAnUnknownError) {
  ASSERT_NO_FATAL_FAILURE(signInReader());
  const Ops::FineOrder unmailed = order(false);
  const SavedFineBill bill{"B1", "215", "C1"};
  FineOrderDetail unpaid;
  unpaid.violateOrderID = "JFU1";
  unpaid.amount = "215";
  // Needed for the inquiry to be sent at all. Without a violation the reply would be "not sent",
  // which is not the unknown outcome expected below.
  unpaid.violations = {{"粤A12345", "广东", "广州", "天河区", "违反禁止标线指示", "200", "15", "未处理", "3"}};
  const Ops::DecisionPayment decision{"JF3301", "440100000000000001", std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt};
  using Judge = std::function<Reply<Done>()>;
  // The flag tells whether the call asks for a list, and so which wrong type it is fed. Three rows
  // share the method "queryTrans" but start different operations. The order list has no row here
  // because it answers a wrong type with the data-error text instead.
  const struct {
    const char* name;
    const char* method;
    bool list;
    Judge call;
  } calls[] = {
      {"query cities", "getViolationsServiceCity", true,
       [&] { return judged<std::vector<TrafficCity>>([](auto done) { Ops::getViolationsServiceCity(std::move(done)); }); }},
      {"address cities", "getViolationsCity", true,
       [&] { return judged<std::vector<TrafficCity>>([](auto done) { Ops::getViolationsCity(std::move(done)); }); }},
      {"rules", "getViolationsRules", false,
       [&] { return judged<ViolationRules>([](auto done) { Ops::getViolationsRules("440100", std::move(done)); }); }},
      {"vehicle types", "getViolationsVoitureType", true,
       [&] { return judged<std::vector<VoitureType>>([](auto done) { Ops::getViolationsVoitureType(std::move(done)); }); }},
      {"violations", "getViolationsInfo", false,
       [&] {
         return judged<std::vector<Violation>>(
             [&](auto done) { Ops::getViolationsInfo(car(), cityRules(), std::move(done)); });
       }},
      {"pricing", "getOrderDetail", false,
       [&] { return judged<ViolationFees>([&](auto done) { Ops::getOrderDetail(car(), payable(), std::move(done)); }); }},
      {"order saved", "violationsOrderSave", false,
       [&] { return judged<SavedFineBill>([&](auto done) { Ops::violationsOrderSave(unmailed, std::move(done)); }); }},
      {"saved bill inquired", "queryTrans", false,
       [&] { return judged<FineQuote>([&](auto done) { Ops::queryNewBill(unmailed, bill, std::move(done)); }); }},
      {"addresses", "getNotifyEmail", true,
       [&] { return judged<std::vector<MailAddress>>([](auto done) { Ops::getNotifyEmail(std::move(done)); }); }},
      {"decision inquiry", "queryTrans", false,
       [&] { return judged<FineQuote>([&](auto done) { Ops::queryDecision(decision, std::move(done)); }); }},
      {"provinces", "getViolationsRulesForPro", true,
       [&] {
         return judged<std::vector<TrafficProvince>>([](auto done) { Ops::getViolationsRulesForPro(std::move(done)); });
       }},
      {"plate types", "getCarType", true,
       [&] { return judged<std::vector<PlateType>>([](auto done) { Ops::getCarType(std::move(done)); }); }},
      {"cars", "getMyCarInfo", true,
       [&] { return judged<std::vector<TrafficCar>>([](auto done) { Ops::getMyCarInfo(std::move(done)); }); }},
      {"order detail", "getOrderListInfo", false,
       [&] { return judged<FineOrderDetail>([](auto done) { Ops::getOrderListInfo("JFU1", std::move(done)); }); }},
      {"order inquired", "queryTrans", false,
       [&] { return judged<FineOrderQuote>([&](auto done) { Ops::queryOrder(unpaid, std::move(done)); }); }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    // Gives each call the opposite of what it asks for: a record to the list calls, a list to the
    // record calls. Both are sent as successful replies, so the failure can come only from the
    // type of the data.
    server->script(c.method, Scripted::success(c.list ? Json::object({{"cityName", "广州"}}) : Json::array({"sid"})), 1);
    const Reply<Done> reply = c.call();
    EXPECT_TRUE(reply.isOutcomeUnknown());
    EXPECT_EQ(reply.text(), platform::Strings::localized("Error_Unknown"));
  }
}

TEST_F(TrafficOperationsTest, YuanIsReadAndWrittenExactly) {
  // Texts and numbers are both accepted, with at most two decimals. The number 0.1 has no exact
  // binary form and must still give 10 fen. A third decimal, a sign, an exponent, a bare point at
  // the end, an empty text or too large an amount gives no value at all, rather than a rounded
  // one.
  const struct {
    Json value;
    std::optional<int64_t> fen;
  } cases[] = {
      {Json("215"), 21500},  {Json("215.5"), 21550},   {Json("215.05"), 21505}, {Json(215), 21500},
      {Json(215.5), 21550},  {Json(0.1), 10},          {Json("0"), 0},          {Json("215.555"), std::nullopt},
      {Json("-1"), std::nullopt}, {Json(-1), std::nullopt}, {Json("1e3"), std::nullopt}, {Json("215."), std::nullopt},
      {Json(""), std::nullopt},   {Json("99999999999"), std::nullopt}, {Json(true), std::nullopt},
      {Json(nullptr), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trafficmodel::fenFromYuan(c.value), c.fen) << c.value.dump();
  }
  // Whole yuan are written without decimals, other amounts with two: 20050 gives "200.50", and 5
  // fen is padded to "0.05".
  EXPECT_EQ(trafficmodel::yuanText(20000), "200");
  EXPECT_EQ(trafficmodel::yuanText(20050), "200.50");
  EXPECT_EQ(trafficmodel::yuanText(5), "0.05");
}

TEST_F(TrafficOperationsTest, TheSelfServiceFormIsOneCellOrFourWithFourAmounts) {
  // Wraps the given text as the "retData" of a reply, because the reader takes the whole reply and
  // not just the form inside it.
  auto form = [](const char* retData) { return FineServiceConfig::read(Json::parse(std::string(R"({"retData":)") + retData + "}")); };
  // The lower limit is a text and the upper one a number on purpose: the checks at the end expect
  // 15 and 18, so both spellings must be read.
  const std::string cell = R"({"key":"juedingshuhao","title":"决定书号","hint":"h","minLength":"15","maxLength":18})";
  const std::string four = "[" + cell + "," + cell + "," + cell + "," + cell + "]";
  const std::string amounts = R"([{"title":"金额","data":[{"value":"50"},{"value":"100"},{"value":"150"},{"value":"200"}]}])";
  // Accepted are no cells, one cell, or four cells with four amounts. Anything between, such as
  // two cells or four with three amounts, is refused as a whole. The cell count matters in the
  // accepted rows alone; in the refused ones it is a filler.
  const struct {
    const char* name;
    std::string retData;
    bool ok;
    size_t cells;
  } cases[] = {
      {"one cell", R"({"cells":[)" + cell + R"(],"queryTrans":{"value":"JF1"}})", true, 1},
      {"four cells, four amounts", R"({"cells":)" + four + R"(,"radiogroup":)" + amounts + "}", true, 4},
      {"no cells", R"({"label":{"value":"x"}})", true, 0},
      {"two cells", R"({"cells":[)" + cell + "," + cell + "]}", false, 0},
      {"four cells, three amounts",
       R"({"cells":)" + four + R"(,"radiogroup":[{"data":[{"value":"1"},{"value":"2"},{"value":"3"}]}]})", false, 0},
      {"four cells, no amounts", R"({"cells":)" + four + "}", false, 0},
      {"a limit that is not a number", R"({"cells":[{"key":"k","maxLength":"abc"}]})", false, 0},
      {"an amount that is not money", R"({"cells":)" + four +
                                          R"(,"radiogroup":[{"data":[{"value":"1"},{"value":"2"},{"value":"3"},{"value":"x"}]}]})",
       false, 0},
      {"cells not a list", R"({"cells":"a"})", false, 0},
      {"data not an object", "[]", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = form(c.retData.c_str());
    // Stops the test on a mismatch and prints the reader's error, so the cells are not read from a
    // form that is not there.
    ASSERT_EQ(read.isOk(), c.ok) << read.error();
    if (read.isOk()) {
      EXPECT_EQ(read->cells.size(), c.cells);
    }
  }
  auto full = form((R"({"cells":)" + four + R"(,"radiogroup":)" + amounts + "}").c_str());
  ASSERT_TRUE(full.isOk());
  // The form gives its amounts in yuan and the record holds fen: the fourth, "200", becomes 20000.
  EXPECT_EQ(full->amounts[3].fen, 20000);
  EXPECT_EQ(full->cells[0].minLength, 15);
  EXPECT_EQ(full->cells[0].maxLength, 18);
  EXPECT_EQ(full->amountTitle, "金额");
}

}  // namespace
}  // namespace nvx
