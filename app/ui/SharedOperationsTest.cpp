// The operations that the shell, the reader layer and the statistics share: their addresses,
// what their replies give and the spinner.
#include <gtest/gtest.h>

#include "app/ui/BusiDescOperations.h"
#include "app/ui/DeviceCheckOperations.h"
#include "app/ui/NetUiBridge.h"
#include "net/BaseService.h"
#include "net/DataStatistics.h"
#include "net/NetService.h"
#include "net/StatisticsOperations.h"
#include "net/StatisticsServerConfig.h"
#include "net/TerminalManager.h"
#include "net/testing/MainApiTestFixture.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "reader/ReaderOperations.h"
#include "standin/HttpStandin.h"

namespace nvx {
namespace {

using platform::Json;
using standin::HttpStandin;
using standin::MainApiStandin;
using Scripted = MainApiStandin::Scripted;

// What one operation delivered, and whether the window's spinner was up when it did.
template <class T>
struct Delivered {
  std::optional<Reply<T>> reply;
  // Means something only once reply is set.
  bool indicatorWasShown = false;
};

// Runs the operations against the fixture's scripted server. recorder stores what a callback
// receives, and the tests wait for it before checking.
class SharedOperationsTest : public testing::MainApiTestFixture {
 protected:
  void SetUp() override {
    MainApiTestFixture::SetUp();
    installNetUiHooks();
  }
  template <class T>
  ReplyCallback<T> recorder(Delivered<T>& d) {
    // Holds a reference to d, which must therefore live until the reply arrives. The spinner is
    // sampled inside the callback because a later look could not tell whether it was hidden before
    // or after the callback ran.
    return [this, &d](Reply<T> reply) {
      d.reply = std::move(reply);
      d.indicatorWasShown = indicatorShown();
    };
  }

  // The two pairs that open the query of each API GET checked here, read from BaseService when
  // called.
  static std::string identity() { return "uid=" + BaseService::uid() + "&vercode=" + BaseService::vercode(); }
  // The pairs the request hook appends to every GET (the user has no customer level).
  static constexpr const char* kHookPairs = "&ver=28&custlev=(null)";
};

TEST_F(SharedOperationsTest, LookupsUseTheirAddressesAndHideTheSpinnerBeforeTheirCallback) {
  // An empty list is enough here: this test looks at the address and the spinner, not at the
  // description.
  server->script("getBusiDesc", Scripted::success(Json::array()));
  Delivered<std::optional<std::string>> desc;
  Delivered<std::vector<Unit>> units;
  BusiDescOperations::queryBusiDesc("B00001_1", recorder(desc));
  // Checked before waiting, while the request is still under way.
  EXPECT_TRUE(indicatorShown());
  // The first reply is awaited before the second request starts, which fixes the order of the log
  // entries below.
  ASSERT_TRUE(await([&] { return desc.reply.has_value(); }));
  reader::ReaderOperations::queryUnitList(recorder(units));
  ASSERT_TRUE(await([&] { return units.reply.has_value(); }));
  // These are the states seen inside the callbacks; the line after them checks the state once both
  // are done.
  EXPECT_FALSE(desc.indicatorWasShown);
  EXPECT_FALSE(units.indicatorWasShown);
  EXPECT_FALSE(indicatorShown());

  const auto log = server->http().requests();
  // Asserted because the entries are indexed below.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].path, "/iphone/getBusiDesc.json");
  // The order matters: the identity pairs, then the operation's own parameters, then the pairs
  // added by the hook.
  EXPECT_EQ(log[0].query, identity() + "&busId=B00001_1" + kHookPairs);
  EXPECT_EQ(log[1].path, "/iphone/getUnitListNew.json");
  EXPECT_EQ(log[1].query, identity() + kHookPairs);
  for (const auto& request : log) EXPECT_EQ(request.method, "GET");

  // The model list as the server has it.
  ASSERT_TRUE(units.reply->isOk()) << units.reply->text();
  ASSERT_EQ(units.reply->data().size(), 8u);
  EXPECT_EQ(units.reply->data()[6].unitid(), "0007");
  EXPECT_TRUE(units.reply->data()[6].unitname().has_value());
}

TEST_F(SharedOperationsTest, BusinessDescriptionGivesTheFirstContentOrNothing) {
  // One scripted reply with the outcome it should lead to; content is compared only when that
  // outcome is Ok.
  struct Case {
    const char* name;
    Scripted reply;
    ReplyKind kind;
    std::optional<std::string> content;
  };
  // An empty list, absent data and an entry without content all count as success with no text.
  // Data of the wrong shape gives OutcomeUnknown, and an error code from the server gives Refused.
  const Case cases[] = {
      {"first of two", Scripted::success(Json::parse(R"([{"aContent":"<p>帮助</p>"},{"aContent":"second"}])")),
       ReplyKind::Ok, "<p>帮助</p>"},
      {"empty list", Scripted::success(Json::array()), ReplyKind::Ok, std::nullopt},
      {"no list", Scripted::successWithoutData(), ReplyKind::Ok, std::nullopt},
      {"first without content", Scripted::success(Json::parse(R"([{"title":"t"}])")), ReplyKind::Ok, std::nullopt},
      {"not a list", Scripted::success(Json::object({{"aContent", "x"}})), ReplyKind::OutcomeUnknown, std::nullopt},
      {"refused", Scripted::error("3001", "暂无说明"), ReplyKind::Refused, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("getBusiDesc", c.reply);
    // A fresh record for each case; a reused one would already hold a reply, and the wait would
    // end at once.
    Delivered<std::optional<std::string>> d;
    BusiDescOperations::queryBusiDesc("B00001_1", recorder(d));
    ASSERT_TRUE(await([&] { return d.reply.has_value(); }));
    EXPECT_EQ(d.reply->kind(), c.kind) << replyKindName(d.reply->kind());
    if (d.reply->isOk()) {
      EXPECT_EQ(d.reply->data(), c.content);
    }
  }
}

TEST_F(SharedOperationsTest, DeviceCheckSendsTheEscapedProfile) {
  // The two codes are sent joined, as telecomOperators=46000; the carrier's name does not appear
  // in the query.
  platform::Device::info().carrier = platform::Carrier{"中国移动", "460", "00"};
  // Covers three kinds of character: the space becomes %20, the comma stays as it is, and 测
  // becomes its UTF-8 bytes %E6%B5%8B.
  platform::Device::info().machine = "iPhone 5,2 测";
  server->bindReader(kReaderTermid, kLoginName);

  Delivered<Json> check;
  auto request = DeviceCheckOperations::checkUserDeviceInfo(recorder(check));
  EXPECT_EQ(request->method(), "GET");
  EXPECT_EQ(request->timeout(), std::chrono::seconds(60));
  ASSERT_TRUE(await([&] { return check.reply.has_value(); }));
  auto sent = server->http().lastRequest();
  EXPECT_EQ(sent->path, "/iphone/checkUserDeviceInfo.json");
  // devicedId and mobilePhoneProduct are sent with empty values rather than left out, unlike the
  // operator pair further down.
  EXPECT_EQ(sent->query, identity() +
                             "&loginName=13800000000&psamNo=ABCDEF0123456789&devicedId=&telecomOperators=46000"
                             "&mobilePhoneModel=iPhone%205,2%20%E6%B5%8B&mobilePhoneProduct="
                             "&mobilePhoneManuFacturer=Apple" +
                             kHookPairs);
  ASSERT_TRUE(check.reply->isOk()) << check.reply->text();
  EXPECT_EQ(check.reply->data()["state"], "1");

  // Without a SIM the operator pair is left out.
  platform::Device::info().carrier.reset();
  Delivered<Json> again;
  DeviceCheckOperations::checkUserDeviceInfo(recorder(again));
  ASSERT_TRUE(await([&] { return again.reply.has_value(); }));
  // Searches for the name, so a pair sent with an empty value would fail as well.
  EXPECT_EQ(server->http().lastRequest()->query.find("telecomOperators"), std::string::npos);
}

TEST_F(SharedOperationsTest, TerminalCallsPostTheirFieldsInOrderWithoutMac) {
  TerminalManager manager;
  // This one call makes both requests, login and then checkin. No wait follows because they are
  // already in the log when it returns.
  ASSERT_TRUE(manager.hardwareTermSignWithViewController(services->screen, nullptr)) << manager.error();
  auto log = server->http().requests();
  ASSERT_EQ(log.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].method, "POST");
    EXPECT_EQ(log[i].path, i == 0 ? "/iphone/login.json" : "/iphone/checkin.json");
    // The identity and the hook's pairs travel in the form body here, so nothing is left for the
    // query.
    EXPECT_EQ(log[i].query, "");
    // Compared as a whole vector, so an extra, missing or reordered field fails. An absent
    // customer level is an empty string in the form, while the GET queries above carry "(null)".
    const std::vector<HttpStandin::Field> expected = {
        {"uid", BaseService::uid()},   {"vercode", BaseService::vercode()},
        {"mobile", kLoginName},        {"userToken", kUserToken},
        {"busid", i == 0 ? "M10003" : "M10002"},
        {"termid", kReaderTermid},     {"ver", "28"},
        {"custlev", ""},
    };
    EXPECT_EQ(log[i].formFields, expected);
  }
  EXPECT_EQ(server->lastVerdict("checkin")->retCode, "0000");
}

TEST_F(SharedOperationsTest, StatisticsRecordsAndTheProbe) {
  // A server separate from the fixture's, so its log holds only the statistics traffic.
  HttpStandin statistics;
  statistics.route("POST", "/mobilestatics/iphone/insertStaticesInfo.json", [](const HttpStandin::Request&) {
    return HttpStandin::Reply::json(R"({"retStatus":{"retCode":"0000","errMsg":"ok"}})");
  });
  statistics.route("GET", "/probe/*", [](const HttpStandin::Request&) { return HttpStandin::Reply::text("ignored"); });
  ASSERT_TRUE(statistics.start().isOk());
  // Set after start, when the address of the running server can be used.
  StatisticsServerConfig::current().setStatisticsBase(statistics.baseUrl() + "/mobilestatics/iphone");
  StatisticsServerConfig::current().setProbeBase(statistics.baseUrl() + "/probe/");

  Delivered<Done> record;
  StatisticsOperations::insertStaticesInfo("a|b|c", recorder(record));
  // The request is still under way here, so this shows that recording statistics raises no
  // spinner.
  EXPECT_FALSE(indicatorShown());
  ASSERT_TRUE(await([&] { return record.reply.has_value(); }));
  // A "0000" without data stores the record.
  EXPECT_TRUE(record.reply->isOk());

  auto log = statistics.requests();
  ASSERT_EQ(log.size(), 1u);
  const std::vector<HttpStandin::Field> fields = {
      {"infoStr", "a|b|c"},          {"imei", DataStatistics::sharedDataStatistics().deviceId()},
      {"uid", BaseService::uid()},   {"vercode", BaseService::vercode()},
      {"ver", "28"},                 {"custlev", ""},
  };
  EXPECT_EQ(log[0].formFields, fields);

  // The argument carries its own query: "p1?x=1" arrives as the path /probe/p1 with the query x=1.
  StatisticsOperations::probe("p1?x=1");
  // The probe is given no callback, so the test waits for the server to count a second request.
  ASSERT_TRUE(await([&] { return statistics.requestCount() == 2; }));
  EXPECT_EQ(statistics.lastRequest()->path, "/probe/p1");
  EXPECT_EQ(statistics.lastRequest()->query, "x=1");   // no hook pairs: the probe is not an API call
  statistics.stop();
}

}  // namespace
}  // namespace nvx
