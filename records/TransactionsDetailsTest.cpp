// One trade's detail, from the record alone or with the receiving account the server gives.
#include <gtest/gtest.h>

#include "platform/foundation/Strings.h"
#include "records/TransactionsDetailsViewController.h"
#include "records/testing/RecordsScreenFixture.h"
#include "standin/ServiceRefusals.h"

namespace nvx {
namespace {

using platform::Json;
using platform::Strings;
using Scripted = standin::MainApiStandin::Scripted;

// Builds a record as the server would send it, opens the detail on it and reads back the lines by
// label.
class TransactionsDetailsTest : public testing::RecordsScreenFixture {
 protected:
  // The record is set before the screen is shown, because loading the view already reads it.
  std::shared_ptr<TransactionsDetailsViewController> open(Json record) {
    auto detail = TransactionsDetailsViewController::create();
    detail->setTradeData(TradeRecordParseData::initWithDic(record));
    return show(detail);
  }
  static std::vector<std::string> labels(const TransactionsDetailsViewController& detail) {
    std::vector<std::string> out;
    for (const auto& line : detail.source()) out.push_back(line->leftValue());
    return out;
  }
  static std::string valueOf(const TransactionsDetailsViewController& detail, const std::string& label) {
    for (const auto& line : detail.source()) {
      if (line->leftValue() == label) return line->rightValue().value_or("<none>");
    }
    return "<no line>";
  }
  // There is no payTypeCode here; tests that need one add it. The amount is in fen: 123456 is
  // shown as 1,234.56元.
  static Json record(const char* type) {
    return Json::object({{"dealTypeCode", type}, {"dealTypeName", "名称"}, {"dealAmount", 123456},
                         {"handlingCharge", 200}, {"paymentAccount", "6222021234567890123"}, {"status", "SUCCESS"},
                         {"collectionMobile", "13900000000"}, {"payTypeName", "余额支付"}, {"sysSeq", "S1"}});
  }
};

TEST_F(TransactionsDetailsTest, FromTheRecordAloneTheAmountLabelAndCardLineFollowTheTypes) {
  auto transfer = open(record("U34"));
  // Without a pay type code the card line is included, which makes eight lines.
  ASSERT_EQ(transfer->source().size(), 8u);
  EXPECT_EQ(labels(*transfer)[1], "转账金额:");
  EXPECT_EQ(valueOf(*transfer, "转账金额:"), "1,234.56元");
  // The 19-digit number keeps its first six and last four digits around six stars.
  EXPECT_EQ(valueOf(*transfer, Strings::localized("TransactionsDetailsText4")), "622202******0123")
      << "no pay type: the card is shown";
  ASSERT_TRUE(transfer->infoBackground());
  // 26 points for each of the eight lines plus 55 gives 263.
  EXPECT_EQ(transfer->infoBackground()->frame().height, 263) << "eight lines";
  EXPECT_TRUE(inspector().byText("成功"));
  // U34 is shown from the record alone, so the account look-up must not be sent.
  EXPECT_TRUE(requests("getAccountInfo").empty());

  Json wallet = record("U01");
  // ZX is neither missing nor PR, so the card line drops out and seven lines remain.
  wallet["payTypeCode"] = "ZX";
  wallet["paymentAccount"] = "622202123456";
  auto bill = open(wallet);
  EXPECT_EQ(bill->source().size(), 7u) << "no card line for a wallet payment";
  EXPECT_EQ(labels(*bill)[1], "支付金额:");

  Json card = record("U01");
  card["payTypeCode"] = "PR";
  card["paymentAccount"] = "622202123456";
  EXPECT_EQ(valueOf(*open(card), Strings::localized("TransactionsDetailsText4")), "622202123456")
      << "shorter than 13 characters: unmasked";
}

TEST_F(TransactionsDetailsTest, TransferLikeTradesShowTheReceivingAccountAndTheRemarkOnlyWhenGiven) {
  Json receipt = record("U26");
  receipt["payTypeCode"] = "PR";
  auto detail = open(receipt);
  EXPECT_EQ(detail->title(), TransactionsDetailsViewController::kReceiptTitle);
  // The box is drawn only after the reply has been taken, so its presence marks the end of the
  // look-up.
  ASSERT_TRUE(settled([&] { return detail->infoBackground() != nullptr; }));
  const auto sent = requests("getAccountInfo").front();
  EXPECT_EQ(sent.path, "/iphone/getAccountInfo/13900000000.json");
  // Ten lines, since this account has no remark; a remark would add the eleventh.
  ASSERT_EQ(detail->source().size(), 10u);
  EXPECT_EQ(valueOf(*detail, "支付方式:"), "刷卡支付");
  EXPECT_EQ(valueOf(*detail, Strings::localized("TransactionsDetailsText14")), "李四");
  EXPECT_EQ(valueOf(*detail, "备注："), "<no line>");
  // The state text comes from the look-up's reply here, not from the record's status.
  EXPECT_TRUE(inspector().byText("已到账"));

  // An empty remark still counts as given: its line appears with an empty value.
  records()->accounts["13900000000"]["remark"] = "";
  auto transfer = open(record("U16"));
  ASSERT_TRUE(settled([&] { return transfer->infoBackground() != nullptr; }));
  ASSERT_EQ(transfer->source().size(), 11u);
  EXPECT_EQ(valueOf(*transfer, "备注："), "");
  // The fifth line holds the paying account. This record has no pay type code, so it gets the
  // label for payments not made by card.
  EXPECT_EQ(labels(*transfer)[4], Strings::localized("TransactionsDetailsText11")) << "not paid by card";
  EXPECT_EQ(valueOf(*transfer, "支付方式:"), "余额支付");
}

// The receiving number comes from a record the server wrote: whatever it holds stays one value of
// the address, never another path, a field of its own or a cut-off query.
TEST_F(TransactionsDetailsTest, TheReceivingNumberStaysOneValueOfTheLookUpsAddressWhateverItHolds) {
  // Each number carries a character with a meaning of its own in an address: a slash, a question
  // mark, an ampersand, a hash, or a space and a percent sign.
  const char* numbers[] = {"139/00000000", "139?userToken=x", "139&mobile=x", "139#0", "139 000%20"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    Json receipt = record("U26");
    receipt["payTypeCode"] = "PR";
    receipt["collectionMobile"] = number;
    // Requests of earlier rounds stay recorded, so the wait is for the count to grow, not for a
    // first request.
    const size_t before = requests("getAccountInfo").size();
    auto detail = open(receipt);
    ASSERT_TRUE(settled([&] { return requests("getAccountInfo").size() > before; }));
    const auto sent = requests("getAccountInfo").back();
    EXPECT_EQ(sent.path, std::string("/iphone/getAccountInfo/") + number + ".json");
    std::vector<std::string> names;
    for (const auto& [name, value] : sent.queryFields) names.push_back(name);
    // The exact list of names shows that nothing in the number became a further field and that no
    // usual field was lost.
    EXPECT_EQ(names, (std::vector<std::string>{"uid", "vercode", "mobile", "userToken", "ver", "custlev"}));
  }
}

TEST_F(TransactionsDetailsTest, AFailedLookUpPromptsAndDrawsNoBoxUnderTheReceiptTitle) {
  // A scripted reply and the prompt it must lead to: the server's own words for an error,
  // localized texts for a success without data and for data of the wrong shape (an array).
  struct Case {
    Scripted reply;
    std::string shown;
  };
  const Case cases[] = {{Scripted::error("2005", "未找到收款账户"), "未找到收款账户"},
                        {Scripted::successWithoutData(), Strings::localized("ReturnDataIsNil")},
                        {Scripted::success(Json::array()), Strings::localized("Error_Data")}};
  for (const auto& c : cases) {
    server->script("getAccountInfo", c.reply, 1);
    auto detail = open(record("U26"));
    ASSERT_TRUE(settled([&] { return prompt().has_value(); })) << c.shown;
    EXPECT_EQ(prompt(), c.shown);
    // The title is set before the request goes out, so it stays although the look-up failed.
    EXPECT_EQ(detail->title(), TransactionsDetailsViewController::kReceiptTitle);
    EXPECT_FALSE(detail->infoBackground());
    // Leaves the detail and waits for the prompt to go, so the next case cannot pass on the old
    // one.
    services->navigation->pop(false);
    promptGone();
  }
}

// The detail reads the account's reply itself: an expired login comes over it, "1012" as the login
// screen at once (no re-login alert), "1023" as one re-login alert with the server's own words (the
// localized "TokenEffectiveness" when it sent none), never as another failure's prompt.
TEST_F(TransactionsDetailsTest, AnExpiredLoginOfTheAccountLookUpComesOverTheDetail) {
  struct Case {
    const char* code;
    std::string errMsg;
    // No value means that the login screen is expected instead of an alert.
    std::optional<std::string> alertMessage;
  };
  const Case cases[] = {{"1012", "会话已过期请重新登录", std::nullopt},
                        {"1023", "会话已过期请重新登录", "会话已过期请重新登录"},
                        {"1023", "", Strings::localized("TokenEffectiveness")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.errMsg);
    if (c.errMsg.empty()) {
      server->script("getAccountInfo", Scripted::error(c.code, ""), 1);
    } else {
      ASSERT_TRUE(standin::refuseNext(*server, "getAccountInfo", c.code, c.errMsg).isOk());
    }
    // logins keeps growing over the cases, so each case compares with the count at its own start.
    const size_t loginsBefore = logins.size();
    auto detail = open(record("U26"));
    // Waits for either outcome; the branches below then check that it was the right one.
    ASSERT_TRUE(settled([&] { return logins.size() > loginsBefore || !platform::ui::AlertView::visible().empty(); }))
        << inspector().render();
    const auto alerts = platform::ui::AlertView::visible();
    if (!c.alertMessage) {
      EXPECT_TRUE(alerts.empty()) << "no re-login alert: the login screen comes at once";
      ASSERT_EQ(logins.size(), loginsBefore + 1);
      EXPECT_EQ(top(), logins.back());
      const auto stack = services->navigation->stack();
      ASSERT_GE(stack.size(), 2u);
      // The login screen is on top, so the detail must be the entry just beneath it.
      EXPECT_EQ(stack[stack.size() - 2], detail) << "over the detail";
    } else {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->message(), *c.alertMessage);
      EXPECT_EQ(logins.size(), loginsBefore);
      EXPECT_EQ(top(), detail);
    }
    EXPECT_NE(prompt(), Strings::localized("NetworkConnectionFailed"));
    EXPECT_FALSE(detail->infoBackground());
    // Alert, pushed screens and prompt are all cleared, since the next case starts on the same
    // fixture.
    platform::ui::AlertView::dismissAll();
    services->navigation->popToRoot(false);
    promptGone();
  }
}

// The compact form reads the record directly, so the rows can be checked without waiting. Row 1 is
// the amount and row 5 the status, counted from zero.
TEST_F(TransactionsDetailsTest, TheCompactFormShowsEightRows) {
  auto compact = TradingDetailsViewController::create();
  compact->setTradingDetailsData(TradeRecordParseData::initWithDic(record("U01")));
  show(compact);
  const auto rows = compact->rows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1], std::make_pair(std::string("交易金额:"), std::string("1,234.56元")));
  EXPECT_EQ(rows[5].second, "成功");
}

}  // namespace
}  // namespace nvx
