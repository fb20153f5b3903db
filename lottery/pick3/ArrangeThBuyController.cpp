/*
 * Shows the bets collected on the picking screen with their total and the user's balance, and
 * composes an order from them. The bets stay with the picker, which is held weakly; this screen
 * reads and edits its four parallel lists, in which one index stands for one bet. Changes to the
 * lists are followed by refreshCount(), which recounts the bets into t_ and redraws the total and
 * the table. Buying runs from show() through the confirming alert to buy(), which stores the order
 * address; requestFinished() handles a payment's answer.
 */
#include "lottery/pick3/ArrangeThBuyController.h"

#include <charconv>

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/StaticVariable.h"
#include "lottery/pick3/ArrangeThrViewController.h"
#include "lottery/pick3/ArrangeThreeViews.h"
#include "lottery/pick3/ArrangeThreeOperations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery::pick3 {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kArrangeBuyLog = "ArrangeThBuy";
// The price of one bet: 5 bets at 3 times cost 2 x 5 x 3 = 30 yuan.
constexpr int64_t kArrangeBetYuan = 2;

std::shared_ptr<platform::ui::Label> arrangeBuyLabel(Rect frame, const std::string& text) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(14));
  label->setTextAlignment(platform::ui::TextAlignment::Left);
  label->setBackgroundColor(Color::clear());
  return label;
}

// Decimal digits only, as a whole number; nothing for any other text or one too large.
std::optional<int64_t> arrangeWholeNumber(std::string_view text) {
  // Eighteen digits stay below 10^18 and so fit into 64 bits.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  // from_chars accepts a leading minus, so the sign is refused separately, and the end is compared
  // so that "12a" does not pass as 12.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+') {
    return std::nullopt;
  }
  return value;
}

}  // namespace

void ArrangeThBuyController::viewDidLoad() {
  popBool_ = false;
  auto root = view();
  root->setBackgroundColor(kArrangeThreeBackground);
  setTitle(Strings::localized("投注详情信息"));
  // The handlers hold the screen weakly; a strong reference inside controls that the screen itself
  // holds would keep it alive for good.
  const std::weak_ptr<ArrangeThBuyController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButtonWithText(Strings::localized("继续投注"));
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->popTo();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  table_ = platform::ui::TableView::create(Rect{0, 20, 320, 225});
  table_->setBackgroundColor(Color::clear());
  table_->setRowHeight(35);
  table_->setDataSource(weak);
  root->addSubview(table_);
  moneyLabel_ = arrangeBuyLabel(Rect{2, 252, 300, 30}, "");
  root->addSubview(moneyLabel_);
  multipleLabel_ = arrangeBuyLabel(Rect{2, 286, 35, 20}, Strings::localized("投注:"));
  root->addSubview(multipleLabel_);
  multipleField_ = platform::ui::TextField::create(Rect{40, 282, 70, 30});
  multipleField_->setBorderStyle(platform::ui::TextBorderStyle::Line);
  multipleField_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  multipleField_->setText("1");
  multipleField_->setDelegate(weak);
  root->addSubview(multipleField_);
  root->addSubview(arrangeBuyLabel(Rect{113, 286, 100, 20}, Strings::localized("倍/最多50倍")));
  cardMoneyLabel_ = arrangeBuyLabel(Rect{2, 316, 310, 30}, "");
  root->addSubview(cardMoneyLabel_);
  // Runs once the balance label exists, so that its placeholder text is shown.
  loadData();

  // Segment 0 clears the list and segment 2 starts buying; show() does nothing further for the
  // middle one, which serves as the resting position.
  segmentedControl_ =
      arrangeThreeSwitch(Rect{20, 365, 280, 40}, {"清空列表", "默认", "立即购买"}, 1, this, [weak](int item) {
        if (auto self = weak.lock()) self->show(item);
      });
  root->addSubview(segmentedControl_);
  // Needs moneyLabel_ and table_, which it uses without a null check, so it has to come after both
  // are created.
  refreshCount();
}

// Stops a balance request that is still running when the screen goes away.
ArrangeThBuyController::~ArrangeThBuyController() {
  if (balanceStub_) balanceStub_->cancel();
}

// Can be called again at any time: an earlier request is cancelled first, so one request at most
// is tracked in balanceStub_.
void ArrangeThBuyController::loadData() {
  // The login's balance may be old (an order since has taken from it): the line shows none until
  // the server's answer.
  buyMoney_.clear();
  if (cardMoneyLabel_) cardMoneyLabel_->setText("购彩金余额:--元");
  if (balanceStub_) balanceStub_->cancel();
  balanceStub_.reset();
  const auto& session = StaticVariable::shared();
  // Without a complete login nothing is asked, and the line stays at "--".
  if (!session.uid() || !session.userName() || !session.passwordName()) return;
  const std::weak_ptr<ArrangeThBuyController> weak = platform::weakSelf(this);
  balanceStub_ = LotteryOperations::olderLogin(*session.userName(), *session.passwordName(),
                                               [weak](Reply<LandInfo> reply) {
                                                 if (auto self = weak.lock()) self->requestFinished1(std::move(reply));
                                               });
}

void ArrangeThBuyController::requestFinished1(Reply<LandInfo> reply) {
  // Leaves balanceStub_ alone, because loadData() cancels the old request before storing a new
  // one, and the member may already hold the newer request.
  if (reply.wasCancelled()) return;
  balanceStub_.reset();
  // No answer keeps the line as it is; a refused login names no balance of this user.
  if (!reply.isOk() || !reply.data().accepted() || reply.data().vmoney.empty()) return;
  buyMoney_ = reply.data().vmoney;
  if (cardMoneyLabel_) cardMoneyLabel_->setText("购彩金余额:" + buyMoney_ + "元");
}

void ArrangeThBuyController::popTo() {
  // The picker receives this screen before the pop, while the navigation stack still holds it.
  if (auto picker = picker_.lock()) picker->set_arrangeThBuyController(platform::sharedSelf(this));
  popBool_ = true;
  if (auto navigation = navigationController()) navigation->pop(true);
}

// Recounts from zero, so a lost picker or an empty list leaves t_ at 0. Counts are kept as text,
// and one that is no whole number adds nothing: "3", "x", "5" give 8.
void ArrangeThBuyController::suanZhuShu() {
  t_ = 0;
  auto picker = picker_.lock();
  if (!picker || picker->_mutableArray().empty()) return;
  for (const auto& count : picker->zhushu_array()) t_ += arrangeWholeNumber(count).value_or(0);
}

// To be called after each change of the picker's lists; the total and the table rows would
// otherwise show the old state.
void ArrangeThBuyController::refreshCount() {
  suanZhuShu();
  moneyLabel_->setText("共" + std::to_string(t_) + "注,投注金额" + std::to_string(kArrangeBetYuan * t_) + "元");
  table_->reloadData();
}

void ArrangeThBuyController::show(int segment) {
  // The switch returns to "默认", so that the same choice can be made again.
  segmentedControl_->setSelectedSegmentIndex(1);
  if (segment == 0) {
    if (auto picker = picker_.lock()) picker->clearBets();
    refreshCount();
    return;
  }
  if (segment != 2) return;
  const std::string typed = multipleField_->text();
  // The length is tested before the value, so "005" is refused although it reads as 5. Empty text,
  // signs and letters yield no number and end in the same alert.
  const auto multiple = typed.size() <= 2 ? arrangeWholeNumber(typed) : std::nullopt;
  if (!multiple || *multiple < 1 || *multiple > kMaxMultiple) {
    showLotteryAlert(kMultipleRefused, 0, platform::weakSelf(this));
    return;
  }
  // Counted afresh, so that the amount matches the lists as they are now: 4 bets at 3 times make 2
  // x 4 x 3 = 24 yuan.
  suanZhuShu();
  const int64_t amount = kArrangeBetYuan * t_ * *multiple;
  auto alert = platform::ui::AlertView::create(
      Strings::localized("提示!"),
      "您选择了" + typed + "倍,您将要支付购彩金额" + std::to_string(amount) + "元,请认真核实",
      Strings::localized("取消"), {Strings::localized("确定")});
  // The tag tells alertViewClickedButtonAtIndex() which alert was answered, as this screen is the
  // delegate of several.
  alert->setTag(kConfirmAlertTag);
  alert->setDelegate(platform::weakSelf(this));
  alert->show();
}

// Reached from the confirming alert. The user id is read at this moment, and is empty when nobody
// is logged in.
void ArrangeThBuyController::buy() {
  uid_ = StaticVariable::shared().uid().value_or("");
  auto picker = picker_.lock();
  if (!picker || picker->_mutableArray().empty()) {
    showLotteryAlert(kEmptyList, 0, platform::weakSelf(this));
    return;
  }
  // The lists are passed in the picker's own order, so numbers, bet type and count of one bet
  // share an index. The address is kept in orderAddress_.
  orderAddress_ = ArrangeThreeOperations::orderAddress({.uid = uid_,
                                                        .multiple = multipleField_->text(),
                                                        .numbers = picker->pin_Array(),
                                                        .betTypes = picker->betType_Array(),
                                                        .counts = picker->zhushu_array(),
                                                        .issueId = picker->qiHaoID()});
  platform::log::info(kArrangeBuyLog, "order composed; nothing sends it");
}

void ArrangeThBuyController::requestFinished(const std::optional<std::string>& text, const std::optional<std::string>&) {
  // No text means that no answer came: the payment fields keep their earlier values, and the alert
  // has no delegate, so closing it triggers nothing here.
  if (!text) {
    auto alert = platform::ui::AlertView::create(Strings::localized("连接超时"), Strings::localized("未能完成交易!!!"),
                                                 Strings::localized("确定"));
    alert->show();
    return;
  }
  const auto payment = ArrangeThreePayment::read(*text);
  moneyStr_ = payment.success;
  solutionMoney_ = payment.solutionMoney;
  if (payment.paid()) {
    // This tag makes the closing of the alert leave the screen and clear the bets; the unpaid
    // alert below carries another one, so the list is kept for a new try.
    showLotteryAlert("支付成功", kPaidAlertTag, platform::weakSelf(this));
  } else {
    showLotteryAlert("支付未成功", -1, platform::weakSelf(this));
  }
}

// Any button of the paid alert returns to the root screen and empties the list. The picker is
// locked after the pop; if the pop has released it, its lists went with it.
void ArrangeThBuyController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() == kPaidAlertTag) {
    if (auto navigation = navigationController()) navigation->popToRoot(true);
    if (auto picker = picker_.lock()) picker->clearBets();
    return;
  }
  // Index 1 is "确定", which follows "取消" at 0.
  if (alert.tag() == kConfirmAlertTag && index == 1) buy();
}

int ArrangeThBuyController::numberOfRows(platform::ui::TableView&, int) {
  auto picker = picker_.lock();
  // A picker that is gone counts as an empty list, so the table can outlive it.
  return picker ? static_cast<int>(picker->_mutableArray().size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> ArrangeThBuyController::cellForRow(platform::ui::TableView&,
                                                                                platform::ui::IndexPath path) {
  auto cell = ArrangeThBuyTableCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto picker = picker_.lock();
  const auto row = static_cast<size_t>(path.row);
  // A row beyond the list gets a blank cell instead of an access past the end.
  if (!picker || row >= picker->_mutableArray().size()) return cell;
  cell->nameLabel()->setText(picker->_mutableArray()[row]);
  const auto& counts = picker->zhushu_array();
  // The count list may be shorter than the bet list; the label then shows the unit alone.
  cell->zhuShuLabel()->setText((row < counts.size() ? counts[row] : std::string()) + "注");
  return cell;
}

bool ArrangeThBuyController::commitEditing(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle style,
                                           platform::ui::IndexPath path) {
  auto picker = picker_.lock();
  if (style != platform::ui::TableViewCellEditingStyle::Delete || !picker) return false;
  const auto row = static_cast<size_t>(path.row);
  // The same row leaves all four lists, because they are matched by index: erasing from just one
  // would pair the later bets with another bet's count, numbers or type. The range is tested per
  // list, as their lengths may differ.
  for (auto* list : {&picker->_mutableArray(), &picker->zhushu_array(), &picker->pin_Array(), &picker->betType_Array()}) {
    if (row < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(row));
  }
  refreshCount();
  return true;
}

std::optional<bool> ArrangeThBuyController::shouldReturn(platform::ui::TextField& field) {
  // Giving up the focus closes the keyboard; the text is not checked until "立即购买" is chosen.
  field.resignFirstResponder();
  return true;
}

}  // namespace nvx::lottery::pick3
