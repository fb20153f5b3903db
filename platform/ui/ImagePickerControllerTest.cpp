/*
 * Drives the picker as a user would, on a host controller in a visible window, and checks what
 * reaches the delegate. The fixture builds window, host, picker and recorder anew for each test; a
 * test sets up the source or the options, calls present, then picks through the picker's methods
 * or taps found by text. Transitions are animated, so the main run loop is advanced by their
 * length before the outcome of a dismissal is checked.
 */
#include "platform/ui/ImagePickerController.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/media/Camera.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using media::Camera;
using media::CameraFrame;

class PickerHost : public ViewController {
 public:
  std::string className() const override { return "PickerHost"; }
};

// Records what the picker tells; dismisses it after a pick, as a client does.
class PickerRecorder : public ImagePickerControllerDelegate {
 public:
  void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker, const MediaInfo& info) override {
    // Copies the info, since the picker's own is a local of the call that ends after this returns.
    picked.push_back(info);
    picker.dismissModal(true);
  }
  std::vector<MediaInfo> picked;
};

// The fixture holds the recorder strongly because the picker keeps only a weak pointer; otherwise
// it would be gone before the first pick.
class ImagePickerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create();
    host = std::make_shared<PickerHost>();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    picker = ImagePickerController::create();
    recorder = std::make_shared<PickerRecorder>();
    picker->setDelegate(recorder);
  }

  // Returns after the run loop has moved on by one transition, so that the picker is in place for
  // the taps and picks that follow.
  void present() {
    host->presentModal(picker, true);
    RunLoop::main().advance(ViewController::kTransitionSeconds);
  }
  bool presented() const { return host->presentedViewController() == picker; }

  std::shared_ptr<Window> window;
  std::shared_ptr<PickerHost> host;
  std::shared_ptr<ImagePickerController> picker;
  std::shared_ptr<PickerRecorder> recorder;
};

// Both sizes must be positive, as the result is dereferenced unchecked. The buffer has four bytes
// per pixel, all 90: a 40 x 30 photo takes 4800 bytes.
Image photo(int width, int height) {
  return *Image::withPixels(width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 90));
}

TEST_F(ImagePickerControllerTest, LibraryPickTellsTheImagesByTheirKeys) {
  // One picker is presented twice, first without editing and then with it, so the recorder's entry
  // 0 must lack the edited picture and entry 1 must have it.
  for (bool editing : {false, true}) {
    picker->setAllowsEditing(editing);
    present();
    EXPECT_NE(Inspector().byText(ImagePickerController::kLibraryTitle), nullptr);
    ASSERT_TRUE(picker->pickImage(photo(40, 30)).isOk());
    RunLoop::main().advance(ViewController::kTransitionSeconds);
    EXPECT_FALSE(presented());
  }
  ASSERT_EQ(recorder->picked.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const MediaInfo& info = recorder->picked[i];
    EXPECT_EQ(info.mediaType(), "public.image");
    // The key is spelled out here so that a changed constant fails the test, as clients may use
    // the text itself.
    ASSERT_TRUE(info.image("UIImagePickerControllerOriginalImage").has_value());
    EXPECT_EQ(info.image(MediaInfo::kOriginalImage)->size.width, 40);
    EXPECT_EQ(info.has("UIImagePickerControllerEditedImage"), i == 1) << "only an editing picker tells an edited image";
  }
}

TEST_F(ImagePickerControllerTest, CancelIsToldOrDismissesThePicker) {
  // A delegate that does not handle Cancel: the picker goes by itself.
  present();
  // The recorder does not override the cancel call, so this tap on the library's Cancel item runs
  // the delegate's default, which dismisses.
  ASSERT_TRUE(Inspector().tap("取消").isOk());
  RunLoop::main().advance(ViewController::kTransitionSeconds);
  EXPECT_FALSE(presented());
  EXPECT_TRUE(recorder->picked.empty());

  // Counts cancels without dismissing, which shows that the picker leaves the decision to a
  // delegate that overrides the call.
  struct Keeps : ImagePickerControllerDelegate {
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&, const MediaInfo&) override {}
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
    int cancels = 0;
  };
  // The local pointer must outlive cancel: were the delegate gone, the picker would dismiss itself
  // and the last check would fail.
  auto keeps = std::make_shared<Keeps>();
  picker->setDelegate(keeps);
  present();
  picker->cancel();
  RunLoop::main().advance(ViewController::kTransitionSeconds);
  EXPECT_EQ(keeps->cancels, 1);
  EXPECT_TRUE(presented()) << "a delegate that handles Cancel decides itself";
}

// Without present, finish returns its error before it reaches the delegate.
TEST_F(ImagePickerControllerTest, NothingIsPickedWhileThePickerIsNotShown) {
  EXPECT_FALSE(picker->pickImage(photo(4, 4)).isOk());
  EXPECT_TRUE(recorder->picked.empty());
}

TEST_F(ImagePickerControllerTest, OtherMediaCarryOnlyTheirType) {
  // Editing is allowed on purpose: even then pickMedia must add no edited picture.
  picker->setAllowsEditing(true);
  present();
  ASSERT_TRUE(picker->pickMedia(std::string(MediaInfo::kMovieType)).isOk());
  ASSERT_EQ(recorder->picked.size(), 1u);
  EXPECT_EQ(recorder->picked[0].mediaType(), "public.movie");
  EXPECT_FALSE(recorder->picked[0].image(MediaInfo::kEditedImage).has_value());
  EXPECT_FALSE(recorder->picked[0].image(MediaInfo::kOriginalImage).has_value());
}

TEST_F(ImagePickerControllerTest, CameraSourceNeedsACamera) {
  Camera::shared().setAvailable(false);
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  // The refusal must leave the source as it was, not just report an error.
  EXPECT_FALSE(picker->setSourceType(ImagePickerSourceType::Camera).isOk());
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);

  Camera::shared().setAvailable(true);
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  EXPECT_TRUE(picker->setSourceType(ImagePickerSourceType::Camera).isOk());
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::Camera);
}

TEST_F(ImagePickerControllerTest, ShutterTakesWhatTheCameraSees) {
  ASSERT_TRUE(picker->setSourceType(ImagePickerSourceType::Camera).isOk());
  picker->setAllowsEditing(true);
  present();
  EXPECT_TRUE(picker->isNavigationBarHidden());
  // The tap itself succeeds though no picture comes of it, because the button's handler only logs
  // the error from takePicture.
  ASSERT_TRUE(Inspector().tap("拍照").isOk());
  EXPECT_TRUE(recorder->picked.empty()) << "nothing seen yet: nothing taken";

  // 24 grey bytes make 6 x 4 pixels. The frame has to carry 96 RGBA bytes, or withPixels would
  // refuse it and nothing would be picked.
  ASSERT_TRUE(Camera::shared().show(*CameraFrame::fromGray(6, 4, std::vector<uint8_t>(24, 200))).isOk());
  ASSERT_TRUE(Inspector().tap("拍照").isOk());
  ASSERT_EQ(recorder->picked.size(), 1u);
  // Reading the edited entry covers the whole way from the frame through takePicture and pickImage
  // to the delegate. The first byte is the red of the first pixel, equal to the grey level 200.
  auto edited = recorder->picked[0].image(MediaInfo::kEditedImage);
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(edited->pixelWidth(), 6);
  EXPECT_EQ(edited->pixelHeight(), 4);
  ASSERT_TRUE(edited->hasPixels());
  EXPECT_EQ((*edited->pixels)[0], 200);
}

TEST_F(ImagePickerControllerTest, HiddenCameraControlsLeaveNoButtons) {
  ASSERT_TRUE(picker->setSourceType(ImagePickerSourceType::Camera).isOk());
  // Set before present, so the first screen is built without the buttons. The navigation bar is
  // hidden for the camera, and its screen sets no Cancel item there either, so neither text may be
  // found.
  picker->setShowsCameraControls(false);
  present();
  EXPECT_EQ(Inspector().byText("拍照"), nullptr);
  EXPECT_EQ(Inspector().byText("取消"), nullptr);
}

}  // namespace
}  // namespace platform::ui
