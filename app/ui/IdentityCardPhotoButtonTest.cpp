/*
 * Drives the photo button as a user would, through simulated taps, sheet choices, picker results
 * and a fake camera, and checks its picture, idPic, the picker and the large view. The fixture
 * installs window services and puts a tagged button on their screen. Transitions and zooms
 * progress when a test advances the main run loop, so the state before and after an animation can
 * be checked separately.
 */
#include "app/ui/IdentityCardPhotoButton.h"

#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "core/shell/AppServices.h"
#include "net/testing/MainApiTestFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Camera.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::RunLoop;
using platform::media::Camera;
using platform::ui::ControlState;
using platform::ui::Image;
using platform::ui::ImagePickerSourceType;
using platform::ui::Inspector;
using platform::ui::ViewController;

// Each RGBA byte has the same shade, so a single byte is enough to recognise a picture later. The
// result is dereferenced unchecked, so the sizes passed must be valid ones.
Image photo(int width, int height, uint8_t shade) {
  return *Image::withPixels(width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), shade));
}

// The services are installed before the button is made and used, since the large view finds its
// window through AppServices::current(). The button holds the screen weakly; services keeps it
// alive for the test.
class IdentityCardPhotoButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = std::make_shared<testing::AppWindowServices>();
    AppServices::install(services);
    button = IdentityCardPhotoButton::create(platform::ui::Point{20, 100}, services->screen, std::nullopt);
    // A value other than zero, so that the tests can follow it from the button to the sheet and on
    // to the picker's view.
    button->setTag(7);
    services->screen->view()->addSubview(button);
  }
  void TearDown() override { AppServices::install(nullptr); }

  // Moves the run loop on by one screen transition, enough for the picker to finish appearing or
  // going away.
  void settle() { RunLoop::main().advance(ViewController::kTransitionSeconds); }
  // Compares identity, so another presented controller would not count as the button's picker.
  bool pickerUp() const { return services->navigation->presentedViewController() == button->imagePickerController(); }

  // The sheet's choices, top to bottom (the cancel button last).
  std::vector<std::string> sheetChoices() {
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // sheet is left open for the caller to inspect and dismiss.
    EXPECT_TRUE(Inspector().tapControl(*button).isOk());
    auto sheet = Inspector().topSheet();
    std::vector<std::string> titles;
    if (!sheet) return titles;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
    return titles;
  }
  void choose(std::string_view title) {
    // A failed ASSERT here leaves this helper but not the calling test, which carries on with its
    // next line.
    ASSERT_TRUE(Inspector().tapControl(*button).isOk());
    ASSERT_TRUE(Inspector().chooseInSheet(title).isOk());
  }

  std::shared_ptr<testing::AppWindowServices> services;
  std::shared_ptr<IdentityCardPhotoButton> button;
};

TEST_F(IdentityCardPhotoButtonTest, StartsWithThePlaceholderOrTheGivenPicture) {
  EXPECT_EQ(button->frame(), (platform::ui::Rect{20, 100, 62, 44}));
  ASSERT_TRUE(button->image(ControlState::Normal).has_value());
  EXPECT_EQ(button->image(ControlState::Normal)->name, "add-pic.png");
  EXPECT_FALSE(button->idPic().has_value());
  auto picker = button->imagePickerController();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->allowsEditing());
  EXPECT_EQ(picker->navigationBar()->backgroundColor(), platform::ui::Color::black());

  // A given picture takes the place of the placeholder; its width of 10 pixels identifies it.
  auto given = IdentityCardPhotoButton::create(platform::ui::Point{0, 0}, services->screen, photo(10, 10, 5));
  EXPECT_EQ(given->image(ControlState::Normal)->pixelWidth(), 10);
}

// The button's picker is made, its bar styled, as the button is built, but is on no stack until
// the user picks a source: the screen the button sits on stays the one tracked as in front, so an
// expired login there still brings the re-login alert (which needs a screen on a stack).
TEST_F(IdentityCardPhotoButtonTest, BuildingTheButtonLeavesItsScreenTrackedAsTheOneInFront) {
  installRuntimeHooks();
  struct Page : ViewController {
    std::string className() const override { return "Page"; }
  };
  auto screen = std::make_shared<Page>();
  services->navigation->push(screen, false);
  screen->view();
  ASSERT_EQ(NVXContext::sharedContext().visibleViewController().get(), screen.get());
  // Made with the pushed page as its delegate and never added to a view, so any change of the
  // tracked screen would come from construction alone.
  auto another = IdentityCardPhotoButton::create(platform::ui::Point{0, 0}, screen, std::nullopt);
  EXPECT_EQ(NVXContext::sharedContext().visibleViewController().get(), screen.get());
  EXPECT_FALSE(another->imagePickerController()->isViewLoaded());
  // Shown, the picker's bar is the one styled, on its view.
  another->imagePickerController()->view();
  EXPECT_EQ(another->imagePickerController()->navigationBar()->superview(),
            another->imagePickerController()->view());
}

TEST_F(IdentityCardPhotoButtonTest, SheetChoicesFollowTheVerificationStateAndThePhoto) {
  struct Case {
    int authStatus;
    bool hasPhoto;
    std::vector<std::string> choices;
  };
  // Statuses 1 and 3 both take the branch that ignores idPic, which is why the larger view is
  // offered there even without a photo. With 0 and 2 it appears once a photo is set.
  const std::vector<Case> cases = {
      {0, false, {"从相册选择", "拍照", "取消"}},
      {2, false, {"从相册选择", "拍照", "取消"}},
      {0, true, {"从相册选择", "拍照", "查看大图", "取消"}},
      {2, true, {"从相册选择", "拍照", "查看大图", "取消"}},
      {1, false, {"查看大图", "取消"}},
      {1, true, {"查看大图", "取消"}},
      {3, true, {"查看大图", "取消"}},
  };
  for (const Case& c : cases) {
    button->setAuthStatus(c.authStatus);
    button->setIdPic(c.hasPhoto ? std::optional<Image>(photo(4, 4, 1)) : std::nullopt);
    EXPECT_EQ(sheetChoices(), c.choices) << "authStatus " << c.authStatus << (c.hasPhoto ? " with" : " without")
                                         << " a photo";
    auto sheet = Inspector().topSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tag(), 7) << "the sheet takes the sender's tag";
    // Closes the sheet so that the next case starts from a fresh tap, and shows that the cancel
    // title opens no picker.
    ASSERT_TRUE(Inspector().chooseInSheet("取消").isOk());
    EXPECT_FALSE(pickerUp());
  }
}

TEST_F(IdentityCardPhotoButtonTest, AlbumPhotoReplacesThePlaceholderAndIsWhatTheLargeViewShows) {
  choose("从相册选择");
  settle();
  ASSERT_TRUE(pickerUp());
  auto picker = button->imagePickerController();
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
  EXPECT_EQ(picker->view()->tag(), 7);
  // The pick reaches the button's delegate callback directly, so idPic and the button's picture
  // are checked before settle() lets the dismissal finish.
  ASSERT_TRUE(picker->pickImage(photo(40, 25, 77)).isOk());
  ASSERT_TRUE(button->idPic().has_value());
  EXPECT_EQ(button->idPic()->pixelWidth(), 40);
  EXPECT_EQ(button->image(ControlState::Normal)->pixelWidth(), 40) << "the photo replaces the placeholder at once";
  settle();
  EXPECT_FALSE(pickerUp());

  choose("查看大图");
  auto large = button->imageView();
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->superview(), services->mainWindow);
  ASSERT_TRUE(large->image().has_value());
  EXPECT_EQ(large->image()->pixelWidth(), 40);
  EXPECT_EQ((*large->image()->pixels)[0], 77);
  EXPECT_TRUE(large->isUserInteractionEnabled());
  // The cover that receives the closing tap is added in the zoom's completion, so there are no
  // subviews yet.
  EXPECT_TRUE(large->subviews().empty()) << "no tap closes it before it has grown";

  RunLoop::main().advance(IdentityCardPhotoButton::kZoomSeconds);
  // The height is that of a 568-point screen less the 20 points left free at the top. The cover
  // below has the same size but starts at (0, 0), being placed inside the large view.
  EXPECT_EQ(large->frame(), (platform::ui::Rect{0, 20, 320, 548}));
  ASSERT_EQ(large->subviews().size(), 1u);
  EXPECT_EQ(large->subviews()[0]->frame(), (platform::ui::Rect{0, 0, 320, 548}));

  // A tap anywhere on it shrinks it away; a second tap meanwhile changes nothing.
  auto cover = std::dynamic_pointer_cast<platform::ui::Control>(large->subviews()[0]);
  ASSERT_TRUE(Inspector().tapControl(*cover).isOk());
  // Cleared as the shrinking starts, so the direct second call returns early, while the view
  // itself stays on the window until the animation completes.
  EXPECT_EQ(button->imageView(), nullptr);
  button->imageViewTouchAction();
  RunLoop::main().advance(IdentityCardPhotoButton::kZoomSeconds);
  EXPECT_EQ(large->superview(), nullptr);
}

TEST_F(IdentityCardPhotoButtonTest, CameraPhotographTakesWhatTheCameraSees) {
  choose("拍照");
  settle();
  ASSERT_TRUE(pickerUp());
  auto picker = button->imagePickerController();
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::Camera);
  EXPECT_TRUE(picker->showsCameraControls());
  // The frame takes one grey byte per pixel: 8 x 5 = 40. The photo's width of 8 later shows that
  // it came from this frame.
  ASSERT_TRUE(Camera::shared().show(*platform::media::CameraFrame::fromGray(8, 5, std::vector<uint8_t>(40, 33))).isOk());
  // The sheet is gone by now, so this title belongs to a control of the picker that takes the
  // picture.
  ASSERT_TRUE(Inspector().tap("拍照").isOk());
  settle();
  EXPECT_FALSE(pickerUp());
  ASSERT_TRUE(button->idPic().has_value());
  EXPECT_EQ(button->idPic()->pixelWidth(), 8);

  // The same picker serves the album next.
  choose("从相册选择");
  settle();
  EXPECT_TRUE(pickerUp());
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
}

TEST_F(IdentityCardPhotoButtonTest, PhotographWithoutACameraIsIgnored) {
  Camera::shared().setAvailable(false);
  choose("拍照");
  settle();
  EXPECT_FALSE(pickerUp());
  // The choice returns silently when there is no camera: neither a picker nor an alert comes up.
  EXPECT_EQ(Inspector().topAlert(), nullptr);
}

TEST_F(IdentityCardPhotoButtonTest, CancelAndNonImagesKeepThePhoto) {
  // setIdPic changes the stored photo but not the button's picture, which is why the placeholder
  // is still expected at the end although idPic is 9 pixels wide.
  button->setIdPic(photo(9, 9, 9));
  choose("从相册选择");
  settle();
  ASSERT_TRUE(Inspector().tap("取消").isOk());
  settle();
  EXPECT_FALSE(pickerUp());

  choose("从相册选择");
  settle();
  // A media type other than image skips the storing step but still reaches the dismissal.
  ASSERT_TRUE(button->imagePickerController()->pickMedia("public.movie").isOk());
  settle();
  EXPECT_FALSE(pickerUp()) << "the picker goes whatever was picked";
  ASSERT_TRUE(button->idPic().has_value());
  EXPECT_EQ(button->idPic()->pixelWidth(), 9);
  EXPECT_EQ(button->image(ControlState::Normal)->name, "add-pic.png");
}

TEST_F(IdentityCardPhotoButtonTest, ViewingWithoutAPhotoShowsThePlaceholder) {
  // Status 1 offers the larger view without a photo, and that view copies the button's Normal
  // picture, here the placeholder.
  button->setAuthStatus(1);
  choose("查看大图");
  ASSERT_NE(button->imageView(), nullptr);
  EXPECT_EQ(button->imageView()->image()->name, "add-pic.png");
}

}  // namespace
}  // namespace nvx
