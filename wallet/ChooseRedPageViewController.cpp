/*
 * Lets the user mark red packets for a payment and hands the total and the ids to a callback on
 * leaving. The marks map, shared with the caller, is the one source of truth: the ids, the total
 * and the no-mix flag are recomputed from it by selectedRedPacketsAmount. Loading the screen also
 * asks the server for the largest count, and until that arrives the limit is 0 and no new packet
 * can be marked.
 */
#include "wallet/ChooseRedPageViewController.h"

#include <cstdio>

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::shared_ptr<ChooseRedPageViewController> ChooseRedPageViewController::create() {
  return std::make_shared<ChooseRedPageViewController>();
}

// The qualified name matters: a plain call here would call this override again without end.
void ChooseRedPageViewController::setRedPageArray(std::vector<RedPacketItemEntity> items) {
  RedPageInfoViewController::setRedPageArray(std::move(items));
}

void ChooseRedPageViewController::viewDidLoad() {
  RedPageInfoViewController::viewDidLoad();
  setTitle(kTitle);
  selectedGiftIdArray_.clear();
  // Without packets there is no bar and selectedGiftsInfoLabel_ stays null, which is why
  // chooseRedPage tests it before use.
  if (!redPageArray_.empty()) {
    // The handler holds the screen weakly, because the screen owns the button and a strong pointer
    // would keep both alive for good.
    std::weak_ptr<ChooseRedPageViewController> weak = platform::sharedSelf(this);
    auto rules = ButtonCreater::barButtonWithText(platform::Strings::localized("使用规则"));
    rules->setTitleColor(Color::white());
    rules->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto s = weak.lock()) s->giftUseRules();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(rules));
    auto bar = platform::ui::View::create(Rect{0, 0, view()->bounds().width, 30});
    bar->setBackgroundColor(Color::rgb255(255, 128, 0));
    auto caption = LabelExt::lableFrame(Rect{10, 0, 70, 30}, "使用红包：");
    caption->setFont(Font::system(12));
    caption->setTextColor(Color::white());
    bar->addSubview(caption);
    // The marks may come from an earlier visit, so the bar starts with their count and total
    // rather than zero.
    selectedGiftsInfoLabel_ = LabelExt::lableFrame(Rect{80, 0, 230, 30}, tipString());
    selectedGiftsInfoLabel_->setFont(Font::system(16));
    selectedGiftsInfoLabel_->setTextColor(Color::white());
    bar->addSubview(selectedGiftsInfoLabel_);
    view()->addSubview(bar);
  }
  request();
}

void ChooseRedPageViewController::request() {
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getParameterMaxnumWithKey("GIFT0", [weak](Reply<MaxNum> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      // Without the count nothing can be chosen: the choice so far goes back to the payment.
      self->backButtonPressed();
      return;
    }
    self->validMaxCount_ = reply.data().maxnum();
  });
}

// left_ lets this run once. A tap on back and a failed count request can both end here, and a
// second run would report the choice twice.
void ChooseRedPageViewController::backButtonPressed() {
  if (left_) return;
  left_ = true;
  if (choosenExecutor_) {
    // Kept as its own statement because the call also rebuilds selectedGiftIdArray_. Inside the
    // argument list the order of evaluation is not fixed, and the ids could be read before they
    // are rebuilt.
    const int64_t total = selectedRedPacketsAmount();
    choosenExecutor_(total, selectedGiftIdArray_);
  }
  // Pops only while this screen is on top; otherwise another screen would be removed.
  if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this) {
    navigation->pop(true);
  }
}

// A missing key and a key marked false both mean not chosen. Using find keeps the question from
// adding entries to the caller's map.
bool ChooseRedPageViewController::isChosen(int key) const {
  auto it = indexPathMap_->find(key);
  return it != indexPathMap_->end() && it->second;
}

int64_t ChooseRedPageViewController::selectedRedPacketsAmount() {
  selectedGiftIdArray_.clear();
  isSelectedNoMix_ = false;
  int64_t total = 0;
  for (const auto& [key, chosen] : *indexPathMap_) {
    if (!chosen) continue;
    // Undoes keyOf by whole division, which holds while row is at most kMaxGiftNum. If that were
    // 9, section 3, row 0 would have key 30, and 30 / 10 gives 3 again.
    const int section = key / (RedPagerEntity::kMaxGiftNum + 1);
    // A mark kept from an earlier visit may point past the present list; it is passed over but
    // stays in the map.
    if (section < 0 || section >= static_cast<int>(redPageArray_.size())) continue;
    const RedPacketItemEntity& item = redPageArray_[section];
    total += item.facePriceFen;
    selectedGiftIdArray_.push_back(item.giftId);
    if (!item.isMergeable) isSelectedNoMix_ = true;
  }
  return total;
}

// More than formatting: it recomputes the ids and the no-mix flag through
// selectedRedPacketsAmount.
std::string ChooseRedPageViewController::tipString() {
  const int64_t total = selectedRedPacketsAmount();
  char count[16];
  std::snprintf(count, sizeof count, "%2d", static_cast<int>(selectedGiftIdArray_.size()));
  return std::string(count) + "个    共" + PayMoney::yuanFromFen(total) + "元";
}

void ChooseRedPageViewController::chooseRedPage(int section, int row) {
  if (section < 0 || section >= static_cast<int>(redPageArray_.size())) return;
  const int key = keyOf(section, row);
  auto& marks = *indexPathMap_;
  if (isChosen(key)) {
    marks[key] = false;  // unchoosing is never refused
  } else {
    const RedPacketItemEntity& item = redPageArray_[section];
    // The row is not marked at this point, so total, chosen and isSelectedNoMix_ describe the
    // other packets only.
    const int64_t total = selectedRedPacketsAmount();
    const size_t chosen = selectedGiftIdArray_.size();
    marks[key] = false;
    // The max with 0 guards the cast: a negative limit turned into size_t would become huge and
    // allow any count.
    if (chosen >= static_cast<size_t>(std::max(validMaxCount_, 0))) {
      char text[64];
      std::snprintf(text, sizeof text, "单笔交易最多支持%d个红包", validMaxCount_);
      HudExt::prompt(text);
    } else if (chosen != 0 && !item.isMergeable) {
      HudExt::prompt(kNotMergeable);
    } else if (isSelectedNoMix_) {
      HudExt::prompt(kChosenNotMergeable);
    } else if (total + item.facePriceFen > validMaxAmountFen_) {
      // Whole fen: 0.10 and 0.20 make exactly 0.30.
      HudExt::prompt(kOverAmount);
    } else {
      marks[key] = true;
    }
  }
  // Runs after a refusal too. tipString also brings the id list up to date, as the computation
  // above was made before the new mark.
  if (selectedGiftsInfoLabel_) selectedGiftsInfoLabel_->setText(tipString());
  if (redTableView_) redTableView_->reloadData();
}

void ChooseRedPageViewController::addRedPageInfoCell(platform::ui::TableViewCell& cell, const RedPacketItemEntity& item,
                                                     platform::ui::IndexPath indexPath) {
  RedPageInfoViewController::addRedPageInfoCell(cell, item, indexPath);
  // Set after the base has filled the cell, so it overrides any accessory chosen there.
  cell.setAccessoryType(platform::ui::TableViewCellAccessoryType::None);
  auto content = cell.contentView();
  if (item.isMergeable) {
    auto tag = LabelExt::lableFrame(Rect{200, 8, 50, 20}, "可合并");
    tag->setFont(Font::system(14));
    tag->setTextAlignment(platform::ui::TextAlignment::Center);
    tag->setBackgroundColor(Color::white());
    tag->setTextColor(Color{111 / 255.0, 111 / 255.0, 103 / 255.0, 1});
    tag->layer().borderWidth = 1;
    tag->layer().borderColor = Color::gray(0.5);
    tag->layer().cornerRadius = 3;
    content->addSubview(tag);
  }
  const int key = keyOf(indexPath.section, indexPath.row);
  auto box = platform::ui::Button::create(Rect{270, 10, 30, 30});
  box->setTag(kCheckTagBase + key);
  box->setImage(platform::ui::Image::named(isChosen(key) ? "check-on.png" : "check-off.png"));
  std::weak_ptr<ChooseRedPageViewController> weak = platform::sharedSelf(this);
  box->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, indexPath](platform::ui::Control&) {
    if (auto s = weak.lock()) s->chooseRedPage(indexPath.section, indexPath.row);
  });
  content->addSubview(box);
}

}  // namespace nvx
