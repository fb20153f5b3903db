#include "lottery/core/LotteryOrderTimeOut.h"

#include <algorithm>
#include <cstdio>

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/BuyRememberViewController.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UtcNow.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace nvx::lottery {

namespace {

constexpr const char* kOrderTimeOutRecordsScreen = "BuyRememberViewController";
constexpr double kOrderTimeOutLine = 20;
constexpr double kOrderTimeOutGap = 10;
// The orders' part of the page: the text above it, the records button below it.
constexpr double kOrderTimeOutListTop = 110;
constexpr double kOrderTimeOutListHeight = 200;

// The record's UTC stamp in the device's time zone, "yyyy-MM-dd HH:mm:ss"; a stamp that does not
// read is shown as it stands.
std::string orderTimeOutLocalTime(const std::string& utc) {
  const auto time = platform::utcTimeOf(utc);
  if (!time) return utc;
  const auto local = platform::calendar::components(*time);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                local.minute, local.second);
  return text;
}

std::shared_ptr<platform::ui::Label> orderTimeOutLabel(platform::ui::Rect frame, const std::string& text, double size) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(platform::ui::Color::gray(0.4));
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

}  // namespace

std::shared_ptr<LotteryOrderTimeOut> LotteryOrderTimeOut::create(std::vector<LotteryOrderJournal::Record> orders) {
  auto page = std::make_shared<LotteryOrderTimeOut>();
  page->orders_ = std::move(orders);
  return page;
}

void LotteryOrderTimeOut::holdRecord(std::optional<platform::Path> file) {
  if (file) {
    if (auto record = LotteryOrderJournal::read(*file)) {
      const auto named = std::find(orders_.begin(), orders_.end(), *record);
      if (named == orders_.end()) {
        const auto same = std::find_if(orders_.begin(), orders_.end(),
                                       [&](const auto& order) { return order.sameOrder(*record); });
        if (same != orders_.end()) *same = *record;
        else orders_.push_back(*record);
      }
    }
  }
  records_.hold(std::move(file));
}

std::vector<std::string> LotteryOrderTimeOut::orderLines(const LotteryOrderJournal::Record& order) {
  using platform::Strings;
  std::string game = BuyRememberTableCell::lotteryName(order.lotteryId);
  if (game == "...") game = order.lotteryId;
  std::vector<std::string> lines{Strings::localized("彩种") + "：" + game, Strings::localized("期次") + "：" + order.period,
                                 Strings::localized("金额") + "：" + std::to_string(order.totalYuan) + Strings::localized("元"),
                                 Strings::localized("Time") + "：" + orderTimeOutLocalTime(order.time)};
  if (order.series) lines.push_back(std::string(kQueryNumberLabel) + "：" + *order.series);
  return lines;
}

void LotteryOrderTimeOut::viewDidLoad() {
  setTitle(platform::Strings::localized(kTitle));
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<LotteryOrderTimeOut> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButtonWithText(platform::Strings::localized(kBackButton));
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    // The user backs out of the page: the orders have been told of.
    self->records_.left();
    if (auto navigation = self->navigationController()) navigation->pop(true);
  });
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  auto text = orderTimeOutLabel({20, 20, 280, 80}, platform::Strings::localized(kText), 15);
  text->setNumberOfLines(0);
  root->addSubview(text);

  // Every order in doubt, one under another; more than fit scroll.
  double listHeight = 0;
  if (!orders_.empty()) {
    auto list = platform::ui::ScrollView::create({20, kOrderTimeOutListTop, 280, kOrderTimeOutListHeight});
    list->setBackgroundColor(platform::ui::Color::clear());
    double y = 0;
    for (const auto& order : orders_) {
      for (const auto& line : orderLines(order)) {
        list->addSubview(orderTimeOutLabel({0, y, 280, kOrderTimeOutLine}, line, 14));
        y += kOrderTimeOutLine;
      }
      y += kOrderTimeOutGap;
    }
    listHeight = std::min(y, kOrderTimeOutListHeight);
    list->setFrame({20, kOrderTimeOutListTop, 280, listHeight});
    list->setContentSize({280, y});
    root->addSubview(list);
  }
  auto records = JVQButtonCreater::bigButtonWithText(platform::Strings::localized(kRecordsButton));
  records->setFrame({9, kOrderTimeOutListTop + listHeight + 10, 302, 44});
  records->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->openRecords();
  });
  root->addSubview(records);
}

void LotteryOrderTimeOut::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The host's home screen hides its bar: at start this page is pushed there, and without the
  // bar it would have neither its title nor a way back.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void LotteryOrderTimeOut::openRecords() {
  // The user took the page's way to its orders: they are told of, whatever the records show.
  records_.left();
  // The page of an order a past run left in doubt comes at start, before the lottery's login:
  // without its session the records cannot be asked for, so the lottery is entered as its box
  // enters it (the host's login first when its user is out), and its root opens the records once
  // its own login is accepted.
  // When the host's login it needs first is abandoned, the request ends there: it must not open
  // the records at some later lottery login the user made for something else.
  if (!StaticVariable::shared().uid()) {
    const uint64_t request = StaticVariable::shared().askBetRecordsAfterLogin();
    enterLotteryThroughHost([request] { StaticVariable::shared().endBetRecordsAfterLogin(request); });
    return;
  }
  auto records = ScreenRegistry::shared().create(kOrderTimeOutRecordsScreen);
  if (auto navigation = navigationController(); records && navigation) {
    navigation->presentModal(lotteryNavigation(records), true);
  }
}

}  // namespace nvx::lottery
