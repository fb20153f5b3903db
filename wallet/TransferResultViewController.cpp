/*
 * Shows a finished withdrawal as a box of labelled rows with a button that returns to the root.
 * The data comes from two places: the reference from takeCash_, the rest from resultDic_ by key,
 * where a missing key reads as empty. Both must be set before the view loads, because the labels
 * are filled only then. The box and the amount text are free functions in walletui, which take
 * their content as arguments and use nothing of this screen.
 */
#include "wallet/TransferResultViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/LabelExt.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "wallet/TransferAmounts.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace walletui {

// The box does not grow with its content: the caller must pass a height that fits the rows and the
// note. An empty note takes no space, and the separator and rows move up by 30.
std::shared_ptr<platform::ui::View> resultBox(const std::string& headline, const std::string& amount,
                                              const std::string& note,
                                              const std::vector<std::pair<std::string, std::string>>& rows,
                                              double height) {
  auto box = platform::ui::View::create(Rect{10, 20, 300, height});
  box->setBackgroundColor(Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = ResultRows::borderColor();
  box->layer().cornerRadius = 6;
  box->addSubview(platform::ui::ImageView::create(platform::ui::Image::named("pay-done.png")));
  // Frames the image view just added, so no other subview may be added between these two lines.
  box->subviews().back()->setFrame(Rect{15, 15, 33, 33});
  auto title = LabelExt::lableFrame(Rect{55, 15, 90, 30}, headline);
  title->setFont(Font::boldSystem(16));
  title->setTextColor(Color::gray(0.3));
  box->addSubview(title);
  auto money = LabelExt::lableFrame(Rect{145, 15, 150, 30}, amount);
  money->setFont(Font::boldSystem(16));
  money->setTextColor(Color::rgb255(255, 0, 0));
  box->addSubview(money);
  // y runs down the box: with a note the separator lies at 85 and the rows start at 95, without
  // one at 55 and 65.
  double y = 55;
  if (!note.empty()) {
    auto line = LabelExt::lableFrame(Rect{20, y, 270, 30}, note);
    line->setFont(Font::system(14));
    line->setTextColor(Color::gray(0.6));
    box->addSubview(line);
    y += 30;
  }
  auto separator = platform::ui::View::create(Rect{20, y, 260, 1});
  separator->setBackgroundColor(Color::gray(0.85));
  box->addSubview(separator);
  y += 10;
  for (const auto& [label, value] : rows) {
    auto left = LabelExt::lableFrame(Rect{10, y, 110, 25}, label);
    left->setFont(Font::system(14));
    left->setTextColor(Color::gray(0.6));
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    box->addSubview(left);
    auto right = LabelExt::lableFrame(Rect{125, y, 170, 25}, value);
    right->setFont(Font::system(14));
    box->addSubview(right);
    y += 25;
  }
  return box;
}

// Brings the text to two decimals by way of fen: "1,000.50" loses its comma and becomes "1000.50"
// with the unit. A text that is empty or no amount shows as "0.00", so a missing fee reads as
// zero.
std::string yuanWithUnit(const std::string& yuanText) {
  const auto fen = transferamounts::typedFen(yuanText);
  return transferamounts::yuan(fen.value_or(0)) + Strings::localized("元");
}

}  // namespace walletui

std::shared_ptr<TransferResultViewController> TransferResultViewController::create() {
  return std::make_shared<TransferResultViewController>();
}

// Looks the key up without inserting it, so a missing entry and an empty one look the same to the
// callers.
std::string TransferResultViewController::value(const char* key) const {
  auto it = resultDic_.find(key);
  return it == resultDic_.end() ? std::string() : it->second;
}

// The first seven rows are always present, even with an empty value; only the note's row depends
// on its text.
std::vector<std::pair<std::string, std::string>> TransferResultViewController::rows() const {
  std::vector<std::pair<std::string, std::string>> rows = {
      {Strings::localized("交易流水号："), takeCash_.sysref},
      {Strings::localized("收款人姓名："), value("blname")},
      {Strings::localized("收款银行："), value("bankName")},
      {Strings::localized("收款人借记卡："), value("cardNo")},
      {Strings::localized("提现金额："), walletui::yuanWithUnit(value("amount"))},
      {Strings::localized(" 到账时间："), value("tranTypeName")},
      {Strings::localized("手续费："), walletui::yuanWithUnit(value("fee"))}};
  if (!value("tip").empty()) rows.emplace_back(Strings::localized("备注"), value("tip"));
  return rows;
}

// Neither a back button nor a left item remains, so the button below is this page's own way out.
void TransferResultViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(true);
  const auto shown = rows();
  // Must follow the row count of rows(): seven rows of 25 from 95 end at 270, leaving 25 in a box
  // of 295. The note's row adds another 25, hence 320. A new row needs the same addition here.
  const double height = value("tip").empty() ? 295 : 320;
  view()->addSubview(walletui::resultBox(Strings::localized(kHeadline), walletui::yuanWithUnit(value("amount")),
                                         Strings::localized("请您在1-2个工作日后，查询银行账户余额。"), shown, height));
  auto home = ButtonCreater::bigButtonWithText(Strings::localized(kHome));
  // Follows the box, which starts at 20: the centre lies 40 below its lower edge, at 355 or, with
  // a note, at 380.
  home->setCenter(platform::ui::Point{160, 20 + height + 40});
  auto weak = platform::weakSelf(this);
  home->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->doneAction();
  });
  view()->addSubview(home);
}

// leave() runs before the pop and also when there is no navigation, so it does not depend on the
// screen still being on a stack.
void TransferResultViewController::doneAction() {
  leave();
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx
