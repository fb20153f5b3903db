// The partner's older web flow as a user goes it: the site opened with a signed token over HTTPS,
// its pay link's order summary paid through the merchant bill and its fee query, leaving the
// summary with the not-paid notification, and the site's error pages and lost network.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/ui/HudExt.h"
#include "app/ui/NVXContext.h"
#include "app/ui/NVXResponseErrorHandler.h"
#include "core/text/MoneyFormat.h"
#include "movie/MovieInfoViewController.h"
#include "movie/MovieViewController.h"
#include "movie/MovieWebFlow.h"
#include "movie/testing/MovieScreenFixture.h"
#include "net/ServerConfig.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/HttpWebEngine.h"
#include "platform/ui/testing/ScriptedWebEngine.h"
#include "standin/TestCertificates.h"
#include "standin/mainapi/PartnerRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using platform::ui::AlertView;
using Partner = standin::MoviePartner;

// The swipe screen as the summary hands it its order.
class RecordingSwipeScreen : public testing::NamedTestScreen, public PaymentOrderScreen {
 public:
  RecordingSwipeScreen() : NamedTestScreen(PaymentOrder::kSwipeScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

class MovieWebFlowScreensTest : public testing::MovieScreenFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MovieScreenFixture::SetUp());
    auto certs = standin::TestCertificates::create(platform::Sandbox::tmp() / "movie-tls", "movie");
    ASSERT_TRUE(certs.isOk()) << certs.error();
    ServerConfig::current().setCaFile(certs.value().caCertFile.string());
    partnerSite = std::make_unique<standin::PageStandin>(certs.value());
    ASSERT_TRUE(partnerSite->start().isOk());
    Partner::addOlderFlow(*partnerSite);
    ASSERT_EQ(partnerSite->url("").rfind("https://", 0), 0u);
    MovieWebFlow::setSite(partnerSite->url(""));
  }
  void TearDown() override {
    MovieWebFlow::setSite(MovieWebFlow::kDefaultSite);
    platform::ui::WebView::setDefaultEngine(std::make_shared<platform::ui::HttpWebEngine>());
    if (partnerSite) partnerSite->stop();
    MovieScreenFixture::TearDown();
  }

  std::shared_ptr<MovieViewController> openSite() {
    auto site = std::make_shared<MovieViewController>();
    services->navigation->push(site, false);
    return site;
  }
  std::shared_ptr<MovieInfoViewController> openSummary() {
    auto summary = std::make_shared<MovieInfoViewController>(MovieWebFlow::dictionaryFromQuery(Partner::olderPayLink(partnerSite->url(""))));
    services->navigation->push(summary, false);
    return summary;
  }
  std::shared_ptr<AlertView> alertTagged(int tag) {
    for (const auto& alert : AlertView::visible()) {
      if (alert->tag() == tag) return alert;
    }
    return nullptr;
  }

  std::unique_ptr<standin::PageStandin> partnerSite;
};

TEST_F(MovieWebFlowScreensTest, TheSiteOpensWithASignedTokenAndItsPayLinkOpensTheSummary) {
  auto site = openSite();
  ASSERT_TRUE(awaitScreen([&] { return site->webView()->hasPage() && !site->webView()->isLoading(); }));
  EXPECT_FALSE(site->token().empty());
  EXPECT_EQ(site->webView()->pageTitle(), "电影票");
  EXPECT_NE(site->webView()->pageUrl().find("movie2nuvexa/m/gm.p?mobile=13800000000&token=" + site->token()),
            std::string::npos);

  ASSERT_TRUE(inspector().followLink(Partner::kPayLinkText).isOk());
  auto summary = std::dynamic_pointer_cast<MovieInfoViewController>(top());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->movieInfo()["fgml://pay?cinemaName"], "诺维萨影城");
  EXPECT_EQ(summary->amountFen(), 3500);
  EXPECT_TRUE(inspector().byText(PayMoney::yuanFromFen(3500) + "元"));

  // A token request the partner refuses (a wrong sign) says so and leads home.
  services->navigation->popTo(*showTimes, false);
  platform::ui::WebView::setDefaultEngine(std::make_shared<platform::ui::HttpWebEngine>());
  partnerSite->setPageHandler(std::string(Partner::kOlderFolder) + "token.json", [](const auto&) {
    return standin::HttpStandin::Reply::json(R"({"status":{"respCode":"1001","respMsg":"签名错误"}})");
  });
  openSite();
  ASSERT_TRUE(awaitScreen([&] { return alertTagged(MovieViewController::kLeaveAlertTag) != nullptr; }));
  EXPECT_EQ(AlertView::top()->message(), "签名错误");
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

// The partner answered, so a token reply the page cannot use is told in the words of the reply
// parser, not as a lost network: a success without a token as "ReturnDataIsNil", an answer that is
// not the partner's JSON (a gateway's page among them) as "Error_Data", a refusal without words as
// "Error_Unknown". Only a reply that never came whole is the network's failure. Each leads home.
TEST_F(MovieWebFlowScreensTest, ATokenReplyThePageCannotUseIsToldInTheParsersWords) {
  using Reply = standin::HttpStandin::Reply;
  struct Case {
    const char* name;
    Reply reply;
    std::string words;
  };
  const Case cases[] = {
      {"0000 without content", Reply::json(R"({"status":{"respCode":"0000","respMsg":"成功"}})"),
       Strings::localized("ReturnDataIsNil")},
      {"0000 without a token", Reply::json(R"({"status":{"respCode":"0000"},"content":{}})"),
       Strings::localized("ReturnDataIsNil")},
      {"0000 with a null token", Reply::json(R"({"status":{"respCode":"0000"},"content":{"token":null}})"),
       Strings::localized("ReturnDataIsNil")},
      {"0000 with an empty token", Reply::json(R"({"status":{"respCode":"0000"},"content":{"token":""}})"),
       Strings::localized("ReturnDataIsNil")},
      {"a token that is no text", Reply::json(R"({"status":{"respCode":"0000"},"content":{"token":7}})"),
       Strings::localized("Error_Data")},
      {"content that is no object", Reply::json(R"({"status":{"respCode":"0000"},"content":"t"})"),
       Strings::localized("Error_Data")},
      {"a body that is not JSON", Reply::text("token=abc"), Strings::localized("Error_Data")},
      {"a list", Reply::json("[]"), Strings::localized("Error_Data")},
      {"a status without a code", Reply::json(R"({"status":{"respMsg":"签名错误"}})"),
       Strings::localized("Error_Data")},
      {"a gateway's page", standin::PageStandin::html("<html><body><h1>504 Gateway Time-out</h1></body></html>", 504),
       Strings::localized("Error_Data")},
      {"a refusal without words", Reply::json(R"({"status":{"respCode":"1001","respMsg":" "}})"),
       Strings::localized("Error_Unknown")},
      {"a reply cut short", Reply::cutOffJson(), Strings::localized("NetworkConnectionFailed")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    partnerSite->setPageHandler(std::string(Partner::kOlderFolder) + "token.json",
                                [reply = c.reply](const auto&) { return reply; });
    auto site = openSite();
    ASSERT_TRUE(awaitScreen([&] { return alertTagged(MovieViewController::kLeaveAlertTag) != nullptr; }));
    EXPECT_EQ(AlertView::top()->title(), "提示");
    EXPECT_EQ(AlertView::top()->message(), c.words);
    EXPECT_TRUE(site->token().empty());
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(services->navigation->stack().size(), 1u);
    AlertView::dismissAll();
  }
}

TEST_F(MovieWebFlowScreensTest, ServerErrorPagesAndALostNetworkLeadHome) {
  // The site's home page from the partner, then a scripted network.
  auto engine = std::make_shared<platform::ui::ScriptedWebEngine>();
  auto openScripted = [&] {
    auto site = openSite();
    awaitScreen([&] { return site->webView()->hasPage() && !site->webView()->isLoading(); });
    site->webView()->setEngine(engine);
    return site;
  };
  const std::string base = *MovieWebFlow::partnerBase();
  struct Case {
    const char* name;
    std::function<void(MovieViewController&)> act;
    int tag;
    std::vector<std::string> buttons;
  };
  const std::vector<Case> cases = {
      {"error page",
       [&](MovieViewController& site) { site.webView()->loadHTMLString("HTTP Status 404 - /x\nNot here", base); },
       MovieViewController::kServerErrorAlertTag, {"确定"}},
      {"no network without history",
       [&](MovieViewController& site) {
         engine->setFailure("https://down.test/", platform::ui::WebErrorCode::CannotConnect);
         site.webView()->loadRequest({"https://down.test/"});
       },
       MovieViewController::kLeaveAlertTag, {"确定"}},
      {"no network with history",
       [&](MovieViewController& site) {
         engine->setPage("https://up.test/1", "<title>一</title>");
         engine->setPage("https://up.test/2", "<title>二</title>");
         site.webView()->loadRequest({"https://up.test/1"});
         awaitScreen([&] { return site.webView()->pageUrl() == "https://up.test/1"; });
         site.webView()->loadRequest({"https://up.test/2"});
         awaitScreen([&] { return site.webView()->canGoBack(); });
         site.webView()->loadRequest({"https://down.test/"});
       },
       MovieViewController::kNoNetworkAlertTag, {"取消", "确定"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto site = openScripted();
    ASSERT_FALSE(site->token().empty());
    c.act(*site);
    ASSERT_TRUE(awaitScreen([&] { return alertTagged(c.tag) != nullptr; }));
    auto alert = alertTagged(c.tag);
    std::vector<std::string> buttons;
    for (int i = 0; i < alert->numberOfButtons(); ++i) buttons.push_back(alert->buttonTitleAtIndex(i));
    EXPECT_EQ(buttons, c.buttons);
    if (c.buttons.size() == 2) {
      ASSERT_TRUE(inspector().answerAlert("取消").isOk());
      EXPECT_EQ(top(), site);
      site->webView()->loadRequest({"https://down.test/"});
      ASSERT_TRUE(awaitScreen([&] { return alertTagged(c.tag) != nullptr; }));
    }
    ASSERT_TRUE(inspector().answerAlert("确定").isOk());
    EXPECT_EQ(services->navigation->stack().size(), 1u);
    AlertView::dismissAll();
  }

  // A time-out says nothing.
  auto site = openScripted();
  engine->setFailure("https://slow.test/", platform::ui::WebErrorCode::TimedOut);
  site->webView()->loadRequest({"https://slow.test/"});
  awaitScreen([&] { return !site->webView()->isLoading(); });
  EXPECT_TRUE(AlertView::visible().empty());
}

TEST_F(MovieWebFlowScreensTest, TheOrderIsBilledInFenAndQueriedAndCommittedInYuan) {
  auto swipe = std::make_shared<RecordingSwipeScreen>();
  ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [swipe] { return swipe; });
  ASSERT_NO_FATAL_FAILURE(passReaderGate());
  auto summary = openSummary();
  ASSERT_TRUE(inspector().tap(Strings::localized("Film_Pay")).isOk());
  ASSERT_TRUE(awaitScreen([&] { return swipe->order.has_value() || prompt(); })) << prompt().value_or("");
  ASSERT_TRUE(swipe->order) << prompt().value_or("no prompt");
  {
    auto hold = server->lock();
    const auto& partner = server->feature<standin::PartnerState>();
    ASSERT_EQ(partner.billRequests.size(), 1u);
    EXPECT_EQ(partner.billRequests[0].at("amount"), "3500");
    EXPECT_EQ(partner.billRequests[0].at("macType"), "2");
    EXPECT_EQ(partner.billRequests[0].at("ver"), "20060301");
  }
  auto inquiry = server->lastVerdict("queryTrans");
  ASSERT_TRUE(inquiry);
  EXPECT_EQ(inquiry->retCode, "0000");
  const PaymentOrder& order = *swipe->order;
  EXPECT_EQ(order.commitField("amount"), "35.00");
  EXPECT_EQ(order.commitField("issms"), "1");
  EXPECT_EQ(order.amountFen, 3500);
  EXPECT_EQ(order.traits.businessType, 23);
  EXPECT_EQ(order.traits.pin, PaymentTraits::PinRule::DebitCardOnly) << "a card without a PIN may pay";
  EXPECT_TRUE(order.traits.tallResultRows) << "the partner's remark takes three lines";
  EXPECT_EQ(order.display["filmCount"], "2");
  EXPECT_EQ(order.display["amount"], "35.00");
  EXPECT_EQ(order.summary.back()->amount(), 3500);
  EXPECT_TRUE(order.summary.back()->isRed());
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"MovieInfoViewController queryTrans@M50005"}), std::vector<std::string>{});
}

// A bill that is not made is told on the summary, which stays, and no fee query follows: a refusal
// in the server's words, a "0000" that carried no bill in the request layer's words for a success
// without data, a bill without its number as data that cannot be read.
TEST_F(MovieWebFlowScreensTest, ABillThatIsNotMadeIsToldAndTheSummaryStays) {
  using Scripted = standin::MainApiStandin::Scripted;
  struct Case {
    const char* name;
    Scripted reply;
    std::string prompt;
  };
  const Case cases[] = {
      {"0000 without data", Scripted::successWithoutData(), Strings::localized("ReturnDataIsNil")},
      {"a bill without its number", Scripted::success(Json::object({{"cnSName", "诺维萨影城"}})),
       Strings::localized("Error_Data")},
      {"a refusal", Scripted::error("3005", "商户不存在"), "商户不存在"},
  };
  ASSERT_NO_FATAL_FAILURE(passReaderGate());
  auto summary = openSummary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("createBill", c.reply, 1);
    ASSERT_TRUE(inspector().tap(Strings::localized("Film_Pay")).isOk());
    ASSERT_TRUE(awaitScreen([&] { return prompt().has_value(); }));
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(top(), summary);
    EXPECT_FALSE(server->lastVerdict("queryTrans"));
    settle(5);
    ASSERT_FALSE(prompt());
  }
}

// The summary's price is the string table's "Film_Ticket_Format" applied to the price in yuan: a
// table that words it otherwise shows it so.
TEST_F(MovieWebFlowScreensTest, TheTicketPriceIsWordedByTheStringTable) {
  namespace stdfs = std::filesystem;
  const platform::Path saved = platform::Sandbox::bundle();
  const platform::Path worded = platform::Sandbox::tmp() / "worded-bundle";
  stdfs::create_directories(worded);
  for (const auto& entry : stdfs::directory_iterator(saved)) {
    if (entry.path().filename() != "zh-Hans.strings.json") stdfs::create_symlink(entry.path(), worded / entry.path().filename());
  }
  auto table = platform::json::parse(platform::fs::read(saved / "zh-Hans.strings.json").value_or(""));
  ASSERT_TRUE(table && table->is_object());
  (*table)["Film_Ticket_Format"] = "100%% 票价 %.1f 元";
  ASSERT_TRUE(platform::fs::writeAtomic(worded / "zh-Hans.strings.json", table->dump()));
  struct Restore {
    platform::Path bundle;
    ~Restore() { platform::Sandbox::setBundle(bundle); }
  } restore{saved};
  platform::Sandbox::setBundle(worded);
  ASSERT_EQ(platform::Sandbox::bundle(), worded);
  openSummary();
  EXPECT_TRUE(inspector().byText("100% 票价 35.0 元")) << inspector().render();
}

// A link amount that is not whole fen is told as unreadable on the summary, never as a price of
// 0.00, and paying it makes no bill.
TEST_F(MovieWebFlowScreensTest, AnAmountThatIsNotWholeFenIsNoPrice) {
  const std::string unreadable = text::kUnreadableAmount;
  struct Case {
    const char* amount;
    std::string shown;
  };
  const Case cases[] = {{"3500", "35.00元"}, {"3500.00", "35.00元"}, {"0", "0.00元"},
                        {"35.5", unreadable}, {"-3500", unreadable}, {"abc", unreadable}, {"", unreadable}};
  ASSERT_NO_FATAL_FAILURE(passReaderGate());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Json link = MovieWebFlow::dictionaryFromQuery(Partner::olderPayLink(partnerSite->url("")));
    link["amount"] = c.amount;
    auto summary = std::make_shared<MovieInfoViewController>(link);
    services->navigation->push(summary, false);
    EXPECT_TRUE(inspector().byText(c.shown)) << inspector().render();
    EXPECT_FALSE(c.shown == unreadable && inspector().byText("0.00元"));
    if (c.shown == unreadable) {
      ASSERT_TRUE(inspector().tap(Strings::localized("Film_Pay")).isOk());
      ASSERT_TRUE(awaitScreen([&] { return prompt().has_value(); }));
      EXPECT_EQ(prompt(), Strings::localized("Error_Data"));
      settle(5);
      auto hold = server->lock();
      EXPECT_TRUE(server->feature<standin::PartnerState>().billRequests.empty());
    }
    services->navigation->popTo(*showTimes, false);
  }
}

TEST_F(MovieWebFlowScreensTest, LeavingTheSummaryTellsTheServerTheOrderWasNotPaid) {
  auto site = openSite();
  ASSERT_TRUE(awaitScreen([&] { return site->webView()->hasPage() && !site->webView()->isLoading(); }));
  ASSERT_TRUE(inspector().followLink(Partner::kPayLinkText).isOk());
  auto summary = std::dynamic_pointer_cast<MovieInfoViewController>(top());
  ASSERT_TRUE(summary);
  summary->backButtonPressed();
  ASSERT_TRUE(inspector().answerAlert(Strings::localized("Film_Back_OK")).isOk());
  ASSERT_TRUE(awaitScreen([&] { return top() == site; }));
  std::vector<standin::HttpStandin::Field> sent;
  {
    auto hold = server->lock();
    const auto& notes = server->feature<standin::MovieState>().notifications;
    ASSERT_EQ(notes.size(), 1u);
    sent = notes[0];
  }
  ASSERT_EQ(sent.size(), 9u);
  EXPECT_EQ(sent[0], (standin::HttpStandin::Field{"orderId", "MO7001"}));
  EXPECT_EQ(sent[1], (standin::HttpStandin::Field{"amount", "3500"}));
  EXPECT_EQ(sent[2].first, "accountDate");
  EXPECT_TRUE(sent[2].second.ends_with("1213")) << sent[2].second;
  EXPECT_EQ(sent[3], (standin::HttpStandin::Field{"searchmobilenum", "13900000001"}));
  EXPECT_EQ(sent[4], (standin::HttpStandin::Field{"termId", "0"}));
  EXPECT_EQ(sent[5], (standin::HttpStandin::Field{"payState", "0"}));
  EXPECT_EQ(sent[6], (standin::HttpStandin::Field{"randnum", "R12345"}));
  EXPECT_EQ(sent[7].first, "uid");
  EXPECT_EQ(sent[8].first, "vercode");
  // The site goes to its return address with the order unpaid.
  ASSERT_TRUE(awaitScreen([&] { return site->webView()->pageTitle() == "订单结果"; }));
  EXPECT_TRUE(site->webView()->pageUrl().ends_with("orderMobile=13900000001&payResult=0")) << site->webView()->pageUrl();
}

// A notification the server answered without taking it leads home; one that got no answer asks
// whether to keep the order ("Film_Bill_Save" stays on the summary) or give it up.
TEST_F(MovieWebFlowScreensTest, OnlyANotificationWithoutAnswerOffersToKeepTheOrder) {
  using Scripted = standin::MainApiStandin::Scripted;
  const struct {
    const char* name;
    Scripted reply;
    bool asks;
  } kCases[] = {{"a refusal", Scripted::error("9999", "订单不存在"), false},
                {"an answer that cannot be read", Scripted::badJson(), false},
                {"no answer", Scripted::dropConnection(), true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto site = openSite();
    ASSERT_TRUE(awaitScreen([&] { return site->webView()->hasPage() && !site->webView()->isLoading(); }));
    ASSERT_TRUE(inspector().followLink(Partner::kPayLinkText).isOk());
    auto summary = std::dynamic_pointer_cast<MovieInfoViewController>(top());
    ASSERT_TRUE(summary);
    server->script("notifyMerchent", c.reply, 1);
    summary->backButtonPressed();
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Film_Back_OK")).isOk());
    if (c.asks) {
      ASSERT_TRUE(awaitScreen([&] { return alertTagged(MovieInfoViewController::kAbortAlertTag) != nullptr; }));
      ASSERT_TRUE(inspector().answerAlert(Strings::localized("Film_Bill_Save")).isOk());
      settle();
      EXPECT_EQ(top(), summary) << "the order is kept";
    } else {
      ASSERT_TRUE(awaitScreen([&] { return services->navigation->stack().size() == 1; }));
      EXPECT_FALSE(alertTagged(MovieInfoViewController::kAbortAlertTag));
    }
    AlertView::dismissAll();
    services->navigation->popToRoot(false);
    settle(3);
  }
}

// The page's spinner comes and goes with its loads, but a prompt still telling something (an
// expired login no screen took over, told as the way home begins) stays for its time: the site's
// own links keep loading while the user is told, and a finished load took the words down with the
// spinner, so the user was told nothing.
TEST_F(MovieWebFlowScreensTest, ThePagesLoadsTakeDownItsSpinnerAndLeaveAPromptStillTellingSomething) {
  auto site = openSite();
  ASSERT_TRUE(awaitScreen([&] { return site->webView()->hasPage() && !site->webView()->isLoading(); }));
  const std::string words = Strings::localized("Error_Token_Effectiveness");
  const auto spinnerUp = [&] {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) return true;
    }
    return false;
  };
  // A load's end takes the spinner down at once, without a fade.
  struct Case {
    const char* name;
    std::function<void()> event;
    bool spinnerAfter;
    std::optional<bool> fadedOut;
  };
  const Case cases[] = {
      {"a load starts", [&] { site->webViewDidStartLoad(*site->webView()); }, true, std::nullopt},
      {"a load finishes", [&] { site->webViewDidFinishLoad(*site->webView()); }, false, false},
      {"a load fails", [&] { site->webViewDidFailLoad(*site->webView(), platform::ui::WebError{}); }, false, false},
      {"the page leaves", [&] { site->viewWillDisappear(false); }, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto spinner = HudExt::show();
    ASSERT_TRUE(spinner);
    HudExt::prompt(words);
    c.event();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(prompt(), words);
    EXPECT_EQ(spinnerUp(), c.spinnerAfter);
    EXPECT_FALSE(spinner->isShown());
    if (c.fadedOut) {
      EXPECT_EQ(spinner->lastHideAnimated(), *c.fadedOut);
    }
    platform::ui::Hud::hideAll(*services->mainWindow, false);
  }
}

// The notification answered by an expired login ("1012") leads home like any refusal: the summary
// reads it itself, whatever screen the client tracks, so the expiry is told in the server's words
// as its login screen comes, and no re-login alert is left over the way home.
TEST_F(MovieWebFlowScreensTest, AnExpiredLoginAtTheNotificationLeadsHome) {
  struct Case {
    const char* name;
    bool tracked;  // the client tracks the summary as the visible screen
    std::optional<std::string> prompt;
    bool reloginAlert;
  };
  const std::string words(standin::MainApiStandin::Scripted::kTokenExpiredText);
  const Case cases[] = {
      {"the summary tracked", true, words, false},
      {"another screen tracked", false, words, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto site = openSite();
    ASSERT_TRUE(awaitScreen([&] { return site->webView()->hasPage() && !site->webView()->isLoading(); }));
    ASSERT_TRUE(inspector().followLink(Partner::kPayLinkText).isOk());
    auto summary = std::dynamic_pointer_cast<MovieInfoViewController>(top());
    ASSERT_TRUE(summary);
    NVXContext::sharedContext().setVisibleViewController(c.tracked ? summary : nullptr);
    server->script("notifyMerchent", standin::MainApiStandin::Scripted::tokenExpired(), 1);
    summary->backButtonPressed();
    ASSERT_TRUE(inspector().answerAlert(Strings::localized("Film_Back_OK")).isOk());
    // The expiry no screen took is told by the request layer on a turn of its own, which may come
    // after the way home: wait for both.
    ASSERT_TRUE(awaitScreen([&] { return services->navigation->stack().size() == 1 && (!c.prompt || prompt()); }));
    EXPECT_EQ(prompt(), c.prompt);
    EXPECT_EQ(alertTagged(NVXResponseErrorHandler::kReloginAlertTag) != nullptr, c.reloginAlert);
    EXPECT_FALSE(alertTagged(MovieInfoViewController::kAbortAlertTag));
    AlertView::dismissAll();
    NVXContext::sharedContext().setVisibleViewController(nullptr);
    services->navigation->popToRoot(false);
    settle(3);  // the prompt goes
  }
}

}  // namespace
}  // namespace nvx
