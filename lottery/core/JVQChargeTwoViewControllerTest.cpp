// The lottery top-up form against the lottery stand-in (which books each 1208 order) and the
// main-API stand-in (the top-up notice).
#include "lottery/core/JVQChargeTwoViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lottery/core/ChargeViewController.h"
#include "lottery/core/testing/LotteryScreenFixture.h"
#include "net/ServerConfig.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Label.h"
#include "standin/MainApiStandin.h"
#include "standin/mainapi/LotteryNotices.h"

namespace nvx::lottery {
namespace {

using Fault = standin::ScriptedAnswer;
using Scripted = standin::MainApiStandin::Scripted;
using platform::Strings;

class JVQChargeTwoViewControllerTest : public testing::LotteryScreenFixture {
 protected:
  // The main API is started before its address is read, and ServerConfig points to it before a
  // test opens a form, because opening one already asks for the notice. The uid set here, 70001,
  // is the first field the tests expect in each order.
  void SetUp() override {
    LotteryScreenFixture::SetUp();
    auto settings = standin::MainApiStandin::Settings::fromProjectFiles();
    ASSERT_TRUE(settings.isOk()) << settings.error();
    mainApi = std::make_unique<standin::MainApiStandin>(settings.value());
    ASSERT_TRUE(mainApi->start().isOk());
    ServerConfig::current().setMainApiBase(mainApi->apiBaseAddress());
    mainApi->addSession("m1", "host-token");
    StaticVariable::shared().setUid("70001");
  }
  // GoogleTest calls this even when an ASSERT in SetUp has failed, so mainApi may still be null
  // here.
  void TearDown() override {
    if (mainApi) mainApi->stop();
    LotteryScreenFixture::TearDown();
  }
  // The form as the menu opens it from its row.
  std::shared_ptr<JVQChargeTwoViewController> open(int row = 0) {
    // The form keeps only a weak pointer to its menu and reads its mode from there. Keeping the
    // menu in the fixture lets a test change the mode of an open form with setSelected.
    menu = ChargeViewController::create();
    host->navigation->push(menu, false);
    settle();
    EXPECT_TRUE(inspector().tapCell(0, row).isOk());
    settle();
    // An ASSERT cannot be used in a function that returns a value, so a failed cast yields null
    // and each caller asserts the form itself.
    auto form = std::dynamic_pointer_cast<JVQChargeTwoViewController>(top());
    EXPECT_TRUE(form);
    return form;
  }
  // Returns right after the tap without waiting for an answer. Callers wait with answered() when a
  // reply is due, with await() when it is held or lost, and with settle() when nothing may be
  // sent.
  void submit(JVQChargeTwoViewController& form, const std::string& amount) {
    form.moneyField()->setText(amount);
    tap("提交信息");
  }
  // Counts the orders the server booked, whereas messages(1208) counts those that arrived. The two
  // differ when an order reaches the server but is dropped before it is processed.
  size_t orders() const { return static_cast<size_t>(server->currentScript().payServiceOrders->load()); }

  std::unique_ptr<standin::MainApiStandin> mainApi;
  std::shared_ptr<ChargeViewController> menu;
};

TEST_F(JVQChargeTwoViewControllerTest, AWholeAmountIsOrderedAndTheNoticeShown) {
  auto form = open(1);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->title(), "账户充值");
  EXPECT_EQ(form->mode(), 1);
  // The notice arrives asynchronously, so the page text and the last main-API request can be
  // checked only once the box has a page.
  ASSERT_TRUE(await([&] { return form->remindPage()->hasPage(); }));
  settle();
  EXPECT_NE(form->remindPage()->pageText().find("充值提示"), std::string::npos);
  EXPECT_NE(mainApi->http().lastRequest()->query.find("busId=B00013_3"), std::string::npos);
  EXPECT_FALSE(form->loadingShown());

  submit(*form, "100");
  ASSERT_TRUE(answered(1208, 1));
  const auto order = server->messages(1208).at(0);
  // The typed text goes out unchanged as the last field: "100" stays "100", without decimals.
  EXPECT_EQ(order.fields, (std::vector<std::string>{"70001", "3", "100"}));
  EXPECT_TRUE(order.digestOk);
  EXPECT_FALSE(form->orderNo().empty());
  EXPECT_EQ(alertText(), "<none>") << "an accepted order shows nothing";
  EXPECT_FALSE(form->zfbRunning());
}

// The notice's "充值说明" leads to the lottery server's top-up help on its configured base, port
// included, the address the help tab loads.
TEST_F(JVQChargeTwoViewControllerTest, TheNoticesLinkKeepsTheLotteryServersPort) {
  // Must come before open(), since the notice that carries the link is fetched when the form
  // opens.
  standin::setLotteryNoticeBase(*mainApi, server->baseAddress());
  auto form = open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([&] { return form->remindPage()->hasPage(); }));
  settle();
  ASSERT_TRUE(inspector().followLink("充值说明").isOk()) << inspector().render();
  settle();
  // The link goes to the system's opener exactly once, and the form stays on top instead of being
  // replaced by the help page.
  EXPECT_EQ(platform::UrlOpener::shared().opened(), (std::vector<std::string>{server->baseAddress() + "/360/chongzhi.html"}));
  EXPECT_EQ(top(), form);
}

// Digits go as typed, 0 included, and the lottery server judges the amount; only a text that is
// no whole number is refused on the form.
TEST_F(JVQChargeTwoViewControllerTest, DigitsAreSentAsTypedAndTheServerJudgesThem) {
  auto form = open();
  ASSERT_TRUE(form);
  struct Refused {
    const char* amount;
    const char* alert;
  };
  // "10.5" and "-5" each hold a character that is no digit, while "1234567890" has ten digits, one
  // more than the form takes. An empty text has its own message.
  for (const Refused& c : {Refused{"", "请填写充值金额"}, Refused{"10.5", "充值金额请填写整数"},
                           Refused{"-5", "充值金额请填写整数"}, Refused{"1234567890", "充值金额请填写整数"}}) {
    submit(*form, c.amount);
    settle();
    EXPECT_EQ(alertText(), c.alert) << c.amount;
    // Three of the cases share one message, so an alert left standing would let the next case pass
    // without the form having refused anything.
    platform::ui::AlertView::dismissAll();
  }
  EXPECT_TRUE(server->messages(1208).empty());

  // The stand-in refuses an order of nothing as a server would: 订单处理失败.
  size_t sent = 0;
  // "000" must arrive as "000", which shows that the text is not turned into a number and back on
  // the way.
  for (const char* amount : {"0", "000"}) {
    SCOPED_TRACE(amount);
    submit(*form, amount);
    // The count rises before it is compared, so the first round waits for answer 1 and the second
    // for answer 2.
    ASSERT_TRUE(answered(1208, ++sent));
    settle();
    EXPECT_EQ(server->messages(1208).back().fields, (std::vector<std::string>{"70001", "3", amount}));
    EXPECT_EQ(alertText(), "订单处理失败");
    platform::ui::AlertView::dismissAll();
    EXPECT_FALSE(form->zfbRunning());
  }
}

TEST_F(JVQChargeTwoViewControllerTest, ResultsAndASecondTapWhileOneRuns) {
  auto form = open();
  ASSERT_TRUE(form);
  server->setFault(1208, Fault::heldReply());
  submit(*form, "50");
  // Waits for the order to arrive, not for its answer: the reply is held back, which keeps the
  // order under way while the second tap is made.
  ASSERT_TRUE(await([&] { return server->messages(1208).size() == 1; }));
  EXPECT_TRUE(form->zfbRunning());
  tap("提交信息");
  server->http().releaseHeld();
  settle();
  EXPECT_EQ(server->messages(1208).size(), 1u) << "the second tap sent nothing";
  server->setFault(1208, Fault::normal());

  struct Case {
    int result;
    const char* alert;
  };
  // A judged failure has to unlock the form, or the next round's order would never arrive. The
  // loop therefore also checks the unlocking: with one order already sent, the three cases bring
  // the count to 2, 3 and 4.
  for (const Case& c : {Case{2, "订单处理失败"}, Case{0, "请重试"}, Case{9, "请重试"}}) {
    server->script([&](auto& s) { s.payServiceTopUpResult = c.result; });
    const size_t before = server->messages(1208).size();
    submit(*form, "20");
    ASSERT_TRUE(answered(1208, before + 1));
    EXPECT_EQ(alertText(), c.alert) << c.result;
    platform::ui::AlertView::dismissAll();
  }
  // The server refuses (3000, no result): nothing was ordered, and any result but 1 and 2 reads
  // "请重试", so the user may try again.
  server->setFault(1208, Fault::error("3000", "请求被拒绝"));
  submit(*form, "20");
  settle();
  EXPECT_EQ(alertText(), "请重试");
  EXPECT_FALSE(form->zfbRunning());
  platform::ui::AlertView::dismissAll();
  // No connection at all: nothing was sent, no pending page, and the form is free again.
  server->setFault(1208, Fault::normal());
  const size_t sent = server->messages(1208).size();
  {
    // The lottery server is out of reach only within this block. The order after it must arrive
    // again, as number sent + 1, which also shows that the failed connection did not lock the
    // form.
    testing::NoLotteryServer nobody;
    submit(*form, "20");
    settle();
    EXPECT_EQ(alertText(), "连接超时");
    EXPECT_FALSE(form->zfbRunning());
    EXPECT_EQ(top(), form) << "no pending page: nothing was sent";
  }
  platform::ui::AlertView::dismissAll();
  EXPECT_EQ(server->messages(1208).size(), sent);
  // The loop above left the scripted result at 9, so it is set back to 1 to have the last order
  // accepted.
  server->script([](auto& s) { s.payServiceTopUpResult = 1; });
  submit(*form, "20");
  ASSERT_TRUE(answered(1208, sent + 1));
  EXPECT_EQ(alertText(), "<none>");
}

// A connection dropped once the order went out, before or after the server took it, looks the same
// to the client. The page says in its own words that the outcome is unknown, and where the form
// was reached on the host's stack, whose bar the home screen hides, it shows its title and its way
// back all the same.
TEST_F(JVQChargeTwoViewControllerTest, AnUnknownOutcomeShowsOnlyThePendingPageAndIsNeverResent) {
  for (Fault fault : {Fault::dropConnection(), Fault::dropAfterProcessing(), Fault::httpStatus(504), Fault::cut()}) {
    SCOPED_TRACE(fault);
    // Hidden before the form opens, so that the title and the way back found below can only be
    // there because the pending page brings the bar back.
    host->navigation->setNavigationBarHidden(true, false);
    auto form = open();
    ASSERT_TRUE(form);
    server->setFault(1208, fault);
    const size_t before = server->messages(1208).size();
    submit(*form, "100");
    ASSERT_TRUE(await([&] { return server->messages(1208).size() == before + 1; }));
    settle();
    auto page = top();
    ASSERT_EQ(page->className(), TopUpPendingController::kClassName);
    EXPECT_EQ(alertText(), "<none>") << "never shown as failed";
    // Looks only at labels inside the page's own view. The bar's title "充值结果未知" contains "结果未知"
    // too, and a search of the whole screen would pass even if the page itself said nothing.
    const auto pageSays = [&](std::string_view words) {
      return inspector().find([&](const platform::ui::View& view) {
        const auto* label = dynamic_cast<const platform::ui::Label*>(&view);
        return label && view.isDescendantOf(*page->view()) && label->text().find(words) != std::string::npos;
      }) != nullptr;
    };
    EXPECT_TRUE(pageSays("结果未知")) << inspector().render();
    EXPECT_TRUE(inspector().byText("充值结果未知")) << inspector().render();
    EXPECT_TRUE(inspector().byText("返回")) << inspector().render();
    host->navigation->pop(false);
    settle();
    // The field still holds "100", a valid amount, so only the lock can stop this tap. In the
    // first round the count stays at 1, in the fourth at 4.
    tap("提交信息");
    settle();
    EXPECT_EQ(server->messages(1208).size(), before + 1) << "the form stays locked";
    // The locked form is left behind, and the next round opens a new one, which starts unlocked.
    host->navigation->popToRoot(false);
    settle();
  }
  // Four orders arrived and two were booked, yet the form treated all four alike.
  EXPECT_EQ(orders(), 2u) << "the drop after processing and the cut reply were booked; the drop before it and the "
                             "gateway's page booked nothing";
}

TEST_F(JVQChargeTwoViewControllerTest, PhoneCardModesSendNothingAndARefusedNoticeIsTold) {
  // Every refusal leaves the box empty and says why, in the service's words; so does a dropped
  // connection, in the client's.
  for (const auto& [answer, told] : std::vector<std::pair<Scripted, std::string>>{
           {Scripted::error("3009", "暂无说明"), "暂无说明"},
           {Scripted::dropConnection(), Strings::localized("NetworkConnectionFailed")}}) {
    SCOPED_TRACE(told);
    mainApi->script("getBusiDesc", answer, 1);
    auto refused = open();
    ASSERT_TRUE(refused);
    ASSERT_TRUE(await([] { return platform::ui::AlertView::top() != nullptr; }));
    EXPECT_EQ(alertText(), told);
    platform::ui::AlertView::dismissAll();
    EXPECT_FALSE(refused->remindPage()->hasPage());
    host->navigation->popToRoot(false);
    settle();
  }

  mainApi->script("getBusiDesc", Scripted::error("3001", "安全认证失败"), 1);
  auto form = open();
  ASSERT_TRUE(form);
  ASSERT_TRUE(await([] { return platform::ui::AlertView::top() != nullptr; }));
  auto alert = platform::ui::AlertView::top();
  EXPECT_EQ(alert->message(), "安全认证失败");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
  platform::ui::AlertView::dismissAll();
  EXPECT_FALSE(form->remindPage()->hasPage());

  // The open form follows the menu's choice at once. "50" would be ordered in mode 0 or 1, but in
  // mode 3 it brings neither an order nor an alert.
  menu->setSelected(3);
  submit(*form, "50");
  settle();
  EXPECT_EQ(alertText(), "<none>");
  EXPECT_TRUE(server->messages(1208).empty());
}

TEST(JVQChargeTwoPhoneCardTest, CardCodesAmountsAndResultTexts) {
  struct Case {
    int mode;
    const char* type;
    const char* amount;
    int code;
  };
  // "30元" and "300元" must not be confused by a partial match: they give 1002 and 1005. In mode 2
  // an unlisted type such as "联通卡" gets a code in the 12xx range, as "移动浙江卡" does. In mode 4 the
  // codes do not rise with the amount: 50 yuan is 3001 and 20 yuan is 3002.
  for (const Case& c : {Case{2, "移动全国卡", "30元", 1002}, Case{2, "移动全国卡", "300元", 1005},
                        Case{2, "移动江苏卡", "50元", 1102}, Case{2, "移动浙江卡", "20元", 1201}, Case{2, "联通卡", "50元", 1204},
                        Case{3, "", "20元", 2001}, Case{3, "", "100元", 2004}, Case{4, "", "50元", 3001},
                        Case{4, "", "20元", 3002}}) {
    EXPECT_EQ(JVQChargeTwoViewController::cardCode(c.mode, c.type, c.amount), c.code) << c.mode << c.type << c.amount;
  }
  EXPECT_EQ(JVQChargeTwoViewController::cardAmount("300元"), "300.00");
  // An amount that is not on the list becomes "0.00" and is not converted to "25.00".
  EXPECT_EQ(JVQChargeTwoViewController::cardAmount("25元"), "0.00");
  EXPECT_EQ(JVQChargeTwoViewController::phoneCardResultText(1), "充值成功，但到账可能延迟");
  EXPECT_EQ(JVQChargeTwoViewController::phoneCardResultText(13), "您使用的充值卡为地方专用卡，不能支付");
  // 13 still has a text of its own; 14 falls back to the same text as 0.
  EXPECT_EQ(JVQChargeTwoViewController::phoneCardResultText(14), "请重试");
  EXPECT_EQ(JVQChargeTwoViewController::phoneCardResultText(0), "请重试");
}

TEST_F(JVQChargeTwoViewControllerTest, APhoneCardOrderIsCheckedByTheServerAndADropIsUnknown) {
  auto form = open(1);
  ASSERT_TRUE(form);
  menu->setSelected(2);  // no row of the menu reaches the phone-card modes
  // makeData takes the carrier from the title. With the form's usual "账户充值" it would be 3 instead
  // of 1.
  form->setTitle("中国移动充值卡充值");
  auto order = form->makeData("移动全国卡", "30元", "12345678901234567", "123456789012345678");
  EXPECT_EQ(order.carrier, 1);
  std::optional<Reply<LotteryPhoneCardResult>> answer;
  auto stub = LotteryOperations::phoneCardTopUp(order, [&](Reply<LotteryPhoneCardResult> r) { answer = std::move(r); });
  ASSERT_TRUE(await([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->isOk());
  EXPECT_EQ(answer->data().result, 1);
  const auto sent = server->messages(1207).at(0);
  EXPECT_EQ(sent.fields, (std::vector<std::string>{"70001", "1", "1002", "12345678901234567", "123456789012345678", "30.00"}));

  server->setFault(1207, Fault::dropAfterProcessing());
  // Without the reset the await below would end at once on the first order's answer.
  answer.reset();
  stub = LotteryOperations::phoneCardTopUp(order, [&](Reply<LotteryPhoneCardResult> r) { answer = std::move(r); });
  ASSERT_TRUE(await([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->kind(), ReplyKind::OutcomeUnknown);
  // One message per call: the dropped reply did not make the client send the card a second time.
  EXPECT_EQ(server->messages(1207).size(), 2u);
}

}  // namespace
}  // namespace nvx::lottery

