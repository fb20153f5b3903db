/*
 * Takes a scan from the camera or a picked photo to the screen that handles its text. Both sources
 * end in dealWithString: plain text opens a text screen at once, while a service code goes to the
 * server first and the reply selects the bill or card screen. The camera is a navigation stack of
 * its own presented over this screen, so a result is pushed on the main stack underneath and the
 * camera is then dismissed. Callbacks hold the screen weakly, so a late reply or timer cannot act
 * on one that is gone.
 */
#include "collect/Scan2DCodeViewController.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "collect/CollectOperations.h"
#include "collect/OtherQRCodeViewController.h"
#include "collect/QRCodeBillPayViewController.h"
#include "collect/QRCodePayDetailViewController.h"
#include "collect/ScannedText.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {
std::string scanText(const char* key) { return platform::Strings::localized(key); }
}  // namespace

// Wiring happens here because the weak references need a shared_ptr that already owns the object.
// The scanner owns the reader and, through it, the back button, so a strong capture in the
// button's callback would keep the scanner alive through its own members.
std::shared_ptr<Scan2DCodeViewController> Scan2DCodeViewController::initWithReader() {
  auto scanner = std::make_shared<Scan2DCodeViewController>();
  std::weak_ptr<Scan2DCodeViewController> weak = scanner;
  scanner->widController_ = PelvanController::initWithDelegate(std::weak_ptr<ZXingDelegate>(scanner), false, false);
  scanner->widController_->setTitle(scanText(kTitle));
  auto back = ButtonCreater::backBarButton();
  back->setExclusiveTouch(true);
  back->addTarget(scanner.get(), platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  scanner->widController_->navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  scanner->navigation_ = CustomNavigationConroller::create(scanner->widController_);
  return scanner;
}

void Scan2DCodeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  view()->setBackgroundColor(platform::ui::Color::black());
  setTitle(scanText(kTitle));
  auto weak = platform::weakSelf(this);
  auto photo = platform::ui::BarButtonItem::withTitle(scanText(kPhotoTitle), platform::ui::BarButtonItemStyle::Bordered,
                                                      [weak](platform::ui::BarButtonItem&) {
                                                        if (auto self = weak.lock()) self->getPicture();
                                                      });
  (void)widController_->view();
  widController_->toolbar()->setItems({photo});
}

// Also runs when a result screen is popped, which is how the camera returns after a result.
// isBackToHome_ is never reset, so a scanner that is being left does not present its camera again.
void Scan2DCodeViewController::viewDidAppear(bool animated) {
  NVXViewController::viewDidAppear(animated);
  // The camera comes up whenever the scanner shows, until the user leaves.
  if (isBackToHome_ || presentedViewController() || navigation_->presentingViewController()) return;
  presentModal(navigation_, false);
}

void Scan2DCodeViewController::viewDidDisappear(bool animated) {
  NVXViewController::viewDidDisappear(animated);
  // Taken off the stack by anyone (not only its own back button): the camera goes with it.
  auto main = navigationController();
  // A pushed result also makes this screen disappear, but it is then still on the stack and the
  // code that pushed the result closes the camera. Having no navigation controller counts as off
  // the stack.
  const bool onStack = main && std::any_of(main->stack().begin(), main->stack().end(),
                                           [this](const auto& screen) { return screen.get() == this; });
  if (!onStack) closeCamera(false);
}

// Does nothing when the camera is not presented, so back() and a later viewDidDisappear can both
// call it.
void Scan2DCodeViewController::closeCamera(bool animated) {
  if (navigation_->presentingViewController()) navigation_->dismissModal(animated);
}

// Pushes on the main stack, not on navigation_, so popping the result returns to this screen. A
// result that arrives once the screen has no navigation controller is dropped.
void Scan2DCodeViewController::pushResult(const std::shared_ptr<platform::ui::ViewController>& screen,
                                          bool animated) {
  if (auto main = navigationController()) main->push(screen, animated);
}

void Scan2DCodeViewController::resumeDecoding() { widController_->setDecoding(true); }

void Scan2DCodeViewController::zxingController(PelvanController&, const std::string& result) {
  dealWithString(result);
}

// Leaves the same way as the back button, which also keeps viewDidAppear from presenting the
// unusable camera again.
void Scan2DCodeViewController::zxingControllerSetupFailed(PelvanController&) { back(); }

void Scan2DCodeViewController::dealWithString(const std::string& text) {
  auto code = ScannedText::serviceCode(text);
  if (!code) {
    auto other = OtherQRCodeViewController::create();
    other->setResutlStr(text);
    // Pushed before the camera closes, so the text screen is already in place when the camera
    // moves away.
    pushResult(other, true);
    closeCamera(true);
    return;
  }
  auto weak = platform::weakSelf(this);
  // The data is escaped once for this request. The callback keeps its own copy of the code because
  // the local is gone when the reply comes, and billData needs the unescaped data again.
  CollectOperations::verifyTowcode(
      ScannedText::escaped(code->data), code->sign, code->version, [weak, code = *code](Reply<platform::Json> reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply.isOk()) {
          if (reply.shouldPrompt()) HudExt::prompt(reply.text());
          // An expiry the login handling took over leaves the camera to the login; any failure
          // the user was told of lets scanning go on.
          if (!reply.wasClaimed()) self->resumeDecoding();
          return;
        }
        std::shared_ptr<platform::ui::ViewController> next;
        switch (ScannedText::kindOf(reply.data())) {
          case ScannedText::Kind::Bill: {
            auto bill = QRCodeBillPayViewController::create();
            bill->setDataDic(ScannedText::billData(reply.data(), code));
            next = bill;
            break;
          }
          case ScannedText::Kind::Card:
            // If the registry returns no screen, next stays null and the code ends in the
            // unsupported prompt below, just like Kind::Other.
            next = ScreenRegistry::shared().create(kCardPayScreen);
            if (auto card = std::dynamic_pointer_cast<QRCodePayDetailViewController>(next)) card->setDataDic(reply.data());
            break;
          case ScannedText::Kind::Other:
            break;
        }
        if (!next) {
          // A code this client cannot pay: said so, and scanning goes on, rather than a camera
          // that silently stops reading until the user leaves.
          HudExt::prompt(scanText(kUnsupportedCode));
          self->resumeDecoding();
          return;
        }
        // Not animated, since the camera still covers the main stack. Closing the camera is queued
        // on the main loop instead of running inside this reply callback.
        self->pushResult(next, false);
        std::weak_ptr<Scan2DCodeViewController> weak = self;
        platform::dispatchMain([weak] {
          if (auto me = weak.lock()) me->closeCamera(true);
        });
      });
}

void Scan2DCodeViewController::back() {
  // Set before the camera closes: the dismissal can make this screen appear again, and without the
  // flag viewDidAppear would present the camera once more.
  isBackToHome_ = true;
  closeCamera(false);
  HudExt::show(scanText(kClosingCamera));
  auto weak = platform::weakSelf(this);
  platform::dispatchAfter(platform::secs(kLeaveSeconds), [weak] {
    // Hidden even if the screen has been released during the 0.35 seconds; only the way home
    // depends on the screen.
    HudExt::hide();
    if (auto self = weak.lock()) self->backHome();
  });
}

void Scan2DCodeViewController::backHome() {
  if (auto main = navigationController()) main->popToRoot(true);
}

void Scan2DCodeViewController::getPicture() {
  auto picker = platform::ui::ImagePickerController::create();
  (void)picker->setSourceType(platform::ui::ImagePickerSourceType::PhotoLibrary);
  picker->setAllowsEditing(true);
  picker->setDelegate(std::weak_ptr<platform::ui::ImagePickerControllerDelegate>(
      platform::sharedSelf(this)));
  // The camera stack already covers this screen, so the picker is presented from that stack.
  navigation_->presentModal(picker, true);
}

void Scan2DCodeViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::ui::ImagePickerController& picker, const platform::ui::MediaInfo& info) {
  picker.dismissModal(true);
  // Keeps the camera from delivering a code of its own while the photo is decoded and its result
  // waits.
  widController_->setDecoding(false);
  // Stays empty when the picture is missing, has no pixels, is refused as a frame or holds no
  // readable code; all four end in the same prompt, and scanning resumes.
  std::optional<std::string> text;
  if (auto image = info.image(platform::ui::MediaInfo::kOriginalImage); image && image->hasPixels()) {
    auto frame = platform::media::CameraFrame::fromRgba(image->pixelWidth(), image->pixelHeight(), *image->pixels);
    if (frame.isOk()) text = PelvanController::decode(frame.value());
  }
  if (!text) {
    HudExt::prompt(scanText(kDecodeFailed));
    resumeDecoding();
    return;
  }
  auto weak = platform::weakSelf(this);
  platform::dispatchAfter(platform::secs(kPhotoDelaySeconds), [weak, result = *text] {
    if (auto self = weak.lock()) self->dealWithString(result);
  });
}

}  // namespace nvx
