// The receiving cards against the stand-in: the list read at each showing, a card's receipt
// state choosing between its QR screen and the failure page, the card screen's deletion, quick
// receipt and saved picture, and the receipt records paged ten at a time.
#include <gtest/gtest.h>

#include "collect/QuickReceiptViewController.h"
#include "collect/ReceiptCardViewController.h"
#include "collect/ReceiptFailViewController.h"
#include "collect/ReceiptRecoderViewController.h"
#include "collect/RecoderDetailViewController.h"
#include "collect/testing/OwnCardTestFixture.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/SavedPhotosAlbum.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;

// The helpers leave the server's card in card_, so a test calls listWithCard or openCard first and
// can then compare requests with that card's memo and ID. openCard builds on listWithCard and goes
// through a real tap on the list rather than pushing the card screen itself.
class ReceivingCardsTest : public testing::OwnCardTestFixture {
 protected:
  // The list with the test user's card whose last receipt is complete or not.
  std::shared_ptr<ReceiptBankViewController> listWithCard(bool complete = true) {
    // The card must exist before addReceipts can attach a receipt to it, and both must be on the
    // server before the push, because showing the list already sends getUserCard.
    card_ = keepCard();
    standin::addReceipts(*server, card_, kLoginName, 1, complete);
    auto list = push(ReceiptBankViewController::create());
    idle();
    return list;
  }
  std::shared_ptr<ReceiptCardViewController> openCard() {
    auto list = listWithCard();
    EXPECT_TRUE(inspector().tapCellWithText("中国工商银行(尾号1234)").isOk());
    idle();
    settle();
    auto screen = std::dynamic_pointer_cast<ReceiptCardViewController>(top());
    // The screen asks for its QR picture by itself after opening, so the wait comes after the push
    // has settled. Nothing is asserted here: a test that needs the picture checks image() itself.
    if (screen) pumpUntilQuiet([&] { return screen->qrimageview()->image().has_value(); }, 10);
    // Null when the tap led to another screen, such as the failure page, so callers assert the
    // pointer before they use it.
    return screen;
  }
  standin::OwnCardState::Card card_;
};

TEST_F(ReceivingCardsTest, TheListAsksAtEachShowingAndACardOpensByItsReceiptsState) {
  auto list = listWithCard();
  // First of three reads counted in this test: one for the first showing, one for the direct
  // getBankCard call and one for the return to the list.
  EXPECT_EQ(calls("getUserCard"), 1u);
  EXPECT_EQ(valueOf(lastForm("getUserCard"), "usage"), "8");
  ASSERT_EQ(list->cardArray().size(), 1u);
  EXPECT_TRUE(inspector().byText("张三"));

  // The card's memo reaches the account query without its blanks.
  {
    // The lock covers the change of the server's state alone. The block ends before getBankCard
    // sends its request, so the test doesn't hold the lock while it waits for the answer.
    auto lock = server->lock();
    // One blank goes in front and one after the second character: a memo "abcdef" would become "
    // ab cdef". card_ keeps the clean memo for the later comparison. The memo needs at least two
    // characters, or substr(2) throws.
    ownCards().cards[kLoginName][0].cardMemo = " " + card_.cardMemo.substr(0, 2) + " " + card_.cardMemo.substr(2);
  }
  // The list holds the memo it read at its first showing, so it has to read again before the tap
  // can use the changed one.
  list->getBankCard();
  idle();
  ASSERT_TRUE(inspector().tapCellWithText("中国工商银行(尾号1234)").isOk());
  idle();
  settle();
  // The clean memo stands between "getAccountInfo/" and ".json" in the searched text, so a blank
  // left anywhere in it, encoded or not, makes the search fail.
  EXPECT_NE(lastRequestTo("getAccountInfo")->path.find("getAccountInfo/" + card_.cardMemo + ".json"), std::string::npos);
  auto screen = std::dynamic_pointer_cast<ReceiptCardViewController>(top());
  ASSERT_TRUE(screen) << top()->className();
  EXPECT_NE(screen->imageUrl().find("/towcode/13800000000.json?bid=17L&un="), std::string::npos) << screen->imageUrl();
  EXPECT_EQ(screen->title(), "收款银行卡");

  // Back on the list: read again.
  services->navigation->popTo(*list, false);
  // The return has to finish before the count is taken, since it is the new showing that sends the
  // third getUserCard.
  settle();
  idle();
  EXPECT_EQ(calls("getUserCard"), 3u);

  // A receipt that has not reached the card: the failure page instead of the QR code.
  standin::setReceiptComplete(*server, card_.cardMemo, false);
  // The list isn't read again after the receipt's state changed. The failure page still appears,
  // because the state comes from the getAccountInfo sent by the tap and not from the list's data.
  ASSERT_TRUE(inspector().tapCellWithText("中国工商银行(尾号1234)").isOk());
  idle();
  settle();
  auto fail = std::dynamic_pointer_cast<ReceiptFailViewController>(top());
  ASSERT_TRUE(fail) << top()->className();
  EXPECT_EQ(fail->accountInfo().transState, "10");
  // The line is put together from the paying bank, the last four characters of the paying card and
  // the amount. The 0123 is therefore the payer's card, while 1234 in the list is the receiving
  // one.
  EXPECT_TRUE(inspector().byText("中国工商银行尾号0123银行卡向您付款100.00元"));
  EXPECT_TRUE(inspector().byText("银行处理中"));
}

TEST_F(ReceivingCardsTest, AReplyWithoutAStateOpensTheFailurePageAndAFailedListKeepsItsCards) {
  auto list = listWithCard();
  // A successful reply that has a card number but no state. The receipt counts as arrived only
  // when the reply says so, hence a missing state leads to the failure page and not to the QR
  // code.
  server->script("getAccountInfo", Scripted::success(Json::object({{"cardNo", "6222020200001234"}})), 1);
  ASSERT_TRUE(inspector().tapCellWithText("中国工商银行(尾号1234)").isOk());
  idle();
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<ReceiptFailViewController>(top())) << top()->className();
  services->navigation->popTo(*list, false);
  settle();
  idle();
  // Scripted only after the list has been read once, so that there is a card to lose when the next
  // read fails.
  server->script("getUserCard", Scripted::error("9999", "系统繁忙"), 1);
  list->getBankCard();
  idle();
  EXPECT_EQ(prompt(), std::optional<std::string>("系统繁忙"));
  // Still the card of the earlier read: a failed answer shows its text and leaves the array as it
  // was, rather than emptying it.
  EXPECT_EQ(list->cardArray().size(), 1u);
}

TEST_F(ReceivingCardsTest, DeletionSucceedsOnASuccessWithoutDataAndStaysOnARefusal) {
  auto screen = openCard();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(inspector().tap("删除").isOk());
  // Cancelling must end the matter before any request; the count of zero proves that the question
  // comes ahead of delUserCard.
  ASSERT_TRUE(inspector().answerAlert("取消").isOk());
  EXPECT_EQ(calls("delUserCard"), 0u);

  server->script("delUserCard", Scripted::error("9999", "删除失败"), 1);
  ASSERT_TRUE(inspector().tap("删除").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  idle();
  EXPECT_EQ(prompt(), std::optional<std::string>("删除失败"));
  // Compared by pointer, so it must be the same screen and not a new one of the same class.
  EXPECT_EQ(top(), screen);

  // "0000" without data, whatever its text: the card is gone and the list shows again.
  server->script("delUserCard", Scripted::successWithoutData(), 1);
  settle();
  ASSERT_TRUE(inspector().tap("删除").isOk());
  ASSERT_TRUE(inspector().answerAlert("确定").isOk());
  idle();
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ReceiptBankViewController>(top())) << top()->className();
  // Deletion sends usage "6" where the list's own query sends "8"; the two requests don't share
  // the value.
  EXPECT_EQ(valueOf(lastForm("delUserCard"), "usage"), "6");
  EXPECT_EQ(valueOf(lastForm("delUserCard"), "cardId"), card_.cardId);
}

TEST_F(ReceivingCardsTest, AQuickReceiptNeedsTheCardsBankInTheListOfThatRun) {
  {
    auto lock = server->lock();
    // The card's bank is not among the quick receipt's banks.
    server->feature<standin::TransferState>().banksOfBusiness["17M_1"] = Json::array();
  }
  auto screen = openCard();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(inspector().tap("刷卡支付").isOk());
  idle();
  // The busid asked for is the key whose list was emptied above, which ties the following prompt
  // to the missing bank and not to some other failure.
  EXPECT_EQ(valueOf(lastQuery("getBankListForPay"), "busid"), "17M_1");
  EXPECT_EQ(prompt(), std::optional<std::string>("暂不支持该银行"));
  EXPECT_EQ(top(), screen);

  // The next run reads the list again and finds the bank.
  {
    auto lock = server->lock();
    // The entry carries the bank name shown on the card. The same screen is used for both runs, so
    // a bank list remembered from the first tap would make the second one fail again.
    server->feature<standin::TransferState>().banksOfBusiness["17M_1"] =
        Json::array({Json::object({{"bankname", "中国工商银行"}, {"bankcode", "01020000"}, {"batchflag", "0"},
                                   {"paymentflag", "1"}, {"commonflag", "0"}})});
  }
  settle();
  ASSERT_TRUE(inspector().tap("刷卡支付").isOk());
  idle();
  settle();
  auto quick = std::dynamic_pointer_cast<QuickReceiptViewController>(top());
  ASSERT_TRUE(quick) << top()->className();
  // The quick receipt screen is handed the card that was open, and in payment mode.
  EXPECT_EQ(quick->userCard().cardNo, "6222020200001234");
  EXPECT_EQ(quick->transferMode(), QuickReceiptViewController::kPayment);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"ReceiptCardViewController getBankListForPay"}), std::vector<std::string>{});
}

TEST_F(ReceivingCardsTest, TheQrCodeIsSavedOnlyOnceItsPictureHasCome) {
  auto screen = openCard();
  ASSERT_TRUE(screen);
  // openCard may return before a picture has come, so this is asserted first; without it a failed
  // load would look like a failure of saving.
  ASSERT_TRUE(screen->qrimageview()->image());
  ASSERT_TRUE(inspector().tap("保存二维码").isOk());
  // Saving reports its result some time after the tap, so the test pumps until a prompt appears
  // instead of reading it at once.
  pump([&] { return prompt().has_value(); }, 5);
  EXPECT_EQ(prompt(), std::optional<std::string>("成功保存到相册"));
  // shared() is one album for all tests, so the count of one also requires that no picture from an
  // earlier test is left in it.
  EXPECT_EQ(platform::ui::SavedPhotosAlbum::shared().savedImages().size(), 1u);
}

TEST_F(ReceivingCardsTest, APictureThatIsNoPictureIsAskedForAgainAndNothingIsWritten) {
  // Scripted before openCard, since the card screen requests its picture while opening. The status
  // is 200, so only the body and its type tell that this is no picture.
  server->script("towcode", Scripted::rawBody("<html><body>error</body></html>", 200, "text/html"));
  auto screen = openCard();
  ASSERT_TRUE(screen);
  // Two outcomes pass: no image at all, or an image without pixels.
  EXPECT_FALSE(screen->qrimageview()->image().has_value() && screen->qrimageview()->image()->hasPixels());
  const size_t asked = calls("towcode");
  // The count was taken just before this tap, so the requests made during opening don't count as
  // the new attempt. The check below asks for more than before, not for an exact number.
  ASSERT_TRUE(inspector().tap("保存二维码").isOk());
  idle();
  settle();
  EXPECT_GT(calls("towcode"), asked);
  EXPECT_TRUE(platform::ui::SavedPhotosAlbum::shared().savedImages().empty());
}

// --- records ---------------------------------------------------------------------------------

class ReceiptRecordsTest : public ReceivingCardsTest {
 protected:
  // Puts the given number of receipts on the server and opens the records of that one card. The
  // count decides the paging: 10 fill one page, 13 make a full page and a second one of three.
  std::shared_ptr<ReceiptRecoderViewController> records(int count) {
    card_ = keepCard();
    standin::addReceipts(*server, card_, kLoginName, count);
    GetUserCardRecordEntity entity;
    entity.cardId = card_.cardId;
    entity.accountName = card_.accountName;
    entity.bankName = card_.bankName;
    // Written in groups of four on purpose: the query must carry 6222020200001234, so the screen
    // has to take the blanks out.
    entity.cardNo = "6222 0202 0000 1234";
    auto screen = push(ReceiptRecoderViewController::create(entity));
    idle();
    return screen;
  }
  std::string footerText(ReceiptRecoderViewController& screen) {
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(screen.tableview()->tableFooterView());
    return label ? label->text() : "<none>";
  }
};

TEST_F(ReceiptRecordsTest, PagesOfTenFollowAPullUntilTheLastPageAndAnotherChoiceStartsOver) {
  auto screen = records(13);
  auto query = lastQuery("getTradeHisList");
  EXPECT_EQ(valueOf(query, "startPage"), "1");
  EXPECT_EQ(valueOf(query, "pageSize"), "10");
  EXPECT_EQ(valueOf(query, "tradeType"), "U26");
  EXPECT_EQ(valueOf(query, "collectionAccount"), "6222020200001234");
  ASSERT_EQ(screen->recoderArray().size(), 10u);
  EXPECT_TRUE(inspector().byText("张三(尾号1234)"));
  EXPECT_TRUE(inspector().byText("100.00元"));
  EXPECT_TRUE(inspector().byText("张三(中国工商银行尾号1234)"));

  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  idle();
  EXPECT_EQ(valueOf(lastQuery("getTradeHisList"), "startPage"), "2");
  ASSERT_EQ(screen->recoderArray().size(), 13u);
  // Counts the page to be asked for next: pages 1 and 2 have been read, giving 10 + 3 = 13
  // records.
  EXPECT_EQ(screen->nextPage(), 3);

  // The last page was short: a pull says so and asks nothing.
  const size_t asked = calls("getTradeHisList");
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  idle();
  EXPECT_EQ(footerText(*screen), "收款记录已全部显示");
  EXPECT_EQ(calls("getTradeHisList"), asked);

  // All cards: the first page again, without a card.
  screen->selectAll();
  idle();
  EXPECT_EQ(valueOf(lastQuery("getTradeHisList"), "startPage"), "1");
  EXPECT_EQ(valueOf(lastQuery("getTradeHisList"), "collectionAccount"), "");
  // Ten and not 23: the new choice replaces the 13 records on show instead of adding its first
  // page to them.
  EXPECT_EQ(screen->recoderArray().size(), 10u);
  EXPECT_EQ(screen->headerButton()->title(platform::ui::ControlState::Normal), std::optional<std::string>("全部收款银行卡"));
}

TEST_F(ReceiptRecordsTest, AFullFirstPageInvitesAPullAndOnePageNeverAsksASecond) {
  auto screen = records(10);
  ASSERT_EQ(screen->recoderArray().size(), 10u);
  // Called directly because the invitation is set when a drag begins. A finished pull would
  // already have gone on to the decision about loading.
  screen->tableview()->willBeginDragging(*screen->tableview());
  EXPECT_EQ(footerText(*screen), "上拉加载更多");
  // totalPage 1: the pull asks nothing.
  const size_t asked = calls("getTradeHisList");
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  idle();
  EXPECT_EQ(calls("getTradeHisList"), asked);
  // Each request in its own screen's shape, which the server cannot tell from another screen's of the method.
  EXPECT_EQ(server->brokenLastLines({"ReceiptRecoderViewController getTradeHisList"}), std::vector<std::string>{});
}

TEST_F(ReceiptRecordsTest, AFailedPageKeepsTheListAndARecordThatIsNoMoneyIsRefusedWhole) {
  auto screen = records(13);
  server->script("getTradeHisList", Scripted::error("9999", "查询失败"), 1);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  idle();
  EXPECT_EQ(prompt(), std::optional<std::string>("查询失败"));
  EXPECT_EQ(screen->recoderArray().size(), 10u);
  // The page number moves on only after a page has been taken in. Staying at 2, the next pull asks
  // for the failed page again and no records are skipped.
  EXPECT_EQ(screen->nextPage(), 2);

  settle();
  // The reply is a success with more pages to come, but its amount has one decimal instead of two.
  // Eleven records below would mean that it had been let in.
  server->script("getTradeHisList",
                 Scripted::success(Json::object({{"dealDetails", Json::array({Json::object({{"dealAmount", "12.5"}})})},
                                                 {"pageResult", Json::object({{"totalPage", "3"}})}})),
                 1);
  ASSERT_TRUE(inspector().drag(platform::ui::Inspector::Drag::PullUp).isOk());
  idle();
  EXPECT_EQ(prompt(), std::optional<std::string>(L("Error_Data")));
  EXPECT_EQ(screen->recoderArray().size(), 10u);
}

TEST_F(ReceiptRecordsTest, ARecordsDetailAddsTheFeeAndFillsInTheReceiptsState) {
  auto screen = records(1);
  ASSERT_TRUE(inspector().tapCellWithText("100.00元").isOk());
  idle();
  settle();
  auto detail = std::dynamic_pointer_cast<RecoderDetailViewController>(top());
  ASSERT_TRUE(detail) << top()->className();
  // The sum is worked out on the screen: 100.00 received plus the fee of 2.00.
  EXPECT_TRUE(inspector().byText("102.00 元"));
  EXPECT_TRUE(inspector().byText("2.00 元"));
  // This label and the two below start empty and are filled by the account query, so the checks
  // rely on the idle() after the tap.
  EXPECT_EQ(detail->stateLb()->text(), "交易成功");
  EXPECT_EQ(detail->receipCardLb()->text(), "6222020200001234");
  EXPECT_EQ(detail->markLb()->text(), "现场收款");
}

TEST(ReceiptTextsTest, LinesOfARecordAndOfAReceiptThatHasNotArrived) {
  TradeHisEntity trade;
  trade.collectionAccountOwnerName = "张三";
  trade.collectionBankName = "中国工商银行";
  struct {
    const char* remark;
    const char* line;
  } remarks[] = {{"", ""}, {"123", ""}, {"1234", "张三(中国工商银行尾号1234)"}, {"收款卡5678", "张三(中国工商银行尾号5678)"}};
  // The tail is the last four characters of the remark, whatever stands before them: "收款卡5678"
  // gives 5678. With fewer than four the whole line is empty, names included.
  for (const auto& r : remarks) {
    trade.remark = r.remark;
    EXPECT_EQ(RecoderCell::getSubAccount(trade), r.line) << r.remark;
  }
  // Times: only a number is one, a float the moment it states; the list keeps the date alone.
  for (const char* notATime : {"abc", "", "1.37E12x", "-1.0", "1e300", "nan"}) {
    // "1e300" is a number but lies beyond the largest value tradeTime accepts, and "-1.0" lies
    // before 1970.
    EXPECT_EQ(RecoderDetailViewController::tradeTime(notATime, true), "") << notATime;
  }
  // Without seconds the text is 11 characters of date, a blank and 5 of time, 17 in all. Checking
  // the length keeps the time zone out of the test.
  EXPECT_EQ(platform::u16len(RecoderDetailViewController::tradeTime("1765432100000", false)), 17u);
  for (const char* floatTime : {"1.7654321E12", "1765432100000.0"}) {
    EXPECT_EQ(RecoderDetailViewController::tradeTime(floatTime, true),
              RecoderDetailViewController::tradeTime("1765432100000", true)) << floatTime;
  }

  trade.dealAmount = "100.00";
  trade.handlingCharge = "2.50";
  // Added in fen: 10000 + 250 = 10250, written back as 102.50.
  EXPECT_EQ(RecoderDetailViewController::swipedAmount(trade), "102.50");

  AccountInfo info;
  info.payBankName = "中国工商银行";
  info.payCardNo = "123";
  info.beforFeeMoney = "10.00";
  // No line break: no bank part; fewer than four characters: no tail.
  EXPECT_EQ(ReceiptFailViewController::paymentLine(info), "尾号银行卡向您付款10.00元");
  info.payBankName = "招商银行\n信用卡";
  info.payCardNo = "6225880012345678";
  // Only the part before the line break is the bank, so "信用卡" is dropped.
  EXPECT_EQ(ReceiptFailViewController::paymentLine(info), "招商银行尾号5678银行卡向您付款10.00元");

  GetUserCardRecordEntity card;
  card.accountName = "李四";
  card.cardNo = "123";
  // Unlike a record's line, this one keeps the name and the brackets when the number is too short
  // for a tail.
  EXPECT_EQ(AllReceiptCardViewController::cardLine(card), "李四(尾号)");
}

}  // namespace
}  // namespace nvx
