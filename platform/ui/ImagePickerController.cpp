/*
 * Runs a picker whose first screen is built from its settings and turns what is picked into a call
 * to the delegate. Pictures, other media and camera frames all end in finish, which refuses them
 * while the picker is off screen; Cancel goes its own way through cancel, without that check. Once
 * the view is loaded, a change of source or of the camera controls puts a new first screen in
 * place. That screen points back to the picker weakly, since the picker's own stack holds the
 * screen.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Log.h"
#include "platform/media/Camera.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/foundation/WeakSelf.h"

namespace platform::ui {
namespace {

constexpr std::string_view kTag = "ImagePickerController";

// The picker's first screen: the photo library, or the camera's view with its controls.
class PickerSourceScreen : public ViewController {
 public:
  explicit PickerSourceScreen(std::weak_ptr<ImagePickerController> picker) : picker_(std::move(picker)) {}
  std::string className() const override { return "ImagePickerSourceScreen"; }

  // The picker's settings are read once, when this view loads; later changes show only because
  // rebuild makes a new screen. With the picker already gone the view stays bare.
  void viewDidLoad() override {
    auto picker = picker_.lock();
    if (!picker) return;
    std::weak_ptr<ImagePickerController> weakPicker = picker_;
    // Captures the weak pointer, not the screen, so a tap that comes after the picker has gone
    // does nothing.
    auto cancel = [weakPicker] {
      if (auto p = weakPicker.lock()) p->cancel();
    };
    // The saved photos album takes this branch too and looks the same as the library.
    if (picker->sourceType() != ImagePickerSourceType::Camera) {
      setTitle(ImagePickerController::kLibraryTitle);
      navigationItem().setRightBarButtonItem(
          BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, [cancel](BarButtonItem&) { cancel(); }));
      return;
    }
    view()->setBackgroundColor(Color::black());
    if (!picker->showsCameraControls()) return;
    Rect b = view()->bounds();
    // Centred, ending 10 points above the bottom: in a 320 x 480 view it spans x 120 to 200 and y
    // 410 to 470.
    auto shutter = Button::create(Rect{b.width / 2 - 40, b.height - 70, 80, 60});
    shutter->setTitle(std::string(ImagePickerController::kShutterTitle));
    shutter->addTarget(this, ControlEvent::TouchUpInside, [weakPicker](Control&) {
      if (auto p = weakPicker.lock()) {
        // A shot that fails, for instance before any frame has come, is only logged; the picker
        // stays open for another tap.
        if (auto status = p->takePicture(); !status) log::warning(kTag, status.message());
      }
    });
    view()->addSubview(shutter);
    auto cancelButton = Button::create(Rect{10, b.height - 70, 60, 60});
    cancelButton->setTitle(std::string(ImagePickerController::kCancelTitle));
    cancelButton->addTarget(this, ControlEvent::TouchUpInside, [cancel](Control&) { cancel(); });
    view()->addSubview(cancelButton);
  }

 private:
  std::weak_ptr<ImagePickerController> picker_;
};

}  // namespace

// The entry must hold exactly a std::string: one set as a string_view or a char pointer also reads
// as "".
std::string MediaInfo::mediaType() const {
  const std::string* type = get<std::string>(kMediaType);
  return type ? *type : std::string();
}

// The returned copy shares its pixel buffer with the entry, so no pixels are copied.
std::optional<Image> MediaInfo::image(std::string_view key) const {
  const Image* picture = get<Image>(key);
  return picture ? std::optional<Image>(*picture) : std::nullopt;
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissModal(true);
}

std::shared_ptr<ImagePickerController> ImagePickerController::create() {
  return std::make_shared<ImagePickerController>();
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
  switch (type) {
    case ImagePickerSourceType::PhotoLibrary:
    case ImagePickerSourceType::SavedPhotosAlbum:
      return true;
    case ImagePickerSourceType::Camera:
      return media::Camera::shared().isAvailable();
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return false;
}

void ImagePickerController::loadView() {
  NavigationController::loadView();
  // A stack filled before the view loads is kept, because rebuild would replace it whole.
  if (stack().empty()) rebuild();
}

void ImagePickerController::rebuild() {
  auto self = platform::sharedSelf(this);
  setNavigationBarHidden(sourceType_ == ImagePickerSourceType::Camera);
  setViewControllers({std::make_shared<PickerSourceScreen>(self)}, false);
}

// Availability is checked before equality, so choosing the camera again after it has gone is an
// error although the source stays Camera. Before the view loads only the field changes, and
// loadView builds the matching screen.
Status ImagePickerController::setSourceType(ImagePickerSourceType type) {
  if (!isSourceTypeAvailable(type)) {
    log::error(kTag, "source type not available: " + std::to_string(static_cast<int>(type)));
    return Status::error("source type not available");
  }
  if (type == sourceType_) return Status::success();
  sourceType_ = type;
  if (isViewLoaded()) rebuild();
  return Status::success();
}

void ImagePickerController::setShowsCameraControls(bool shows) {
  if (shows == showsCameraControls_) return;
  showsCameraControls_ = shows;
  // For the other sources the flag is just stored; it counts once the source becomes Camera.
  if (isViewLoaded() && sourceType_ == ImagePickerSourceType::Camera) rebuild();
}

// The keys' values are wrapped in std::string because mediaType looks for that type. The original
// and edited entries are the same picture and share one pixel buffer.
Status ImagePickerController::pickImage(Image image) {
  MediaInfo info;
  info.set(std::string(MediaInfo::kMediaType), std::string(MediaInfo::kImageType));
  info.set(std::string(MediaInfo::kOriginalImage), image);
  if (allowsEditing_) info.set(std::string(MediaInfo::kEditedImage), image);
  return finish(std::move(info));
}

Status ImagePickerController::takePicture() {
  if (sourceType_ != ImagePickerSourceType::Camera) return Status::error("the picker's source is not the camera");
  auto& camera = media::Camera::shared();
  if (!camera.canCapture()) return Status::error("the camera cannot capture");
  const auto& frame = camera.currentFrame();
  if (!frame) return Status::error("the camera has seen nothing yet");
  // withPixels takes its buffer by value, so the picture owns a copy of the frame's bytes. The
  // scale stays 1, making a 6 x 4 frame a picture of 6 x 4 points.
  auto image = Image::withPixels(frame->width, frame->height, frame->rgba);
  if (!image) return Status::error("the camera's frame is not a picture");
  return pickImage(std::move(*image));
}

Status ImagePickerController::pickMedia(std::string mediaType) {
  MediaInfo info;
  info.set(std::string(MediaInfo::kMediaType), std::move(mediaType));
  return finish(std::move(info));
}

// Success means the picker was on screen, not that somebody was told: without a living delegate
// the pick is dropped and still succeeds.
Status ImagePickerController::finish(MediaInfo info) {
  if (!isOnScreen()) return Status::error("the picker is not on screen");
  // The delegate may dismiss the picker and drop its last outside owner during the call; this
  // pointer keeps it alive until the return. It needs a picker owned by a shared_ptr, as create
  // gives.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
  return Status::success();
}

void ImagePickerController::cancel() {
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) {
    d->imagePickerControllerDidCancel(*this);
  } else {
    dismissModal(true);
  }
}

}  // namespace platform::ui
