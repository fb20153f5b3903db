/*
 * Lets a logged-in user attach up to two identity-card pictures and uploads them as JPEG. A tap on
 * either photo button opens a sheet, the sheet's choice opens the one shared picker, and the
 * picked picture comes back as that button's image. The button's tag travels through the sheet and
 * the picker's view, which is how the result finds its button. The buttons themselves hold the
 * chosen photos until completion reads them. A successful upload and the Skip button leave the
 * screen by the same route.
 */
#include "account/IdentityCardPhotoViewController.h"

#include <algorithm>

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "account/IdentityData.h"
#include "app/ui/ButtonCreater.h"
#include "core/session/User.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<IdentityCardPhotoViewController> IdentityCardPhotoViewController::create() {
  return std::make_shared<IdentityCardPhotoViewController>();
}

// The tag, 0 for the positive photo and 1 for the other, is what later steers the picked picture.
// The placeholder is set as the background image, not the image, so photoOf finds nothing until a
// photo has been picked.
std::shared_ptr<platform::ui::Button> IdentityCardPhotoViewController::photoButton(Rect frame, int tag) {
  auto button = platform::ui::Button::create(frame);
  button->setTag(tag);
  button->setBackgroundImage(platform::ui::Image::named("add-pic.png"));
  button->layer().cornerRadius = 5;
  // The screen holds its buttons, so a strong pointer in the handler would make a cycle that keeps
  // both alive.
  std::weak_ptr<IdentityCardPhotoViewController> weak =
      platform::sharedSelf(this);
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& sender) {
    if (auto screen = weak.lock()) screen->getIdentityPhoto(sender);
  });
  return button;
}

void IdentityCardPhotoViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("IdPicTite"));
  auto message = platform::ui::Label::create(Rect{10, 10, 300, 35}, Strings::localized("IdPicMessage"));
  message->setFont(platform::ui::Font::system(14));
  message->setTextAlignment(platform::ui::TextAlignment::Center);
  message->setNumberOfLines(0);
  view()->addSubview(message);
  auto box = platform::ui::View::create(Rect{15, 45, 290, 120});
  box->layer().borderWidth = 1;
  box->layer().borderColor = platform::ui::Color::gray(0.8);
  box->layer().cornerRadius = 5;
  // In the 290-wide box the buttons span 12 to 137 and 153 to 278, which leaves 12 at each side
  // and 16 between them.
  positivePhotoButton_ = photoButton(Rect{12, 16, 125, 88}, 0);
  nagativePhotoButton_ = photoButton(Rect{153, 16, 125, 88}, 1);
  box->addSubview(positivePhotoButton_);
  box->addSubview(nagativePhotoButton_);
  view()->addSubview(box);
  auto message2 = platform::ui::Label::create(Rect{10, 175, 300, 60}, Strings::localized("IdPicMessage2"));
  message2->setFont(platform::ui::Font::system(14));
  message2->setNumberOfLines(0);
  view()->addSubview(message2);
  auto me = platform::sharedSelf(this);
  account::addButton(*view(), ButtonCreater::bigButtonWithText(Strings::localized("Complete")),
                     Rect{9, 250, 302, 44}, me, &IdentityCardPhotoViewController::completeSettingIdentityCardPhoto);
  auto skip = ButtonCreater::barButtonWithText(Strings::localized("Skip"));
  account::onTap(*skip, me, &IdentityCardPhotoViewController::skipSettingIdentityCardPhoto);
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(skip));

  // One picker serves both buttons, so its source and its view's tag must be set again before each
  // presentation.
  imagePickerController_ = platform::ui::ImagePickerController::create();
  imagePickerController_->navigationBar()->setBackgroundColor(platform::ui::Color::black());
  imagePickerController_->setAllowsEditing(true);
  imagePickerController_->setDelegate(std::static_pointer_cast<platform::ui::ImagePickerControllerDelegate>(me));
}

void IdentityCardPhotoViewController::getIdentityPhoto(platform::ui::Control& sender) {
  auto sheet = platform::ui::ActionSheet::create("", Strings::localized("Cancel"), std::nullopt,
                                                 {Strings::localized("Album"), Strings::localized("Photograph")});
  sheet->setTag(sender.tag());
  sheet->setDelegate(std::weak_ptr<platform::ui::ActionSheetDelegate>(
      platform::sharedSelf(this)));
  sheet->showIn(*view());
}

// Index 0 is the album and 1 the camera, in the order the titles were given to the sheet. Any
// other index, or a source that can't be used, ends here with nothing presented and the photos
// unchanged.
void IdentityCardPhotoViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) {
  using Source = platform::ui::ImagePickerSourceType;
  if (index == 0) {
    if (!imagePickerController_->setSourceType(Source::PhotoLibrary)) return;
  } else if (index == 1) {
    if (!platform::ui::ImagePickerController::isSourceTypeAvailable(Source::Camera)) return;
    if (!imagePickerController_->setSourceType(Source::Camera)) return;
    imagePickerController_->setShowsCameraControls(true);
  } else {
    return;
  }
  // Must come before the presentation's result is handled: the finish callback sees only the
  // picker, not the button that was tapped.
  imagePickerController_->view()->setTag(sheet.tag());
  presentModal(imagePickerController_, true);
}

void IdentityCardPhotoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::ui::ImagePickerController& picker, const platform::ui::MediaInfo& info) {
  if (info.mediaType() == platform::ui::MediaInfo::kImageType) {
    // Only the edited picture is taken. Without one, or with another media type, the button keeps
    // what it had and the picker still closes. A second pick for the same button replaces the
    // first.
    if (auto edited = info.image(platform::ui::MediaInfo::kEditedImage)) {
      auto& button = picker.view()->tag() == 0 ? positivePhotoButton_ : nagativePhotoButton_;
      button->setImage(*edited);
    }
  }
  picker.dismissModal(true);
}

void IdentityCardPhotoViewController::imagePickerControllerDidCancel(platform::ui::ImagePickerController& picker) {
  picker.dismissModal(true);
}

std::optional<platform::ui::Image> IdentityCardPhotoViewController::photoOf(const platform::ui::Button& button) {
  return button.image(platform::ui::ControlState::Normal);
}

// One photo is enough; the absent side is passed on as nullopt.
void IdentityCardPhotoViewController::completeSettingIdentityCardPhoto() {
  auto front = photoOf(*positivePhotoButton_);
  auto back = photoOf(*nagativePhotoButton_);
  if (!front && !back) {
    showPrompt(kNoPhoto);
    return;
  }
  std::optional<std::string> frontJpeg = front ? account::photoJpeg(*front, kQuality) : std::nullopt;
  std::optional<std::string> backJpeg = back ? account::photoJpeg(*back, kQuality) : std::nullopt;
  // Tells a side that was never picked from one that could not be turned into JPEG. If either
  // picked photo fails, nothing is sent, so the user never gets half of the choice uploaded
  // unnoticed.
  if ((front && !frontJpeg) || (back && !backJpeg)) {
    showPrompt(account::kPhotoUnreadable);
    return;
  }
  auto weak = platform::weakSelf(this);
  AccountOperations::idCardImageUpload(User::currentUser().loginName(), std::move(frontJpeg),
                                       std::move(backJpeg), [weak](Reply<Done> reply) {
                                         auto me = weak.lock();
                                         if (!me) return;
                                         // An expired login is dealt with first, so it does not
                                         // also reach the error prompt below.
                                         if (account::loginAgainIfExpired(*me, reply)) return;
                                         if (!reply.isOk()) {
                                           if (reply.shouldPrompt()) me->showPrompt(reply.text());
                                           return;
                                         }
                                         // The screen is left only from the prompt's follow-up,
                                         // 0.1 s later on the main loop. Both steps hold it
                                         // weakly, so nothing happens if it has gone by then.
                                         me->showPrompt(kUploaded, [weak] {
                                           platform::RunLoop::main().after(platform::secs(0.1), [weak] {
                                             if (auto screen = weak.lock()) screen->skipSettingIdentityCardPhoto();
                                           });
                                         });
                                       });
}

// Also the way out after a successful upload, not just for the Skip button.
void IdentityCardPhotoViewController::skipSettingIdentityCardPhoto() {
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->stack();
  // Two places below this screen; with fewer screens below, back to the root.
  auto at = std::find(stack.begin(), stack.end(), self());
  // With the stack root, A, B, this screen, the index is 3 and the pop goes to A at index 1. With
  // root, this screen, the index is 1 and stepping back two would run before the start of the
  // stack, so the root is used, as it is when this screen isn't found.
  if (at == stack.end() || at - stack.begin() < 2) {
    navigation->popToRoot(true);
    return;
  }
  navigation->popTo(**(at - 2), true);
}

}  // namespace nvx
