// The large-transfer application and management against the main-API stand-in: the agreement
// gating "提交申请", the application's checks, the management list with its states, paging,
// instructions page, deletes and the way back of each road.
#include <gtest/gtest.h>

#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "transfer/DYTransferViewController.h"
#include "transfer/TransferBigOpenManageViewController.h"
#include "transfer/TransferBigPayViewController.h"
#include "transfer/TransferRemittanceViewController.h"
#include "transfer/VeriftBillViewController.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Manage = TransferBigOpenManageViewController;
using Card = standin::TransferState::LargeCard;

class LargeTransferScreensTest : public testing::TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    User::currentUser().setUserId("U42");
    User::currentUser().setPsamNo(kVirtualTermid);
  }
  void cards(std::vector<Card> list) {
    auto lock = server->lock();
    transferState().largeCards[kLoginName] = std::move(list);
  }
  std::vector<Card> cardsNow() {
    auto lock = server->lock();
    return transferState().largeCards[kLoginName];
  }
  bool idle() { return platform::ui::Hud::on(*services->mainWindow).empty(); }
  std::shared_ptr<Manage> openManage(bool isTransfer) {
    auto manage = Manage::create();
    manage->setIsTransfer(isTransfer);
    const size_t before = calls("queryTrans");
    push(manage);
    EXPECT_TRUE(pump([&] { return calls("queryTrans") > before && idle(); }, 3));
    return manage;
  }
  void type(FormField& field, const std::string& text) {
    field.textField()->setText("");
    auto typed = inspector().type(*field.textField(), text);
    ASSERT_TRUE(typed.isOk()) << typed.message();
  }
};

TEST_F(LargeTransferScreensTest, TheApplicationSubmitsOnlyWhileTheAgreementIsTickedAndChecksItsFields) {
  auto form = push(TransferBigPayViewController::create());
  EXPECT_EQ(form->title(), "大额开通申请");
  EXPECT_TRUE(form->nextButton()->isEnabled());
  ASSERT_TRUE(inspector().tap(TransferBigPayViewController::kAgree).isOk());
  EXPECT_FALSE(form->isAgreed());
  EXPECT_FALSE(form->nextButton()->isEnabled());
  ASSERT_TRUE(inspector().tap(TransferBigPayViewController::kAgree).isOk());
  EXPECT_TRUE(form->nextButton()->isEnabled());

  struct Case {
    const char* name;
    bool bank;
    std::string card, again, holder, prompt;
  } cases[] = {
      {"no bank", false, "6222021234567890123", "6222021234567890123", "张三", "请输入银行名称"},
      {"nine digits", true, "622202123", "622202123", "张三", "请输入转出卡卡号"},
      {"re-entry short", true, "6222021234567890123", "62220", "张三", "请再次输入转出卡卡号"},
      {"cards differ", true, "6222021234567890123", "6222021234567890124", "张三", "两次输入的卡号不一致"},
      {"punctuation in the name", true, "6222021234567890123", "6222021234567890123", "张三!", "请输入真实姓名"},
  };
  auto bank = std::make_shared<BankInfos>();
  bank->setBankName("中国工商银行");
  bank->setBankCode("01020000");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle();
    if (c.bank) form->cbvcd(nullptr, bank);
    type(*form->cardNumTf(), c.card);
    type(*form->reCardNumTf(), c.again);
    type(*form->realNameTf(), c.holder);
    form->closeKeyboards();
    ASSERT_TRUE(form->nextButton()->tap());
    EXPECT_EQ(prompt(), c.prompt);
  }
  EXPECT_EQ(calls("queryTrans"), 0u);

  // Digits only pass the name check; the application opens the card and shows the management of
  // the road it came from.
  settle();
  form->setIsTransfer(true);
  type(*form->realNameTf(), "12345");
  type(*form->reCardNumTf(), "6222 0212 3456 7890 123");
  form->closeKeyboards();
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<Manage>(top()) != nullptr && idle(); }, 5));
  auto manage = std::dynamic_pointer_cast<Manage>(top());
  EXPECT_TRUE(manage->isTransfer());
  ASSERT_TRUE(pump([&] { return manage->cardInfoArr().size() == 1; }, 5));
  EXPECT_EQ(manage->cardInfoArr()[0].account, "6222021234567890123");
  EXPECT_EQ(manage->cardInfoArr()[0].bankCode, "01020000");
  EXPECT_TRUE(inspector().byText("已开通"));
  EXPECT_TRUE(!manage->webView() || manage->webView()->isHidden());
}

// Both card fields show the number grouped in fours once typed, take it back without its spaces
// when edited again, and refuse a 33rd digit.
TEST_F(LargeTransferScreensTest, TheApplicationsCardNumbersShowGroupedAndAreEditedWithoutSpaces) {
  auto form = push(TransferBigPayViewController::create());
  settle();
  const std::string digits = "62220212345678901234567890123456";
  for (const auto& card : {form->cardNumTf(), form->reCardNumTf()}) {
    SCOPED_TRACE(card->textField()->placeholder());
    auto field = card->textField();
    type(*card, digits + "7");
    form->closeKeyboards();
    EXPECT_EQ(field->text(), StringsTool::handleCardNumber(digits));
    ASSERT_TRUE(inspector().type(*field, "").isOk());
    EXPECT_EQ(field->text(), digits);
    form->closeKeyboards();
    EXPECT_EQ(field->text(), StringsTool::handleCardNumber(digits));
  }
}

TEST_F(LargeTransferScreensTest, StatesPagingAndTheInstructionsPage) {
  auto empty = openManage(false);
  EXPECT_EQ(empty->title(), "大额开通管理");
  ASSERT_TRUE(empty->webView());
  EXPECT_FALSE(empty->webView()->isHidden());
  services->navigation->popToRoot(false);

  {
    auto lock = server->lock();
    transferState().largePageSize = 2;
  }
  cards({{"6222000000000000", "甲", "中国工商银行", "0", "01020000"},
         {"6222000000000001", "乙", "中国工商银行", "1", "01020000"},
         {"6222000000000009", "丙", "中国建设银行", "9", "01050000"}});
  auto manage = openManage(false);
  EXPECT_EQ(manage->cardInfoArr().size(), 2u);
  // The box that opens another card stands 124 points above the screen's bottom edge.
  auto another = inspector().byText(Manage::kOpenAnother);
  ASSERT_TRUE(another && another->superview());
  EXPECT_EQ(another->superview()->frame(),
            (platform::ui::Rect{10, platform::Device::screen().bounds.height - 124, 300, 50}));
  EXPECT_TRUE(inspector().byText("已关闭"));
  EXPECT_TRUE(inspector().byText("已开通"));
  EXPECT_FALSE(manage->webView());
  // The next page follows the position; then the list is complete and nothing more is asked.
  manage->inqueryOpenInfo();
  ASSERT_TRUE(pump([&] { return manage->cardInfoArr().size() == 3 && idle(); }, 5));
  EXPECT_TRUE(inspector().byText("开通失败"));
  // The pull-up footer stands below the rows.
  auto footer = inspector().byText("上拉加载更多");
  ASSERT_TRUE(footer);
  EXPECT_TRUE(footer->isDescendantOf(*manage->tableview()));
  EXPECT_GE(footer->frame().y, manage->tableview()->contentSize().height);
  const size_t asked = calls("queryTrans");
  manage->inqueryOpenInfo();
  EXPECT_EQ(prompt(), Manage::kNoMoreData);
  settle();
  EXPECT_EQ(calls("queryTrans"), asked);
}

// A card number of nine digits or fewer has nothing left to mask: its row shows no number rather
// than the whole one; a longer one beside it is masked.
TEST_F(LargeTransferScreensTest, AShortCardNumberIsShownNowhereRatherThanWhole) {
  cards({{"6222000000000001", "甲", "中国工商银行", "1", "01020000"},
         {"622200001", "乙", "中国工商银行", "1", "01020000"}});
  auto manage = openManage(false);
  ASSERT_EQ(manage->cardInfoArr().size(), 2u);
  EXPECT_TRUE(inspector().byText("6222 00 **** 0001"));
  EXPECT_TRUE(inspector().byText("乙"));
  EXPECT_EQ(inspector().render().find("622200001"), std::string::npos) << inspector().render();
}

TEST_F(LargeTransferScreensTest, APageThatBringsNothingNewEndsTheLoading) {
  // A server whose position never reaches its total.
  server->script("queryTrans", standin::MainApiStandin::Scripted::success(
                                   Json::object({{"info", "6222000000000001||乙||中国工商银行||1||01020000"},
                                                 {"rownum", "abc"}, {"acctsum", "9"}})));
  auto manage = openManage(false);
  ASSERT_EQ(manage->cardInfoArr().size(), 1u);
  manage->inqueryOpenInfo();
  ASSERT_TRUE(pump([&] { return idle() && calls("queryTrans") == 2; }, 5));
  const size_t asked = calls("queryTrans");
  manage->inqueryOpenInfo();
  EXPECT_EQ(prompt(), Manage::kNoMoreData);
  EXPECT_EQ(calls("queryTrans"), asked);
}

// The state is read as the number it states: an opened card written "01" asks as one written "1".
TEST_F(LargeTransferScreensTest, AClosedCardIsDeletedAtOnceOthersAfterTheirQuestion) {
  cards({{"6222000000000000", "甲", "中国工商银行", "0", "01020000"},
         {"6222000000000001", "乙", "中国工商银行", "01", "01020000"}});
  auto manage = openManage(false);
  ASSERT_TRUE(inspector().tap("编辑").isOk());
  EXPECT_TRUE(manage->isEditing());
  EXPECT_TRUE(inspector().byText("完成"));
  auto deletes = inspector().findAll([](const platform::ui::View& v) { return v.displayText() == std::string("删除"); });
  ASSERT_EQ(deletes.size(), 2u);
  // The opened card asks first; Cancel keeps it.
  ASSERT_TRUE(inspector().tapControl(*std::dynamic_pointer_cast<platform::ui::Control>(deletes[1])).isOk());
  ASSERT_TRUE(inspector().topAlert());
  EXPECT_EQ(inspector().topAlert()->message(), Manage::kDeleteOpened);
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  settle();
  EXPECT_EQ(cardsNow().size(), 2u);
  // The closed card goes without a question, and the list is read again.
  ASSERT_TRUE(inspector().tapControl(*std::dynamic_pointer_cast<platform::ui::Control>(deletes[0])).isOk());
  EXPECT_FALSE(inspector().topAlert());
  ASSERT_TRUE(pump([&] { return manage->cardInfoArr().size() == 1 && idle(); }, 5));
  EXPECT_EQ(cardsNow().size(), 1u);
  EXPECT_EQ(manage->cardInfoArr()[0].account, "6222000000000001");
}

// A row shows the bank's and the holder's names whole: a name longer than its 100 points is drawn
// smaller until it fits, a short one keeps 16 points; edit mode's delete buttons say "删除" in bold.
TEST_F(LargeTransferScreensTest, LongNamesShrinkToFitAndDeleteIsBold) {
  cards({{"6222000000000001", "欧阳司马慕容诸葛", "中国工商银行股份有限公司", "1", "01020000"},
         {"6222000000000002", "甲", "中国银行", "1", "01040000"}});
  auto manage = openManage(false);
  ASSERT_EQ(manage->cardInfoArr().size(), 2u);
  struct Case {
    const char* name;
    bool shrinks;
  };
  for (const Case& c : {Case{"中国工商银行股份有限公司", true}, Case{"欧阳司马慕容诸葛", true}, Case{"中国银行", false},
                        Case{"甲", false}}) {
    SCOPED_TRACE(c.name);
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(inspector().byText(c.name));
    ASSERT_TRUE(label) << inspector().render();
    const platform::ui::Font drawn = label->displayFont();
    EXPECT_EQ(label->font().size, 16);
    if (c.shrinks) {
      EXPECT_LT(drawn.size, 16);
      EXPECT_LE(platform::ui::TextMetrics::width(c.name, drawn), label->frame().width);
    } else {
      EXPECT_EQ(drawn.size, 16);
    }
  }
  ASSERT_TRUE(inspector().tap("编辑").isOk());
  auto deletes = inspector().findAll([](const platform::ui::View& v) { return v.displayText() == std::string("删除"); });
  ASSERT_EQ(deletes.size(), 2u);
  for (const auto& view : deletes) {
    auto button = std::dynamic_pointer_cast<platform::ui::Button>(view);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->titleFont().bold);
    EXPECT_EQ(button->titleFont().size, 14);
  }
}

TEST_F(LargeTransferScreensTest, BackReturnsToTheFirstScreenOfItsRoad) {
  auto form = push(TransferRemittanceViewController::create());
  auto swipe = push(std::make_shared<testing::NamedTestScreen>("SwipeViewController"));
  // From the swipe screen's road: back to the swipe screen, past an application pushed between.
  auto first = openManage(false);
  push(TransferBigPayViewController::create());
  auto second = openManage(false);
  second->backButtonPressed();
  settle();
  EXPECT_EQ(top(), swipe);
  // The transfer form's road returns to the form.
  auto fromForm = openManage(true);
  fromForm->backButtonPressed();
  settle();
  EXPECT_EQ(top(), form);
  // So does the road of a form derived from it (the regional bank's).
  services->navigation->popToRoot(false);
  auto regional = push(DYTransferViewController::create());
  ASSERT_TRUE(pump([&] { return regional->isSelectBank() && idle(); }, 5));
  push(TransferBigPayViewController::create());
  auto fromRegional = openManage(true);
  fromRegional->backButtonPressed();
  settle();
  EXPECT_EQ(top(), regional);
  (void)first;
}

}  // namespace
}  // namespace nvx

namespace nvx {
namespace {

// The card pay screen as the confirmation page hands it its order.
class RecordingSwipeScreen : public testing::NamedTestScreen, public PaymentOrderScreen {
 public:
  RecordingSwipeScreen() : NamedTestScreen(PaymentOrder::kSwipeScreen) {}
  void setPaymentOrder(PaymentOrder o) override { order = std::move(o); }
  std::optional<PaymentOrder> order;
};

// Above the threshold as a user goes: the tip, the application of the paying card, the
// management showing it, back to the form, and the transfer confirmed to the card pay screen.
TEST_F(LargeTransferScreensTest, AboveTheThresholdTheUserOpensTheCardAndTheTransferGoesOn) {
  auto swipe = std::make_shared<std::shared_ptr<RecordingSwipeScreen>>();
  ScreenRegistry::shared().add(PaymentOrder::kSwipeScreen, [swipe] {
    *swipe = std::make_shared<RecordingSwipeScreen>();
    return *swipe;
  });
  ASSERT_NO_FATAL_FAILURE(startBox());
  auto form = push(TransferRemittanceViewController::create());
  ASSERT_TRUE(awaitReply([&] { return form->checkRuleArray().size() == 3u; }));
  pass(1);
  auto bank = std::make_shared<BankInfos>();
  bank->setBankName("中国建设银行");
  bank->setBankCode("01050000");
  bank->setCommonflag(true);
  form->cbvcd(nullptr, bank);
  type(*form->accountField(), "6227001234567890123");
  type(*form->reAccountField(), "6227001234567890123");
  type(*form->nameField(), "张三");
  type(*form->amountField(), "20001");
  form->closeKeyboards();
  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 5));
  ASSERT_TRUE(inspector().answerAlert(TransferRemittanceViewController::kOpenNow).isOk());
  settle();
  auto application = std::dynamic_pointer_cast<TransferBigPayViewController>(top());
  ASSERT_TRUE(application);
  auto paying = std::make_shared<BankInfos>();
  paying->setBankName("中国工商银行");
  paying->setBankCode("01020000");
  application->cbvcd(nullptr, paying);
  type(*application->cardNumTf(), "6222021234567890123");
  type(*application->reCardNumTf(), "6222021234567890123");
  type(*application->realNameTf(), "张三");
  application->closeKeyboards();
  ASSERT_TRUE(inspector().tap(TransferBigPayViewController::kSubmit).isOk());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<Manage>(top()) != nullptr; }, 5));
  auto manage = std::dynamic_pointer_cast<Manage>(top());
  ASSERT_TRUE(pump([&] { return manage->cardInfoArr().size() == 1 && idle(); }, 5));
  EXPECT_TRUE(inspector().byText("中国工商银行"));
  manage->backButtonPressed();
  settle();
  ASSERT_EQ(top(), form);

  ASSERT_TRUE(form->nextButton()->tap());
  ASSERT_TRUE(pump([&] { return std::dynamic_pointer_cast<VeriftBillViewController>(top()) != nullptr; }, 5));
  auto page = std::dynamic_pointer_cast<VeriftBillViewController>(top());
  ASSERT_TRUE(page->theNextButton()->tap());
  // The server's fee is not the one the page showed: the user accepts it.
  ASSERT_TRUE(pump([&] { return inspector().topAlert() != nullptr; }, 30));
  ASSERT_TRUE(inspector().answerAlert(VeriftBillViewController::kFeeChangedGoOn).isOk());
  ASSERT_TRUE(pump([&] { return *swipe && (*swipe)->order.has_value(); }, 30));
  int64_t billFeeFen = 0;
  {
    auto lock = server->lock();
    billFeeFen = transferState().transferBillFeeFen(2000100);
  }
  EXPECT_EQ((*swipe)->order->amountFen, 2000100 + billFeeFen) << "the amount and the server's fee";
  EXPECT_EQ((*swipe)->order->commitField("savMark"), "1");
}

}  // namespace
}  // namespace nvx
