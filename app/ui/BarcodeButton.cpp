/*
 * Takes a bar-code scan from the tap to the delivered text. action checks for a camera and a
 * navigation stack, then pushes a reader that is built once and reused for later scans. The reader
 * reports back through the delegate method, which calls the completion and then pops the screen;
 * backButtonPressed is the way out without a result. The button hands out shared pointers to
 * itself, so it has to be owned by a shared_ptr before it is tapped.
 */
#include "app/ui/BarcodeButton.h"

#include "core/shell/AppServices.h"
#include "app/ui/ButtonCreater.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

constexpr std::string_view kBarcodeButtonTag = "BarcodeButton";

using platform::Strings;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Image;
using platform::ui::Rect;

}  // namespace

std::shared_ptr<BarcodeButton> BarcodeButton::barcodeButtonWithOrigin(platform::ui::Point origin, Completion complation) {
  auto button = std::make_shared<BarcodeButton>();
  button->initWithOrigin(origin, std::move(complation));
  return button;
}

void BarcodeButton::initWithOrigin(platform::ui::Point origin, Completion complation) {
  // The zero size is provisional: sizeToFit below takes the size from the picture, so the images
  // must be set before it.
  setFrame(Rect{origin.x, origin.y, 0, 0});
  // The action captures nothing and reaches the button through its sender, so the button holds no
  // reference to itself. The downcast holds because the action is registered on this very button.
  addTarget(this, platform::ui::ControlEvent::TouchUpInside,
            [](platform::ui::Control& sender) { static_cast<BarcodeButton&>(sender).action(); });
  setImage(Image::named("camera.png"), ControlState::Normal);
  setImage(Image::named("camera-down.png"), ControlState::Highlighted);
  sizeToFit();
  competion_ = std::move(complation);
}

std::shared_ptr<BarcodeButton> BarcodeButton::self() {
  return platform::sharedSelf(this);
}

void BarcodeButton::initBarReader() {
  // A second call keeps the existing reader with its settings, so changes made to it elsewhere are
  // not reset.
  if (barReader_) return;
  barReader_ = ZBarReaderViewController::create();
  barReader_->setReaderDelegate(std::static_pointer_cast<ZBarReaderDelegate>(self()));
  barReader_->setSupportedOrientationsMask(platform::ui::OrientationMask::Portrait |
                                           platform::ui::OrientationMask::PortraitUpsideDown);
  barReader_->setCameraOverlayView(customCamerOverlayView());
  barReader_->setShowsZBarControls(false);
  // Interleaved 2 of 5 has no check character of its own, and part of another code often reads
  // as one: it stays off so that a wrong bill number is never filled in.
  if (!barReader_->scanner().setSymbology(ZBarImageScanner::kSymbologyI25, ZBarImageScanner::kConfigEnable, 0)) {
    platform::log::warning(kBarcodeButtonTag, "the scanner refused to switch Interleaved 2 of 5 off");
  }
}

std::shared_ptr<platform::ui::View> BarcodeButton::customCamerOverlayView() {
  // A screen 480 points high gives an overlay of 436; the width stays 320 on every screen.
  const double height = platform::ui::Screen::bounds().height - 44;
  auto overlay = platform::ui::View::create(Rect{0, 0, 320, height});
  overlay->setBackgroundColor(Color::clear());
  auto background = platform::ui::ImageView::create(overlay->bounds());
  background->setImage(Image::named("camera_bg.png"));
  overlay->addSubview(background);
  auto label = platform::ui::Label::create(Rect{0, 0, 320, 21}, Strings::localized("Camera_Range"));
  // Replaces the origin given above: 21 points high and centred on y 330, the label spans 319.5 to
  // 340.5.
  label->setCenter(platform::ui::Point{160, 330});
  label->setTextColor(Color::white());
  label->setFont(platform::ui::Font::boldSystem(21));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(Color::clear());
  // Added after the background so that the text lies above the picture.
  overlay->addSubview(label);
  return overlay;
}

void BarcodeButton::action() {
  if (!platform::ui::ImagePickerController::isSourceTypeAvailable(platform::ui::ImagePickerSourceType::Camera)) {
    auto alert = platform::ui::AlertView::create("", Strings::localized("No-Camera"), Strings::localized("Ok"));
    alert->setDelegate(std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()));
    alert->show();
    return;
  }
  auto navigation = AppServices::current().navigationController();
  if (!navigation) {
    platform::log::warning(kBarcodeButtonTag, "no navigation stack to show the bar-code reader on");
    return;
  }
  // Both early returns come before this line, so the reader is not built when there is no camera
  // or no stack to push it on.
  initBarReader();
  barReader_->setTitle(kReaderTitle);
  navigation->push(barReader_, true);
  platform::ui::Application::shared().setStatusBarHidden(false);

  // The reader is reused but its back button is new at each push, and replaces the one left from
  // the scan before.
  auto back = ButtonCreater::backBarButton();
  back->setExclusiveTouch(true);
  // The button owns the reader, which holds the back button through its navigation item. A strong
  // pointer in the action would close that ring and keep all of them alive; with the weak one, a
  // tap after the button is gone does nothing.
  std::weak_ptr<BarcodeButton> weak = self();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto button = weak.lock()) button->backButtonPressed();
  });
  barReader_->navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
}

void BarcodeButton::backButtonPressed() {
  // There is no reader before the first successful tap, and one that is on no navigation stack has
  // nothing to pop; either case ends quietly.
  if (!barReader_) return;
  if (auto navigation = barReader_->navigationController()) navigation->pop(true);
}

void BarcodeButton::imagePickerControllerDidFinishPickingMediaWithInfo(ZBarReaderViewController& reader,
                                                                       const platform::ui::MediaInfo& info) {
  // The completion may drop the last outside reference to the button. Holding it here keeps the
  // button, and the reader it owns, alive until the pop below.
  auto keep = self();
  std::optional<std::string> text;
  // Missing results and an empty set both leave text without a value. The completion is still
  // called then, so it must be ready for nothing.
  if (const auto* results = info.get<ZBarSymbolSet>(ZBarReaderViewController::kResultsKey); results && !results->empty()) {
    text = results->front().data;
  }
  // A copy: the completion may replace itself.
  if (Completion completion = competion_) completion(std::move(text));
  // Popped last, so the completion runs while the reader is still on the stack.
  if (auto navigation = reader.navigationController()) navigation->pop(true);
}

}  // namespace nvx
