#include "lottery/core/LotteryOrderTimeOut.h"

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace nvx::lottery {

namespace {
constexpr const char* kOrderTimeOutRecordsScreen = "BuyRememberViewController";
}

void LotteryOrderTimeOut::viewDidLoad() {
  setTitle(platform::Strings::localized(kTitle));
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<LotteryOrderTimeOut> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (auto navigation = self ? self->navigationController() : nullptr) navigation->pop(true);
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  auto text = platform::ui::Label::create({20, 40, 280, 90}, platform::Strings::localized(kText));
  text->setNumberOfLines(0);
  text->setFont(platform::ui::Font::system(15));
  text->setTextColor(platform::ui::Color::gray(0.4));
  text->setBackgroundColor(platform::ui::Color::clear());
  root->addSubview(text);
  auto records = JVQButtonCreater::bigButtonWithText(platform::Strings::localized(kRecordsButton));
  records->setFrame({9, 150, 302, 44});
  records->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->openRecords();
  });
  root->addSubview(records);
}

void LotteryOrderTimeOut::openRecords() {
  // The page of an order a past run left in doubt comes at start, before the lottery's login:
  // without its session the records cannot be asked for, so the lottery is entered as its box
  // enters it, and its account holds the records.
  if (!StaticVariable::shared().uid()) {
    enterLotteryThroughHost();
    return;
  }
  auto records = ScreenRegistry::shared().create(kOrderTimeOutRecordsScreen);
  if (auto navigation = navigationController(); records && navigation) {
    navigation->presentModal(lotteryNavigation(records), true);
  }
}

}  // namespace nvx::lottery
