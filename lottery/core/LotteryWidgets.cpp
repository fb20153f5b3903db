/*
 * Makes the alerts, bars, fields and buttons the lottery's screens share, and carries out the
 * steps that leave the lottery. No state is kept here: a function builds its view, shows it or
 * adds it to the given parent, and where the caller may need it later returns it. Delegates come
 * in as weak pointers, so an alert, sheet or field does not keep its screen alive; actions come in
 * as closures, which live as long as the control that holds them. backToHost is the one that
 * changes shared lottery state, by clearing the user id.
 */
#include "lottery/core/LotteryWidgets.h"

#include "core/shell/AppServices.h"
#include "lottery/core/MakeInterface.h"
#include "lottery/core/StaticVariable.h"
#include "net/DataStatistics.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PatternColorView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace nvx::lottery {

using platform::Strings;
using platform::ui::Rect;

// Shows all texts exactly as given, unlike alertMessage and showLotteryAlert, which look theirs
// up; a caller that wants a translated text passes it already localized.
std::shared_ptr<platform::ui::AlertView> AlertManager::alertWithTitle(
    const std::string& title, int tag, const std::string& message, std::weak_ptr<platform::ui::AlertViewDelegate> delegate,
    const std::string& cancelButtonTitle, const std::optional<std::string>& otherButtonTitle) {
  // Stays empty without an other button, which leaves the alert with its cancel button alone.
  std::vector<std::string> others;
  if (otherButtonTitle) others.push_back(*otherButtonTitle);
  auto alert = platform::ui::AlertView::create(title, message, cancelButtonTitle, std::move(others));
  alert->setTag(tag);
  alert->setDelegate(std::move(delegate));
  alert->show();
  return alert;
}

// Hands over the raw text because alertMessage does the lookup; localizing here would look it up
// twice.
std::shared_ptr<platform::ui::AlertView> AlertManager::alertNetworkError() {
  return alertMessage("连接超时，请检查网络");
}

std::shared_ptr<platform::ui::AlertView> AlertManager::alertMessage(const std::string& message) {
  auto alert = platform::ui::AlertView::create("", Strings::localized(message), std::nullopt, {Strings::localized("确认")});
  alert->show();
  return alert;
}

// With the default tag 0 and empty delegate the answer reaches nobody. A screen that acts on it
// passes its delegate, and a tag such as kLeaveLotteryAlertTag to tell its alerts apart.
std::shared_ptr<platform::ui::AlertView> showLotteryAlert(const std::string& title, int tag,
                                                          std::weak_ptr<platform::ui::AlertViewDelegate> delegate) {
  auto alert = platform::ui::AlertView::create(Strings::localized(title), "", std::nullopt, {Strings::localized("确定")});
  alert->setTag(tag);
  alert->setDelegate(std::move(delegate));
  alert->show();
  return alert;
}

void addLotteryBackground(platform::ui::View& view) {
  platform::ui::PatternColorView::addBehind(view, platform::ui::Image::named("background_blue_640.png"));
}

std::shared_ptr<platform::ui::NavigationController> lotteryNavigation(std::shared_ptr<platform::ui::ViewController> root) {
  auto navigation = platform::ui::NavigationController::create(std::move(root));
  navigation->navigationBar()->setBackgroundColor(kLotteryBarTint);
  return navigation;
}

// The button is given no owner, so loadMore itself has to cope with its screen being gone, for
// example by holding it weakly.
std::shared_ptr<platform::ui::View> loadMoreFooter(std::function<void()> loadMore) {
  return MakeInterface::viewLoadMoreWithBtn(MakeInterface::buttonLoadMoreWithTarget(
      nullptr, [loadMore = std::move(loadMore)](platform::ui::Control&) { loadMore(); }));
}

// The number shown comes from the same "ServicePhoneNumber" string that callLotteryHotline dials,
// so the sheet and the call agree.
void showLotteryHotlineSheet(std::weak_ptr<platform::ui::ActionSheetDelegate> delegate) {
  auto sheet = platform::ui::ActionSheet::create(Strings::localized("是否拨打电话"), Strings::localized("取消"),
                                                 Strings::localized("拨打电话：") + Strings::localized("ServicePhoneNumber"));
  sheet->setDelegate(std::move(delegate));
  // Without a window no sheet appears, and the delegate is never asked.
  if (auto window = AppServices::current().window()) sheet->showIn(*window);
}

void callLotteryHotline() {
  // Recorded before the call, since opening a tel: address can take the user out of the client.
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_15"));
  platform::UrlOpener::shared().open("tel:" + Strings::localized("ServicePhoneNumber"));
}

// The user id is cleared even when there is no host navigation controller to pop, so leaving
// always ends the lottery's login on this side.
void backToHost(bool animated) {
  if (auto host = AppServices::current().navigationController()) host->popToRoot(animated);
  StaticVariable::shared().setUid(std::nullopt);
}

}  // namespace nvx::lottery

#include "platform/device/Device.h"

namespace nvx::lottery {
bool isTallScreen() {
  // The mode the screen shows now, not its bounds times its scale: a tall phone showing a zoomed
  // or smaller mode lays out for that mode.
  const auto& mode = platform::Device::screen().currentMode;
  // Both sides must match exactly: 750 x 1334 counts as not tall, and so does a screen without a
  // current mode, which gives callers the shorter layout.
  return mode && mode->width == 640 && mode->height == 1136;
}
}  // namespace nvx::lottery

namespace nvx::lottery {

std::shared_ptr<platform::ui::Label> clearCaption(platform::ui::Rect frame, const std::string& text) {
  auto label = platform::ui::Label::create(frame, text);
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

// Only y places a field, so rows less than 30 points apart would overlap. The view holds the field
// too; the returned pointer is for reading or changing it later.
std::shared_ptr<platform::ui::TextField> accountFormField(platform::ui::View& view, double y, const char* placeholder,
                                                          std::weak_ptr<platform::ui::TextFieldDelegate> delegate) {
  auto field = platform::ui::TextField::create(platform::ui::Rect{100, y, 200, 30});
  field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
  field->setPlaceholder(platform::Strings::localized(placeholder));
  field->setAutocorrectionType(platform::ui::TextAutocorrection::No);
  field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  field->setDelegate(std::move(delegate));
  view.addSubview(field);
  return field;
}

// Both closures end up in the screen's own navigation item, so they must not hold the screen
// strongly, or it would keep itself alive. Buttons set on the bar earlier are replaced.
void setBackAndSubmitButtons(platform::ui::ViewController& screen, std::function<void()> back,
                             std::function<void()> submit) {
  auto button = JVQButtonCreater::backBarButton();
  button->addTarget(&screen, platform::ui::ControlEvent::TouchUpInside,
                    [back = std::move(back)](platform::ui::Control&) { back(); });
  screen.navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
  screen.navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
      platform::Strings::localized("提交"), platform::ui::BarButtonItemStyle::Bordered,
      [submit = std::move(submit)](platform::ui::BarButtonItem&) { submit(); }));
}

std::shared_ptr<platform::ui::Label> addPickerBars(platform::ui::View& root, const void* owner, const std::string& countText,
                                                   const std::vector<PickerBarZone>& zones) {
  // Both heights grow by 88 on the tall screen. The count bar is 18 points high but the toolbar
  // starts 17 below its top (355 and 372), so the toolbar covers its last point.
  return addPickerBarsAt(root, owner, countText, zones, isTallScreen() ? 443 : 355, isTallScreen() ? 460 : 372);
}

// Views are added from back to front: the bar picture, the count line over it, the toolbar, then
// each zone's icon, caption and button. Adding the toolbar later would hide the zones.
std::shared_ptr<platform::ui::Label> addPickerBarsAt(platform::ui::View& root, const void* owner, const std::string& countText,
                                                     const std::vector<PickerBarZone>& zones, double barY, double toolY) {
  auto whiteLabel = [](Rect frame, const std::string& text, double size) {
    auto label = platform::ui::Label::create(frame, text);
    label->setFont(platform::ui::Font::system(size));
    label->setTextColor(platform::ui::Color::white());
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setUserInteractionEnabled(false);
    return label;
  };
  auto barPicture = platform::ui::Image::named("background_bluebar_640.png");
  // A missing picture is passed on as an empty optional, so only a loaded one is stretched.
  auto bar = platform::ui::ImageView::create(barPicture ? std::optional(barPicture->stretchable(2, 1)) : barPicture);
  bar->setFrame(Rect{0, barY, 320, 18});
  root.addSubview(bar);
  auto countLabel = whiteLabel(Rect{0, barY, 320, 18}, countText, 13);
  countLabel->setTextAlignment(platform::ui::TextAlignment::Center);
  root.addSubview(countLabel);

  auto toolbar = platform::ui::Toolbar::create(Rect{0, toolY, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setTintColor(kLotteryBarTint);
  root.addSubview(toolbar);
  // A zone at x 0 has its icon from 10 to 30, its caption from 32 and its button from 0 to 105; a
  // textWidth above 73 would carry the caption past the part that takes taps.
  for (const auto& zone : zones) {
    auto icon = platform::ui::ImageView::create(platform::ui::Image::named(zone.picture));
    icon->setFrame(Rect{zone.x + 10, toolY + 10, 20, 25});
    root.addSubview(icon);
    root.addSubview(whiteLabel(Rect{zone.x + 32, toolY + 10, zone.textWidth, 25}, Strings::localized(zone.text), 15));
    auto button = platform::ui::Button::create(Rect{zone.x, toolY, 105, 44});
    button->setBackgroundColor(platform::ui::Color::clear());
    // The action is copied into the closure because zones belongs to the caller and may be gone
    // when the tap comes.
    button->addTarget(owner, platform::ui::ControlEvent::TouchUpInside,
                      [action = zone.action](platform::ui::Control&) { action(); });
    root.addSubview(button);
  }
  // The root view already holds this label; the caller gets it to rewrite the count as picks
  // change.
  return countLabel;
}

}  // namespace nvx::lottery
