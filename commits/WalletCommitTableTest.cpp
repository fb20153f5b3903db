// The commits that move money out of the wallet, authorised by the wallet's pay password instead
// of a card: each typed into its own form, confirmed on its confirmation page with the password and
// judged on the wire, as the card commits' table judges them: the amount the confirmation showed
// (and the result page shows) is the amount sent; the fee is the server's, and the wallet pays the
// amount and that fee; the payee fields are what the user typed or chose, and what the server
// answered for that choice; those the confirmation shows go as it shows them (a number the wire
// carries as digits, without the grouping it may show), and those it holds unshown (the payee's
// wallet, the bank's code, the paying wallet) as the server gave them; the query number is the fee
// bill's.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commits/testing/CommitAmounts.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "standin/mainapi/MultiPayRoutes.h"
#include "standin/mainapi/TransferRoutes.h"
#include "standin/mainapi/WalletRoutes.h"
#include "wallet/testing/WalletTransferFixture.h"

namespace nvx {
namespace {

using platform::Strings;
using testing::amount12;
using testing::fenOf;
using Lines = std::vector<std::pair<std::string, std::string>>;

// Where a road left the user: the confirmation page and the fee bill the server issued for it.
struct WalletReached {
  std::shared_ptr<TransferDetailBaseViewController> confirmation;
  std::optional<int64_t> feeFen;  // the bill's fee; nothing where the business has no bill
  std::string sid;                // the bill's query number
  std::map<std::string, std::string> chosen = {};  // payee fields the server made of the choice
  // The fee the form showed, where it shows one, and what the fee question said (when it asked).
  std::optional<int64_t> formFeeFen = {};
  std::optional<std::string> told = {};
};

class WalletCommitTable;

// A payee field the confirmation shows: the wire's name, the confirmation's line (a text key or
// the text) and what the user gave (or the server answered for it), which the line must show.
// A number the wire carries as bare digits may be shown grouped: the line shows the digits given,
// and the wire carries the line's digits.
struct ShownField {
  const char* name;
  const char* line;
  std::string given;
  bool digits = false;
};

// A number without the grouping a screen adds ("138-0000-0001", "138 0000 0001").
std::string ungrouped(std::string text) {
  std::erase_if(text, [](char c) { return c == '-' || c == ' '; });
  return text;
}

struct WalletCommitRow {
  const char* busid;
  const char* method;
  WalletReached (*road)(WalletCommitTable&, const WalletCommitRow&);
  std::string payee;         // the wallet's number typed, or the saved card chosen
  std::string amount;        // what the user types as the amount
  const char* amountLabel;   // the confirmation's row of the amount (its result page's is the same, "：")
  const char* feeLabel;      // the confirmation's row of the fee; nullptr: the business charges none
  const char* confirmTitle;  // the confirmation's button
  std::map<std::string, std::string> payeeFields;  // the wire's payee fields, as the user gave them
  std::string name;          // for the test's name
  std::vector<ShownField> shownFields = {};  // the payee fields the confirmation shows
};

class WalletCommitTable : public testing::WalletTransferFixture,
                          public ::testing::WithParamInterface<WalletCommitRow> {
 public:
  using WalletTransferFixture::await;
  using WalletTransferFixture::awaitTop;
  using WalletTransferFixture::openTransfer;
  using WalletTransferFixture::openWithdrawalWithCard;
  using WalletTransferFixture::saveCard;
  using WalletTransferFixture::server;
  using WalletTransferFixture::settle;
  using WalletTransferFixture::spinnerShown;
  using WalletTransferFixture::tap;
  using WalletTransferFixture::alert;
  using WalletTransferFixture::inspector;
  using WalletTransferFixture::top;

  int64_t balanceFen() {
    auto lock = server->lock();
    return server->feature<standin::MultiPayState>().balanceFen;
  }
};

// Next on the form once the requests the screen opened with are answered and their spinners gone,
// until the confirmation is up.
template <class Confirmation>
std::shared_ptr<Confirmation> next(WalletCommitTable& t) {
  if (!t.await([&] {
        t.settle(0);
        return !t.spinnerShown();
      })) {
    return nullptr;
  }
  t.tap("下一步");
  return t.awaitTop<Confirmation>();
}

// A transfer to another user's wallet: the payee's number (the row's payee, grouped as the form
// shows it) and the amount, a note, a text message to the payee, "下一步", the payee looked up,
// the confirmation. No fee.
WalletReached toWallet(WalletCommitTable& t, const WalletCommitRow& row) {
  auto screen = t.openTransfer(true);
  auto& pane = *screen->toWalletView();
  pane.payeeTF()->setText(row.payee);
  pane.monenyTF()->setText(row.amount);
  pane.tipTF()->setText("房租");
  pane.smsSwitch()->setOn(true);
  auto page = next<ToWalletDetailViewController>(t);
  if (!page || !page->winfo()) return {};
  WalletReached reached{page, std::nullopt, ""};
  auto lock = t.server->lock();
  const auto& payees = t.server->feature<standin::WalletState>().payees;
  const auto payee = payees.find(ungrouped(row.payee));
  if (payee == payees.end()) return {};
  // What the confirmation holds and does not show: the wallet the server holds for the number
  // typed, and the paying wallet.
  reached.chosen = {{"billno", payee->second.pan}, {"pan", page->winfo()->pan}};
  return reached;
}

// A withdrawal to the saved card (the row's payee, the screen's first), the amount, a note, a text
// message to a number, "下一步", the server's fee bill (a fee other than the pane showed accepted),
// the confirmation.
WalletReached toCard(WalletCommitTable& t, const WalletCommitRow& row) {
  t.saveCard(row.payee, "中国工商银行", "01020000", "张三");
  auto screen = t.openWithdrawalWithCard();
  auto& pane = *screen->toCardView();
  pane.monenyTF()->setText(row.amount);
  pane.tipTF()->setText("生活费");
  pane.smsSwitch()->setOn(true);
  pane.phoneNumTF()->setText("13912345678");
  pane.commission();
  const auto formFeeFen = fenOf(pane.feeLB()->text());
  if (!t.await([&] {
        t.settle(0);
        return !t.spinnerShown();
      })) {
    return {};
  }
  t.tap("下一步");
  std::optional<std::string> told;
  t.await([&] {
    t.settle(0);
    return t.alert() != nullptr || std::dynamic_pointer_cast<ToCardDetailViewController>(t.top()) != nullptr;
  });
  if (auto alert = t.alert()) {
    told = alert->message();
    if (!t.inspector().answerAlert(TransferToCardView::kFeeChangedGoOn).isOk()) return {};
  }
  auto page = t.awaitTop<ToCardDetailViewController>();
  WalletReached reached{page, std::nullopt, ""};
  reached.formFeeFen = formFeeFen;
  reached.told = told;
  auto lock = t.server->lock();
  const auto& bills = t.server->feature<standin::TransferState>().bills;
  if (!page || !page->winfo() || bills.size() != 1) return {};
  const auto& [sid, bill] = *bills.begin();
  reached.sid = sid;
  reached.feeFen = bill.feeFen;
  // What the confirmation holds and does not show: the card's bank code and the paying wallet.
  reached.chosen = {{"orderId", bill.orderId}, {"ebkcode", page->userDic().card.bankCode}, {"pan", page->winfo()->pan}};
  return reached;
}

std::optional<std::string> line(const Lines& lines, const std::string& label) {
  for (const auto& [left, right] : lines) {
    if (left == label) return right;
  }
  return std::nullopt;
}

// The rows of the result page on top, whichever kind it is.
Lines resultRows(const std::shared_ptr<platform::ui::ViewController>& top) {
  if (auto page = std::dynamic_pointer_cast<WalletSucceedViewController>(top)) return page->rows();
  if (auto page = std::dynamic_pointer_cast<TransferResultViewController>(top)) return page->rows();
  return {};
}

std::vector<WalletCommitRow> rows() {
  return {
      {"800004", "commitTransaction", toWallet, "138-0000-0001", "123.45", "转账金额:", nullptr,
       ToWalletDetailViewController::kConfirm,
       {{"issms", "1"}},
       "ToWallet",
       // The number goes as bare digits; the name is the one the server holds for it.
       {{"mobileno", "收款人:", "138-0000-0001", true},
        {"iacctname", "收款人姓名:", "李四"},
        {"notesdesc", "备注", "房租"},
        {"mobileno", "短信通知号码:", "138-0000-0001", true}}},
      {"800005", "commitRemitTransaction", toCard, "6222021234567890123", "3333.33", "提现金额:", "手续费:",
       ToCardDetailViewController::kConfirm,
       {{"issms", "1"}, {"ebkcode", "01020000"}, {"pan", "6288000000000001"}}, "ToCard",
       {{"billno", "收款人借记卡:", "6222021234567890123"},
        {"blname", "收款人姓名:", "张三"},
        {"ebkname", "收款人银行:", "中国工商银行"},
        {"remark", "备注:", "生活费"},
        // The text-message number goes as the confirmation shows it, grouped.
        {"mobileno", "短信通知号码:", "139-1234-5678"}}},
  };
}

TEST_P(WalletCommitTable, TheWireCarriesTheAmountConfirmedTheServersFeeAndThePayeeChosen) {
  const WalletCommitRow& row = GetParam();
  const int64_t before = balanceFen();
  const WalletReached reached = row.road(*this, row);
  ASSERT_TRUE(reached.confirmation) << "on top: " << top()->className() << " " << prompt().value_or("") << callLog();
  ASSERT_EQ(calls(row.method), 0u);

  // What the confirmation showed: the amount typed, and the server's fee where the business has one.
  const auto typedFen = fenOf(row.amount);
  ASSERT_TRUE(typedFen);
  const Lines& shown = reached.confirmation->detailLines();
  const auto amountShown = line(shown, Strings::localized(row.amountLabel));
  ASSERT_TRUE(amountShown);
  EXPECT_EQ(fenOf(*amountShown), typedFen) << *amountShown;
  int64_t feeFen = 0;
  if (row.feeLabel) {
    ASSERT_TRUE(reached.feeFen);
    ASSERT_GT(*reached.feeFen, 0) << "the fixture's fee must not be zero";
    feeFen = *reached.feeFen;
    const auto feeShown = line(shown, Strings::localized(row.feeLabel));
    ASSERT_TRUE(feeShown);
    EXPECT_EQ(fenOf(*feeShown), feeFen) << *feeShown;
    // The form showed a fee by its own rule: a bill charging another was asked about first, with
    // the bill's fee and what leaves the wallet.
    if (reached.formFeeFen && *reached.formFeeFen != feeFen) {
      ASSERT_TRUE(reached.told) << "a fee other than the one shown charged without asking";
      const std::string charged = "实际手续费为" + PayMoney::yuanFromFen(feeFen) + "元，扣款金额" +
                                  PayMoney::yuanFromFen(*typedFen + feeFen) + "元";
      EXPECT_NE(reached.told->find(charged), std::string::npos) << *reached.told;
    }
  } else {
    EXPECT_FALSE(reached.feeFen) << "this business has no fee";
  }
  // The payee as the confirmation shows it: what the user gave.
  Lines shownFields;
  for (const auto& field : row.shownFields) {
    const auto value = line(shown, Strings::localized(field.line));
    ASSERT_TRUE(value) << field.line;
    if (field.digits) {
      EXPECT_EQ(ungrouped(*value), ungrouped(field.given)) << field.line << ": " << *value;
      shownFields.emplace_back(field.name, ungrouped(*value));
    } else {
      EXPECT_EQ(*value, field.given) << field.line;
      shownFields.emplace_back(field.name, *value);
    }
  }

  // The pay password (the fixture's, on the server) on the page's keypad, its button: the server takes it.
  typePassword(*reached.confirmation, "123456");
  tap(Strings::localized(row.confirmTitle));
  ASSERT_TRUE(await([&] {
    settle(0);
    return top() != reached.confirmation && !spinnerShown();
  })) << callLog();
  ASSERT_EQ(calls(row.method), 1u) << callLog();
  auto verdict = server->lastVerdict(row.method);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->retCode, "0000") << callLog();

  // The wire.
  const auto sent = lastRequestTo(row.method);
  ASSERT_TRUE(sent);
  auto on = [&](const std::string& name) { return sent->formValue(name).value_or("<absent>"); };
  EXPECT_EQ(on("busid"), row.busid);
  EXPECT_EQ(on("amount"), amount12(*typedFen)) << "the amount confirmed";
  EXPECT_EQ(on("fee"), row.feeLabel ? amount12(feeFen) : "<absent>") << "the server's fee";
  EXPECT_EQ(on("srcsid"), row.feeLabel ? reached.sid : "<absent>") << "the fee bill's query number";
  for (const auto& [name, value] : row.payeeFields) EXPECT_EQ(on(name), value) << name;
  for (const auto& [name, value] : reached.chosen) EXPECT_EQ(on(name), value) << name;
  for (const auto& [name, value] : shownFields) EXPECT_EQ(on(name), value) << name << ", as the confirmation shows it";

  // The wallet paid the amount and the fee: no more (a business without a fee, the amount alone).
  EXPECT_EQ(before - balanceFen(), *typedFen + feeFen);

  // The result page shows the amount confirmed.
  std::string resultLabel = Strings::localized(row.amountLabel);
  resultLabel.replace(resultLabel.rfind(':'), 1, "：");
  const auto result = line(resultRows(top()), resultLabel);
  ASSERT_TRUE(result) << top()->className();
  EXPECT_EQ(fenOf(result->substr(0, result->rfind(Strings::localized("元")))), typedFen) << *result;
}

void PrintTo(const WalletCommitRow& row, std::ostream* os) { *os << row.busid << " " << row.name; }

INSTANTIATE_TEST_SUITE_P(EveryCommit, WalletCommitTable, ::testing::ValuesIn(rows()),
                         testing::rowName<WalletCommitRow>);

}  // namespace
}  // namespace nvx
