/*
 * Turns the shared two-zone picker into the super lotto's by passing it traits at construction and
 * adding the additional-bet box once the view has loaded. The box and the words beside it both run
 * addBet(), which changes the price that linePrice() reports and has the count line worked out
 * again. The remaining overrides supply the bet list, the help page's opener and a shake counter
 * that outlives a single screen.
 */
#include "lottery/dlt/DaLeTouViewController.h"

#include "lottery/core/HelpsView.h"
#include "lottery/dlt/DaLeTouBuyController.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"

namespace nvx::lottery::dlt {

namespace {

// The super lotto's shake counter.
struct DaLeTouShakeState {
  ShakeCounter counter;
};

ssq::TwoZonePickerTraits daLeTouPickerTraits() {
  ssq::TwoZonePickerTraits traits;
  traits.game = kDaLeTouGame;
  traits.lotteryId = DaLeTouViewController::kLotteryId;
  traits.lotteryStyle = 3;
  traits.title = "超级大乐透";
  traits.helpZero = DaLeTouViewController::kHelpZero;
  traits.frontHeaderFormat = "已选择前区号码%i个,至少选择5个";
  traits.backHeaderFormat = "已选择后区号码%i个,至少选择2个";
  traits.frontRandom = "机选前区";
  traits.backRandom = "机选后区";
  traits.frontPanelCaption = "选择前区随机的个数";
  traits.backPanelCaption = "选择后区随机的个数";
  // With 2 back balls, 18 front balls make C(18, 5) = 8,568 bets, while 19 would make 11,628 and
  // go over the 10,000-bet limit.
  traits.frontPanelRows = 14;  // 5 to 18
  traits.backPanelRows = 11;   // 2 to 12
  traits.backHeaderTop = 200;
  traits.backBallsTop = 235;
  traits.contentHeight = 389;
  return traits;
}

}  // namespace

DaLeTouViewController::DaLeTouViewController() : ColorBallViewController(daLeTouPickerTraits()) {}

std::shared_ptr<DaLeTouViewController> DaLeTouViewController::create() {
  return std::make_shared<DaLeTouViewController>();
}

void DaLeTouViewController::viewDidLoad() {
  ColorBallViewController::viewDidLoad();
  // The box sits at the right end of the back zone's second row.
  addBtn_ = platform::ui::Button::create(platform::ui::Rect{240, 300, 15, 15});
  addBtn_->setBackgroundImage(platform::ui::Image::named("check_box_unselected.png"));
  addBtn_->setBackgroundImage(platform::ui::Image::named("check_box_selected.png"), platform::ui::ControlState::Selected);
  // The screen owns both buttons, so their handlers hold it weakly; a strong capture would make a
  // cycle and keep the screen alive.
  const std::weak_ptr<DaLeTouViewController> weak = platform::weakSelf(this);
  addBtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->addBet();
  });
  scrollView()->addSubview(addBtn_);
  // The words beside the box are its label; a tap on them ticks the box too.
  auto words = platform::ui::Button::create(platform::ui::Rect{258, 297, 60, 20});
  words->setBackgroundColor(platform::ui::Color::clear());
  words->setTitle(platform::Strings::localized(kAddBetText));
  words->setTitleColor(platform::ui::Color::gray(0.4));
  words->setTitleFont(platform::ui::Font::system(13));
  words->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->addBet();
  });
  scrollView()->addSubview(words);
}

void DaLeTouViewController::addBet() {
  addBtn_->setSelected(!addBtn_->isSelected());
  // The price follows the box's new state and must be set before recount(), or the line would show
  // the old total: 18 bets go from 36 to 54 yuan when the box is ticked.
  oneBetMoney_ = addBtn_->isSelected() ? 3 : 2;
  recount();
}

std::shared_ptr<ssq::ColorBallBuyController> DaLeTouViewController::makeBuyList() {
  auto list = DaLeTouBuyController::create();
  list->set_daLeTouViewController(platform::weakSelf(this));
  return list;
}

std::shared_ptr<DaLeTouBuyController> DaLeTouViewController::_daLeTouBuyController() const {
  // Null while there is no list, or if the one stored is of another type.
  return std::dynamic_pointer_cast<DaLeTouBuyController>(colorBallBuyController1());
}

void DaLeTouViewController::set_daLeTouBuyController(std::shared_ptr<DaLeTouBuyController> list) {
  set_colorBallBuyController1(std::move(list));
}

ShakeCounter& DaLeTouViewController::shakeCounter() const {
  // The state is looked up by its type, so a game with a different state type counts its shakes
  // separately.
  return platform::Process::current().shared<DaLeTouShakeState>().counter;
}

void DaLeTouViewController::giveHelpOpener(HelpsView& help) { help.set_dltViewController(platform::sharedSelf(this)); }

}  // namespace nvx::lottery::dlt
