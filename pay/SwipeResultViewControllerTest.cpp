/*
 * Drives the receipt page through a navigation stack against a scripted local server.
 * ReceiptServices takes the place of the application's services and records what the page asks of
 * them, while traitsOf gives each business number its page and receipt functions. show() pushes a
 * form, a pay screen and then the receipt, and by default returns only after the marketing reply,
 * since the page requests that item while loading. Tests then tap through Inspector and check the
 * stack, the records or the views. Loops over several cases bring the stack back to its root
 * between rounds.
 */
#include "pay/SwipeResultViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/ui/testing/TestPictureBundle.h"
#include "app/ui/testing/TestScreenServices.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/CommitJournal.h"
#include "pay/PayScreens.h"
#include "pay/ReceiptRows.h"
#include "pay/testing/ScriptedMainApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Inspector.h"
#include "core/shell/HomeNavigation.h"
#include "core/shell/LotteryEntry.h"
#include "core/shell/ReminderSink.h"
#include "pay/ResultPages.h"
#include "pay/ResultRows.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "platform/foundation/WeakSelf.h"
#include "standin/mainapi/ReceiptRoutes.h"

namespace nvx {
namespace {

using platform::Json;
using platform::RunLoop;
using platform::ui::Button;
using platform::ui::Inspector;
using testing::NamedTestScreen;

// The application services the receipt reaches: the home screen's ways into a business and its
// tables, the marketing dispatch, the reminder commit and the calling app, all recorded.
class ReceiptServices : public testing::TestScreenServices,
                        public HomeNavigation,
                        public ReminderSink,
                        public LotteryEntry {
 public:
  // None of the recorders navigates: after gotoNewBusiness or marketingSchedulling the receipt is
  // still on the stack, so a test reads the recorded lists to learn where the page wanted to go.
  void gotoNewBusiness(const std::optional<std::string>& title) override { titles.push_back(title); }
  void gotoFunctionView(const std::string& code) override { codes.push_back(code); }
  // A code outside the table answers nothing, which differs from an entry holding an empty string;
  // backBussiness must lead home for both.
  std::optional<std::string> businessClassOfCode(const std::string& busid) override {
    auto it = table.find(busid);
    return it == table.end() ? std::nullopt : std::optional(it->second);
  }
  // Knows one title only, so a class such as GameCardRechargeViewController is registered and yet
  // has no box: the page then passes an empty optional on.
  std::optional<std::string> boxTitleOfScreenClass(const std::string& cls) override {
    return cls == "MobileRechargeViewController" ? std::optional<std::string>("手机充值") : std::nullopt;
  }
  void marketingSchedulling(const std::string& aType, const std::string& note, const std::string& content,
                            const std::string& aUrl) override {
    marketing.push_back({aType, note, content, aUrl});
  }
  void commitAddReminderForCardnum(const std::string& card) override { reminders.push_back(card); }
  void returnToCallingApp(bool failed) override { returns.push_back(failed); }
  void setLotteryRefresh() override { ++lotteryRefreshes; }

  // Each entry takes backBussiness down another path: a registered class with a title, a text that
  // is no registered class, an empty class, and a registered class without a title.
  std::map<std::string, std::string> table = {
      {"M20011", "MobileRechargeViewController"}, {"M20012", "手机充值"}, {"M20013", ""},
      {"M20014", "GameCardRechargeViewController"}};
  std::vector<std::optional<std::string>> titles;
  std::vector<std::string> codes;
  std::vector<std::vector<std::string>> marketing;
  std::vector<std::string> reminders;
  std::vector<bool> returns;
  int lotteryRefreshes = 0;

 protected:
  void registerFeatures() override {
    auto self = platform::sharedSelf(this);
    registerFeature<HomeNavigation>(self);
    registerFeature<ReminderSink>(self);
    registerFeature<LotteryEntry>(self);
  }
};

const Json kResultForm = {{"K_TRANSACTION_TARGET", "6225880012345678"}, {"K_TRANSACTION_AMOUNT", "100.00"},
                    {"K_TRANSACTION_INFO", "电费"}};
// Amounts in the reply are whole hundredths: price 10050 shows as 100.50 元 and fee 50 as 0.50 元,
// while the form's amount is already text. sysref is the serial that makes the query number row
// unnecessary.
const Json kResultReply = {{"sysref", "REF1"}, {"pan", "6222****0123"}, {"price", "10050"}, {"fee", "50"}};

class SwipeResultViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = std::make_shared<ReceiptServices>();
    testing::TestScreenServices::install(services);
    // A server that fails to start ends SetUp here, and the test body is then not run.
    ASSERT_NO_FATAL_FAILURE(api.start());
    pictures = std::make_unique<testing::TestPictureBundle>(std::vector<std::string>{"pay-done.png", "pay-error.png"});
    // show() creates the receipt by class name, so the pay screens must be registered first. The
    // two recharge classes are added because backBussiness goes to the home screen's box only for
    // a class the registry has.
    pay::registerScreens();
    ScreenRegistry::shared().add("MobileRechargeViewController",
                                 [] { return std::make_shared<NamedTestScreen>("MobileRechargeViewController"); });
    ScreenRegistry::shared().add("GameCardRechargeViewController",
                                 [] { return std::make_shared<NamedTestScreen>("GameCardRechargeViewController"); });
  }
  // The installed services are global to the process; taking them out keeps one test's recorders
  // from answering the next.
  void TearDown() override {
    api.stop();
    AppServices::install(nullptr);
  }

  // A form and the pay screen under the receipt, as a payment leaves the stack.
  // A business of the type as its feature states its result page (the shared layouts and rows).
  static PaymentTraits traitsOf(int type) {
    using Kind = std::function<void(PaymentTraits&)>;
    // Keeps only the pointer to the title, which is sound because each caller passes a string
    // literal.
    auto continueWith = [](const char* title) -> Kind {
      return [title](PaymentTraits& t) { result_pages::continueInBusiness(t, title); };
    };
    const std::map<int, std::vector<Kind>> businesses = {
        {0, {result_pages::balanceInquiry, ReceiptRows::balanceInquiry}},
        {2, {result_pages::homeOnly, ReceiptRows::billNumberPayment}},
        {4, {continueWith("继续购买"), ReceiptRows::gameCard}},
        {5, {ReceiptRows::donation}},
        {6, {continueWith("继续充值"), ReceiptRows::mobileRecharge}},
        {10, {continueWith("继续转账"), ReceiptRows::transfer}},
        {11, {result_pages::collectionItem, ReceiptRows::collection}},
        {21, {result_pages::lotteryTopUp, ReceiptRows::lotteryAccountTopUp}},
        {26, {result_pages::mallOrder, ReceiptRows::mallOrderPaid}},
        {27, {result_pages::mallOrder, ReceiptRows::mallCashOnDelivery}},
        {28, {result_pages::mallTextedBill, ReceiptRows::mallTextedBill}},
        {30, {result_pages::homeOnly, ReceiptRows::walletRecharge}},
        {31, {result_pages::intoOwnCard, ReceiptRows::collectionIntoOwnCard}},
        {34, {result_pages::scannedBill, ReceiptRows::scannedBill}},
        {37, {continueWith("继续汇款"), ReceiptRows::remittance}},
    };
    PaymentTraits traits;
    traits.businessType = type;
    // A number missing from the table, such as 14 or 29, keeps default traits apart from its type.
    // That is how the tests reach the common receipt and the two standard buttons. Listed
    // functions run in order on the same traits, the layout before the rows.
    if (auto business = businesses.find(type); business != businesses.end()) {
      for (const auto& kind : business->second) kind(traits);
    }
    return traits;
  }
  std::shared_ptr<SwipeResultViewController> show(int type, Json form = kResultForm, Json reply = kResultReply,
                                                  std::string busid = "M20011") {
    return show(traitsOf(type), std::move(form), std::move(reply), std::move(busid));
  }
  std::shared_ptr<SwipeResultViewController> show(const PaymentTraits& traits, Json form = kResultForm,
                                                  Json reply = kResultReply, std::string busid = "M20011") {
    const int type = traits.businessType;
    // With these two pushed, the stack reads home, BusinessForm, SwipeViewController, receipt: one
    // step back ends on the pay screen, and a pop by class can reach the form.
    services->navigation->push(std::make_shared<NamedTestScreen>("BusinessForm"), false);
    services->navigation->push(std::make_shared<NamedTestScreen>("SwipeViewController"), false);
    auto receipt = std::dynamic_pointer_cast<SwipeResultViewController>(
        ScreenRegistry::shared().create(PayResultScreen::kReceiptClassName));
    EXPECT_TRUE(receipt);
    receipt->setBusinessType(type);
    receipt->setTraits(traits);
    receipt->setTallRows(tallRows);
    receipt->setTransactionData(std::move(form));
    receipt->setRetData(std::move(reply));
    receipt->setTransactionBusId(std::move(busid));
    // All inputs are in place before the push, because viewDidLoad reads them once and later
    // changes do not rebuild the rows.
    services->navigation->push(receipt, false);
    RunLoop::main().runUntilIdle();
    if (waitsForMarketing) marketingAnswered();
    return receipt;
  }
  // The spinner on the main window is the tests' sign that a request is still under way; huds of
  // another mode do not count.
  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() == platform::ui::Hud::Mode::Spinner) return true;
    }
    return false;
  }
  // The item the server answers from now on ("0000" without one when none).
  void marketingItem(std::optional<MarketingEntity> item) {
    // The lock is held until the new item is stored, so the server does not answer from a
    // half-written one. An empty Json stands for a reply without an item.
    auto lock = api.server->lock();
    api.server->feature<standin::ReceiptState>().otherMarketing =
        item ? Json{{"content", item->content()}, {"aType", item->aType()}, {"note", item->note()}, {"aUrl", item->aUrl()}}
             : Json();
  }
  // The marketing request under way has had its reply (the window's spinner shows until then).
  void marketingAnswered() {
    // Two steps are needed: the wait ends when the spinner has gone, and the loop then runs what
    // is still queued, so the label and marketingEntity_ are settled. A failed ASSERT leaves this
    // helper only; the calling test goes on.
    ASSERT_TRUE(testing::ScriptedMainApi::waitFor([&] { return !spinnerShown(); }));
    RunLoop::main().runUntilIdle();
  }
  // The business codes the receipts asked the marketing item of.
  std::vector<std::string> busids() const {
    std::vector<std::string> out;
    for (const auto& call : api.calls("getMarketing")) out.push_back(testing::ScriptedMainApi::value(call, "busid").value_or(""));
    return out;
  }
  std::string top() const { return services->navigation->topViewController()->className(); }
  // What the business asks of the receipt's rows.
  bool tallRows = false;
  // show() returns once the marketing item's reply has come.
  bool waitsForMarketing = true;
  // The card: the first subview of the scroll view.
  static platform::ui::View& card(SwipeResultViewController& receipt) { return *receipt.scrollView()->subviews().front(); }
  // Answers the picture's name, or an empty string when the card has no image view with a picture;
  // the comparison in a test then fails instead of the lookup crashing.
  static std::string icon(SwipeResultViewController& receipt) {
    for (const auto& v : card(receipt).subviews()) {
      auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(v);
    if (image && image->image()) return image->image()->name;
    }
    return "";
  }

  // Made once the stand-in has read the project's keys from the bundle it replaces.
  std::unique_ptr<testing::TestPictureBundle> pictures;
  std::shared_ptr<ReceiptServices> services;
  testing::ScriptedMainApi api;
};

TEST_F(SwipeResultViewControllerTest, BillPaymentShowsItsRowsAndLeadsHome) {
  auto receipt = show(2);
  Inspector inspector;
  EXPECT_EQ(receipt->successText(), "账单号付款成功");
  EXPECT_TRUE(inspector.byText("账单号付款成功"));
  EXPECT_TRUE(inspector.byText("100.50 元")) << inspector.render();
  EXPECT_TRUE(inspector.byText("0.50 元"));
  EXPECT_TRUE(inspector.byText("100.00 元")) << "the form's amount as given";
  // Seven rows of 25 on a base of 80 give a card 255 high, without the extra of tall rows.
  EXPECT_EQ(card(*receipt).frame().height, 80 + 25.0 * 7);
  EXPECT_EQ(icon(*receipt), "pay-done.png");
  // One big home button only; no way back through the navigation bar.
  EXPECT_FALSE(inspector.byText("返回"));
  EXPECT_FALSE(receipt->navigationItem().leftBarButtonItem());
  EXPECT_EQ(busids(), std::vector<std::string>{"M20011"});
  ASSERT_TRUE(inspector.tap("返回首页"));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), "HomeViewController");
}

TEST_F(SwipeResultViewControllerTest, APaidReceiptShowsTheSuccessIconHoweverFewItsRowsAndABadReplyTheServerError) {
  // Businesses whose receipt has the reference row only (a checkout's card road, member points):
  // one row, or none when the reply named no serial, and still a payment made.
  struct Case {
    int type;
    Json reply;
    size_t rows;
  };
  // 14 and 29 have no receipt of their own in traitsOf. The third case is the edge: an empty
  // object is a readable reply, so zero rows still go with the paid icon and no success text.
  for (const Case& c : {Case{14, kResultReply, 1}, Case{29, kResultReply, 1}, Case{29, Json::object(), 0}}) {
    SCOPED_TRACE(c.type);
    auto paid = show(c.type, kResultForm, c.reply);
    EXPECT_EQ(paid->rows().size(), c.rows);
    EXPECT_EQ(icon(*paid), "pay-done.png");
    EXPECT_FALSE(paid->successText());
    services->navigation->popToRoot(false);
  }
  // A bare string is no object, so the reply counts as unreadable: the rows stay empty, and the
  // error text picks the error icon.
  auto bad = show(10, kResultForm, Json("oops"));
  bad->setServerText("已受理");
  EXPECT_TRUE(bad->rows().empty());
  EXPECT_EQ(bad->successText(), "服务器错误");
  EXPECT_EQ(icon(*bad), "pay-error.png");
}

TEST_F(SwipeResultViewControllerTest, AReplyWithoutASerialShowsTheQueryNumberTheClientSentFirst) {
  // What the pay screen hands over: the number the journal's record names at the next start.
  auto receiptWith = [this](int type, Json reply, std::optional<std::string> query) {
    // show() has no way to pass a query number, so this builds the page by hand. It pops to the
    // root first, which lets one test call it several times.
    services->navigation->popToRoot(false);
    services->navigation->push(std::make_shared<NamedTestScreen>("SwipeViewController"), false);
    auto receipt = SwipeResultViewController::create();
    receipt->setBusinessType(type);
    receipt->setTraits(traitsOf(type));
    receipt->setTransactionData(kResultForm);
    receipt->setRetData(std::move(reply));
    receipt->setQueryNumber(std::move(query));
    services->navigation->push(receipt, false);
    marketingAnswered();
    return receipt;
  };
  Json noSerial = kResultReply;
  noSerial.erase("sysref");
  // One business with rows of its own and one with the reference row only. For 29 the reply names
  // no serial, so the query number is the whole list; for 2 it is put before the other rows.
  for (int type : {2, 29}) {
    SCOPED_TRACE(type);
    auto receipt = receiptWith(type, noSerial, "Q2026");
    ASSERT_FALSE(receipt->rows().empty());
    EXPECT_EQ(receipt->rows()[0]->leftValue(), "交易查询号");
    EXPECT_EQ(receipt->rows()[0]->rightValue(), "Q2026");
    EXPECT_TRUE(Inspector().byText("Q2026")) << Inspector().render();
    EXPECT_EQ(icon(*receipt), "pay-done.png");
  }
  // A "0000" without data names the payment the same way.
  EXPECT_TRUE(receiptWith(29, Json::object(), "Q2026")->rows().size() == 1 && Inspector().byText("Q2026"));
  // The reply's own serial is the number to ask with: no second one.
  auto withSerial = receiptWith(2, kResultReply, "Q2026");
  EXPECT_TRUE(Inspector().byText("REF1"));
  EXPECT_FALSE(Inspector().byText("Q2026"));
  // An empty serial names nothing: the query number stands in for it.
  Json emptySerial = kResultReply;
  emptySerial["sysref"] = "";
  EXPECT_TRUE(receiptWith(29, emptySerial, "Q2026") && Inspector().byText("Q2026"));
  // An unreadable reply shows no rows at all.
  EXPECT_TRUE(receiptWith(2, Json("oops"), "Q2026")->rows().empty());
}

TEST_F(SwipeResultViewControllerTest, TheMarketingBoxCoversNoButtonAndTheContentReachesIt) {
  marketingItem(MarketingEntity::initWithJson(Json{{"content", "满100减10"}, {"aType", "4"}}));
  for (int type : {0, 2, 4, 10, 21, 26, 27, 28, 29, 31, 34, 37}) {
    SCOPED_TRACE(type);
    auto receipt = show(type);
    auto& content = *receipt->scrollView();
    std::vector<std::shared_ptr<Button>> titled;
    std::shared_ptr<Button> marketing;
    for (const auto& v : content.subviews()) {
      auto button = std::dynamic_pointer_cast<Button>(v);
      if (!button) continue;
      if (button->currentTitle().empty()) marketing = button;
      else titled.push_back(button);
    }
    ASSERT_TRUE(marketing);
    ASSERT_FALSE(titled.empty());
    const auto box = marketing->frame();
    for (const auto& button : titled) {
      const auto f = button->frame();
      // Only heights are compared, because the box spans nearly the full width. A button from 400
      // to 440 passes with the box at 448, since 440 <= 448; one reaching down to 450 would fail.
      EXPECT_TRUE(f.y + f.height <= box.y || box.y + box.height <= f.y) << button->currentTitle();
    }
    EXPECT_GE(content.contentSize().height, box.y + box.height);
    // A user's tap reaches the first way out where it stands.
    EXPECT_TRUE(Inspector().tapControl(*titled.front()).isOk()) << titled.front()->currentTitle();
    RunLoop::main().runUntilIdle();
    // The tap above may already have left the page; popping to the root gives the next type the
    // same start either way.
    services->navigation->popToRoot(false);
  }
}

TEST_F(SwipeResultViewControllerTest, TransferShowsTheReplyMessageInPlaceOfTheSuccessText) {
  services->navigation->push(std::make_shared<NamedTestScreen>("SwipeViewController"), false);
  auto receipt = SwipeResultViewController::create();
  receipt->setBusinessType(10);
  receipt->setTraits(traitsOf(10));
  receipt->setTransactionData(kResultForm);
  receipt->setRetData(kResultReply);
  // Set before the push: viewDidLoad puts this text in place of the receipt's own. The title still
  // comes from the receipt, which is why it is checked as well. No wait for the marketing reply is
  // needed, as both are fixed at load.
  receipt->setServerText("转账已受理，预计两小时内到账");
  services->navigation->push(receipt, false);
  EXPECT_EQ(receipt->successText(), "转账已受理，预计两小时内到账");
  EXPECT_EQ(receipt->title(), "受理成功");
}

TEST_F(SwipeResultViewControllerTest, WhatTheBusinessAsksToFollowTheReceiptRunsOnceWithItsDisplayData) {
  // The first receipt has no afterReceipt, so the empty list shows that the page adds no reminder
  // by itself.
  show(2);
  EXPECT_TRUE(services->reminders.empty());
  PaymentTraits traits;
  traits.businessType = 1;
  traits.afterReceipt = [this](const Json& display) {
    services->reminders.push_back(ResultRows::text(display, "K_TRANSACTION_TARGET"));
  };
  auto receipt = show(traits);
  EXPECT_EQ(services->reminders, std::vector<std::string>{"6225880012345678"});
  // A way back and a return to the page run nothing again.
  receipt->viewWillAppear(false);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(services->reminders.size(), 1u);
}

TEST_F(SwipeResultViewControllerTest, TheBusinesssOwnReceiptAndButtonsReplaceThoseOfItsType) {
  PaymentTraits traits;
  // Type 2 gets 账单号付款成功 from traitsOf. The same number is set here to show that the traits'
  // functions decide and the number alone changes nothing.
  traits.businessType = 2;
  traits.receipt = [](const Json& display, const Json& reply) {
    return ReceiptContent{.title = "收款成功",
                          .successText = "已到账 " + ResultRows::text(display, "K_TRANSACTION_AMOUNT"),
                          .rows = {TransactionInfoLabelSource::sourceWithLeftValue(
                              "参考号", std::optional<std::string>(ResultRows::text(reply, "sysref")))}};
  };
  traits.resultButtons = {PaymentTraits::ResultButton::popTo("继续收款", "BusinessForm", 0), {"返回首页", {}}};
  auto receipt = show(traits);
  Inspector inspector;
  EXPECT_EQ(receipt->title(), "收款成功");
  EXPECT_EQ(receipt->successText(), "已到账 100.00");
  EXPECT_TRUE(inspector.byText("REF1")) << inspector.render();
  EXPECT_FALSE(inspector.byText("账单号付款成功"));
  ASSERT_TRUE(inspector.tap("继续收款"));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), "BusinessForm");
  // Without that screen on the stack: the root.
  services->navigation->popToRoot(false);
  services->navigation->push(std::make_shared<NamedTestScreen>("SwipeViewController"), false);
  auto alone = SwipeResultViewController::create();
  alone->setTraits(traits);
  services->navigation->push(alone, false);
  marketingAnswered();
  ASSERT_TRUE(Inspector().tap("继续收款"));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), "HomeViewController");
}

TEST_F(SwipeResultViewControllerTest, MarketingReplyFillsTheBoxAndAFailureOnlyPrompts) {
  MarketingEntity item;
  item.setContent("本周刷卡立减5元");
  item.setAType("2");
  item.setNote("B00001");
  marketingItem(item);
  auto receipt = show(2);
  EXPECT_EQ(receipt->marketingLb()->text(), "本周刷卡立减5元");
  ASSERT_TRUE(receipt->marketingEntity());

  // The server cannot be reached.
  services->navigation->popToRoot(false);
  // Nothing listens at this address, so the request fails. show() waits until it is over, and only
  // then is the working address put back; restoring it earlier could let the request succeed.
  ServerConfig::current().setMainApiBase(testing::ScriptedMainApi::closedAddress());
  auto failed = show(2);
  ServerConfig::current().setMainApiBase(api.server->apiBaseAddress());
  const size_t rows = failed->rows().size();
  EXPECT_NE(Inspector().render().find("网络连接失败"), std::string::npos);
  EXPECT_EQ(failed->marketingLb()->text(), "");
  EXPECT_FALSE(failed->marketingEntity());
  EXPECT_EQ(failed->rows().size(), rows);
  EXPECT_EQ(failed->successText(), "账单号付款成功");
  EXPECT_EQ(top(), SwipeResultViewController::kClassName);

  // "0000" without data: no item, no prompt.
  services->navigation->popToRoot(false);
  marketingItem(std::nullopt);
  auto none = show(2);
  EXPECT_FALSE(none->marketingEntity());
}

TEST_F(SwipeResultViewControllerTest, MarketingTapHandsOnlyOpenableItems) {
  auto receipt = show(2);
  Inspector inspector;
  // Without an item the tap only leads home.
  ASSERT_TRUE(inspector.tapControl(*std::dynamic_pointer_cast<platform::ui::Control>(receipt->scrollView()->subviews().back())));
  MarketingEntity item;
  item.setContent("去看看");
  item.setAType("1");
  item.setAUrl("javascript:alert(1)");
  marketingItem(item);
  // Asked again by hand, so the same receipt gets a second and a third item; the local pointer
  // keeps the page alive after the tap above.
  receipt->requestAdvertise();
  marketingAnswered();
  receipt->marketingOpen();
  item.setAUrl("https://ad.example/week");
  marketingItem(item);
  receipt->requestAdvertise();
  marketingAnswered();
  receipt->marketingOpen();
  // The three calls in order: no item, so type 4 with empty fields; type 1 with an address that is
  // no web page, turned into 4; type 1 with an https address, handed over whole.
  ASSERT_EQ(services->marketing.size(), 3u);
  EXPECT_EQ(services->marketing[0], (std::vector<std::string>{"4", "", "", ""}));
  EXPECT_EQ(services->marketing[1][0], "4") << "an advert without a web address opens nothing";
  EXPECT_EQ(services->marketing[2], (std::vector<std::string>{"1", "", "去看看", "https://ad.example/week"}));
}

TEST_F(SwipeResultViewControllerTest, MarketingReplyAfterThePageWasLeftIsDropped) {
  MarketingEntity item;
  item.setContent("x");
  marketingItem(item);
  // The server holds one reply back. show() must therefore not wait for it, or the wait would not
  // end in time.
  api.server->script("getMarketing", testing::Scripted::heldReply(), 1);
  waitsForMarketing = false;
  // Only a weak pointer is kept, so the navigation stack is the page's owner and popping can
  // release it.
  std::weak_ptr<SwipeResultViewController> weak = show(2);
  // Waits until the request has reached the server; a pop before that might test a request not yet
  // sent.
  ASSERT_TRUE(testing::ScriptedMainApi::waitFor([&] { return api.server->http().heldCount() == 1; }));
  services->navigation->popToRoot(false);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(weak.expired());
  // The reply now meets an expired pointer and its handler returns at once. The test passes by
  // finishing without touching the page.
  api.server->http().releaseHeld();
  marketingAnswered();
}

TEST_F(SwipeResultViewControllerTest, BackToTheBusinessGoesThroughTheHomeScreenByTitle) {
  struct Case {
    std::string busid;
    std::vector<std::optional<std::string>> titles;  // what the home screen was asked
  };
  for (const Case& c : {Case{"M20011", {std::string("手机充值")}},
                        Case{"M20014", {std::nullopt}},  // a screen class without a box
                        Case{"M20012", {}},              // a label, no screen class
                        Case{"M20013", {}},              // empty
                        Case{"X99999", {}},              // not in the table
                        Case{"", {}}}) {
    // The recorder outlives a round, so the list is emptied before each.
    services->titles.clear();
    show(6, kResultForm, kResultReply, c.busid);
    ASSERT_TRUE(Inspector().tap("继续充值"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(services->titles, c.titles) << c.busid;
    // gotoNewBusiness is only recorded and moves nothing, so the stack is checked just for the
    // cases that go home by backHomeView. M20014 is asked for with no title, which is not the same
    // as not being asked.
    if (c.titles.empty()) {
      EXPECT_EQ(top(), "HomeViewController") << c.busid;
    }
    services->navigation->popToRoot(false);
  }
}

TEST_F(SwipeResultViewControllerTest, OpenedByAnotherAppHomeAnswersTheCaller) {
  services->otherAppLaunching = true;
  show(5);
  ASSERT_TRUE(Inspector().tap("返回首页"));
  // backHomeView returns after answering the caller, so exactly one call is recorded and the stack
  // keeps the receipt on top.
  EXPECT_EQ(services->returns, std::vector<bool>{false});
  EXPECT_EQ(top(), SwipeResultViewController::kClassName);
}

TEST_F(SwipeResultViewControllerTest, ButtonsByType) {
  struct Case {
    int type;
    std::vector<std::pair<std::string, double>> buttons;  // title, centre x
  };
  for (const Case& c : {Case{0, {{"继续查询", 80}, {"返回首页", 240}}},
                        Case{21, {{"继续充值>>", 80}, {"返回首页", 240}}}, Case{4, {{"继续购买", 80}, {"返回首页", 240}}},
                        Case{10, {{"继续转账", 80}, {"返回首页", 240}}}, Case{37, {{"继续汇款", 80}, {"返回首页", 240}}},
                        Case{28, {{"继续购物", 80}, {"返回首页", 240}}}, Case{27, {{"继续购物", 80}, {"返回首页", 240}}},
                        Case{11, {{"返回", 80}, {"返回首页", 240}}}, Case{31, {{"返回首页", 160}}},
                        Case{30, {{"返回首页", 160}}}}) {
    show(c.type);
    Inspector inspector;
    std::vector<std::pair<std::string, double>> found;
    for (const auto& v : inspector.byKind("Button")) {
      auto button = std::dynamic_pointer_cast<platform::ui::Button>(v);
      // The marketing button has no title for the normal state and is left out here. The remaining
      // centres are 160 for one button, 80 and 240 for two.
      if (button && button->title(platform::ui::ControlState::Normal)) found.emplace_back(*button->title(platform::ui::ControlState::Normal), button->frame().midX());
    }
    EXPECT_EQ(found, c.buttons) << c.type;
    services->navigation->popToRoot(false);
  }
}

// The payment's record goes when the user takes one of the receipt's own ways (each button of
// each kind of receipt, the marketing box), and only then: the receipt taken away by a pop to the
// root (another app's call, a link, a push), covered by a modal or by a screen pushed over it, or
// popped by anything but its own buttons keeps it for the next start.
TEST_F(SwipeResultViewControllerTest, TheRecordGoesWithTheReceiptsOwnWaysAndStaysWhenTheReceiptIsOnlyTakenAway) {
  auto heldBy = [&](SwipeResultViewController& receipt) {
    // A real record file is written, so the test can look for it on disk. If writing fails the
    // EXPECT reports it and an empty path is returned.
    auto record = CommitJournal::write({"M20011", "100.00", "Q1", "2026-12-14T10:00:00Z"});
    EXPECT_TRUE(record);
    receipt.holdRecord(record);
    return record.value_or(platform::Path());
  };
  struct Way {
    int type;
    std::string button;  // empty: the marketing box
  };
  for (const Way& way : {Way{0, "继续查询"}, Way{0, "返回首页"}, Way{21, "继续充值>>"}, Way{4, "继续购买"},
                         Way{10, "继续转账"}, Way{37, "继续汇款"}, Way{27, "继续购物"}, Way{11, "返回"},
                         Way{31, "返回首页"}, Way{2, ""}}) {
    SCOPED_TRACE(std::to_string(way.type) + " " + way.button);
    auto receipt = show(way.type);
    const platform::Path record = heldBy(*receipt);
    RunLoop::main().advance(3);
    Inspector inspector;
    if (way.button.empty()) {
      ASSERT_TRUE(inspector.tapControl(*std::dynamic_pointer_cast<platform::ui::Control>(receipt->scrollView()->subviews().back())));
    } else {
      ASSERT_TRUE(inspector.tap(way.button)) << inspector.render();
    }
    RunLoop::main().advance(1);
    EXPECT_FALSE(platform::fs::exists(record)) << "left by its own way";
    services->navigation->dismissModal(false);
    services->navigation->popToRoot(false);
  }

  using Takes = std::function<void(SwipeResultViewController&)>;
  // None of these goes through leave(), which the page's own controls call first; that call is the
  // difference the test is about.
  const std::pair<const char*, Takes> takenAway[] = {
      {"a pop to the root", [&](SwipeResultViewController&) { services->navigation->popToRoot(true); }},
      {"a pop of the page", [&](SwipeResultViewController&) { services->navigation->pop(false); }},
      {"a modal over it",
       [&](SwipeResultViewController&) { services->navigation->presentModal(std::make_shared<NamedTestScreen>("Cover"), true); }},
      {"a screen pushed over it",
       [&](SwipeResultViewController&) { services->navigation->push(std::make_shared<NamedTestScreen>("Pushed"), true); }},
      {"a modal, then a pop to the root under it",
       [&](SwipeResultViewController&) {
         services->navigation->presentModal(std::make_shared<NamedTestScreen>("Cover"), false);
         services->navigation->popToRoot(false);
       }},
  };
  for (const auto& [name, take] : takenAway) {
    SCOPED_TRACE(name);
    auto receipt = show(2);
    const platform::Path record = heldBy(*receipt);
    RunLoop::main().advance(3);
    take(*receipt);
    RunLoop::main().advance(1);
    services->navigation->dismissModal(false);
    RunLoop::main().advance(1);
    // The test's own reference goes before the last pop, so the page can be destroyed before the
    // check. The record has to outlast the page object, not just its time on the screen.
    receipt.reset();
    services->navigation->popToRoot(false);
    RunLoop::main().advance(1);
    EXPECT_TRUE(platform::fs::exists(record)) << "taken away, not left: the next start names the payment";
    PaymentJournal::remove(record);
  }
}

// A page of a payment whose screen keeps the navigation bar's back button: that back is one of
// the page's own ways, and lets the record go as it pops the page.
TEST_F(SwipeResultViewControllerTest, TheBarsBackOfAPageOfAPaymentIsOneOfItsOwnWays) {
  // Adds nothing but a class name, so whatever happens to the record comes from PaymentRecordPage
  // and not from the receipt.
  class BarBackPage : public PaymentRecordPage<NVXViewController> {
   public:
    std::string className() const override { return "BarBackPage"; }
  };
  services->navigation->push(std::make_shared<NamedTestScreen>("BusinessForm"), false);
  auto page = std::make_shared<BarBackPage>();
  auto record = CommitJournal::write({"M20011", "100.00", "Q1", "2026-12-14T10:00:00Z"});
  ASSERT_TRUE(record);
  page->holdRecord(record);
  services->navigation->push(page, false);
  RunLoop::main().advance(3);
  ASSERT_TRUE(page->navigationItem().leftBarButtonItem()) << "the page keeps the bar's back";
  // Calls the handler directly, in place of a tap on the bar. One call must do both: pop to
  // BusinessForm and remove the record.
  page->backButtonPressed();
  RunLoop::main().advance(1);
  EXPECT_EQ(top(), "BusinessForm");
  EXPECT_FALSE(platform::fs::exists(*record));
}

TEST_F(SwipeResultViewControllerTest, ContinueButtonsFindTheirScreens) {
  // Balance inquiry: back to the pay screen.
  show(0);
  ASSERT_TRUE(Inspector().tap("继续查询"));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(top(), "SwipeViewController");
  services->navigation->popToRoot(false);
  // Lottery top-up: only a wallet recharge screen; without one the page stays.
  show(21);
  ASSERT_TRUE(Inspector().tap("继续充值>>"));
  // Here popToClass finds no RechargeViewController, answers false, and no other way is tried.
  EXPECT_EQ(top(), SwipeResultViewController::kClassName);
  services->navigation->popToRoot(false);
  // Mall: no mall screen on the stack leads home and opens the mall.
  show(26);
  ASSERT_TRUE(Inspector().tap("继续购物"));
  EXPECT_EQ(top(), "HomeViewController");
  EXPECT_EQ(services->codes, std::vector<std::string>{"B00015"});
}

TEST_F(SwipeResultViewControllerTest, OwnCardReceiptShowsThePayeeCardAndMallReceiptsTheHotline) {
  Json form = kResultForm;
  // The payee's name and bank are nested in the form, not in the reply, while the card number
  // comes from K_TRANSACTION_TARGET.
  form["NVX_USERCARD"] = Json{{"NVX_USERNAME", "张三"}, {"NVX_BANKINFO", Json{{"bankName", "招商银行"}}}};
  auto own = show(31, form);
  Inspector inspector;
  EXPECT_TRUE(inspector.byText("请耐心等待银行入账"));
  for (const char* text : {"张三", "招商银行", "6225880012345678"}) EXPECT_TRUE(inspector.byText(text)) << text;
  // The fixed height, grown to hold the marketing box below the button.
  EXPECT_EQ(own->scrollView()->contentSize().height, 580);
  services->navigation->popToRoot(false);

  auto mall = show(26);
  EXPECT_TRUE(Inspector().containingText("如有疑问请拨打客服电话："));
  EXPECT_TRUE(Inspector().byText("您的订单正在处理中"));
  EXPECT_EQ(mall->rows().size(), 3u) << "the order, the card and the amount: no reference row";
}

TEST_F(SwipeResultViewControllerTest, UnwiredWaysBackFindTheirScreens) {
  struct Case {
    int type;
    const char* popController;  // "" for none
    const char* under;          // a screen pushed under the form, "" for none
    std::string top;            // the screen on top afterwards
    int refreshes;
  };
  // With LotteryTopUpViewController named, the page pops and asks for one refresh only if that
  // screen is on the stack; otherwise it stays and asks for none. NVXMultPayViewController is
  // popped to without a refresh. UserHomeViewController asks for the refresh and ends a modal, so
  // the receipt is still on top.
  for (const Case& c : {Case{34, "", "", "HomeViewController", 0}, Case{11, "", "", "BusinessForm", 0},
                        Case{31, "", "", "HomeViewController", 0}, Case{5, "", "", "HomeViewController", 0},
                        Case{5, "LotteryTopUpViewController", "LotteryTopUpViewController", "LotteryTopUpViewController", 1},
                        Case{5, "LotteryTopUpViewController", "", SwipeResultViewController::kClassName, 0},
                        Case{5, "NVXMultPayViewController", "NVXMultPayViewController", "NVXMultPayViewController", 0},
                        // The lottery's account screen: only the refresh and the end of a presentation.
                        Case{5, "UserHomeViewController", "", SwipeResultViewController::kClassName, 1}}) {
    services->lotteryRefreshes = 0;
    // Pushed before show(), so it lies below BusinessForm and the pop has to pass three screens.
    if (*c.under) services->navigation->push(std::make_shared<NamedTestScreen>(c.under), false);
    Json form = kResultForm;
    if (*c.popController) form["POP_CONTROLER"] = c.popController;
    auto receipt = show(c.type, form);
    receipt->doneButtonPressed();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(top(), c.top) << c.type << " " << c.popController;
    EXPECT_EQ(services->lotteryRefreshes, c.refreshes) << c.type << " " << c.popController;
    services->navigation->popToRoot(false);
  }
}

// "返回首页" leads to the root of the receipt's stack whatever screen the payment names to return
// to (the lottery's account that opened a wallet top-up included): only Done follows that name.
TEST_F(SwipeResultViewControllerTest, HomeLeadsToTheRootEvenWhenTheLotteryAccountOpenedTheTopUp) {
  // Both names must give the same result. With UserHomeViewController, backMainLotteryTicket would
  // have asked for a refresh, so a count of 0 shows that the button did not go that way.
  for (const char* popController : {"UserHomeViewController", ""}) {
    services->lotteryRefreshes = 0;
    PaymentTraits traits;
    traits.businessType = 5;
    result_pages::homeOnly(traits);
    Json form = kResultForm;
    if (*popController) form["POP_CONTROLER"] = popController;
    show(traits, form);
    ASSERT_TRUE(Inspector().tap("返回首页").isOk());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(services->lotteryRefreshes, 0) << popController;
    EXPECT_EQ(top(), "HomeViewController") << popController;
    services->navigation->popToRoot(false);
  }
}

TEST_F(SwipeResultViewControllerTest, TallRowsMakeTheCardTallerAndTakeThreeLines) {
  tallRows = true;
  PaymentTraits traits;
  traits.businessType = 18;
  ReceiptRows::insurance(traits);   // its remark wraps
  auto receipt = show(traits);
  EXPECT_EQ(card(*receipt).frame().height, 80 + 25.0 * static_cast<double>(receipt->rows().size()) + 25);
  bool threeLines = false;
  for (const auto& v : card(*receipt).subviews()) {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(v);
    if (label && label->numberOfLines() == 3) threeLines = true;
  }
  EXPECT_TRUE(threeLines);
}

TEST_F(SwipeResultViewControllerTest, ReceiptScreenIsReleasedWhenPopped) {
  // The helper gets a factory and not a page, so the test holds no reference that would keep it
  // alive. An empty list means that no screen survived its pop.
  EXPECT_EQ(testing::screensNotReleased(*services->navigation,
                                        {{PayResultScreen::kReceiptClassName, [this] {
                                            auto r = SwipeResultViewController::create();
                                            return std::static_pointer_cast<platform::ui::ViewController>(r);
                                          }}}),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace nvx
