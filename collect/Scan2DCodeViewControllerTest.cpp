// The scanner against the stand-in: codes shown to the camera or picked as photos, plain texts and
// their links, the service's codes verified and opened, refusals and unknown codes that let the
// camera scan on, a camera that cannot be used, and leaving.
#include "collect/Scan2DCodeViewController.h"

#include <gtest/gtest.h>

#include "app/ui/NVXContext.h"
#include "app/ui/testing/BarcodeTestFrame.h"
#include "collect/OtherQRCodeViewController.h"
#include "collect/QRCodeBillPayViewController.h"
#include "collect/ScannedText.h"
#include "collect/testing/CollectTestFixture.h"
#include "platform/device/UrlOpener.h"
#include "platform/media/Camera.h"

namespace nvx {
namespace {

using platform::Json;
using Scripted = standin::MainApiStandin::Scripted;
using platform::media::Camera;
using platform::media::CameraFrame;

CameraFrame qrFrame(const std::string& text, int side = 230) {
  return testing::barcodeFrame(ZXing::BarcodeFormat::QRCode, text, side, side, 10);
}

platform::ui::Image pictureOf(const CameraFrame& frame) {
  return platform::ui::Image::withPixels(frame.width, frame.height, frame.rgba).value();
}

class Scan2DCodeViewControllerTest : public testing::CollectTestFixture {
 protected:
  std::shared_ptr<Scan2DCodeViewController> openScanner() {
    auto scanner = std::dynamic_pointer_cast<Scan2DCodeViewController>(
        ScreenRegistry::shared().create(Scan2DCodeViewController::kClassName));
    if (!scanner) return nullptr;
    services->navigation->push(scanner, true);
    settle();
    return scanner;
  }
  // The camera sees the code; the scanner's answer has come.
  void show(const CameraFrame& frame) {
    ASSERT_TRUE(Camera::shared().show(frame).isOk());
    platform::RunLoop::main().runUntilIdle();
    idle();
    settle();
  }
  bool cameraUp(const Scan2DCodeViewController& scanner) const {
    return scanner.navigation()->presentingViewController() != nullptr;
  }
  template <class Screen>
  std::shared_ptr<Screen> topAs() const {
    return std::dynamic_pointer_cast<Screen>(top());
  }
};

TEST_F(Scan2DCodeViewControllerTest, APlainTextOpensTheTextScreenAndItsLinkLeavesForTheBrowser) {
  auto scanner = openScanner();
  ASSERT_TRUE(scanner);
  ASSERT_TRUE(cameraUp(*scanner));
  EXPECT_TRUE(scanner->widController()->decoding());
  EXPECT_TRUE(scanner->widController()->overlayView()->isAnimating());
  // Five lines are plain text.
  ASSERT_NO_FATAL_FAILURE(show(qrFrame("see http://nuvexa.example/a?b=1 now\n2\n3\n4\n5")));
  auto text = topAs<OtherQRCodeViewController>();
  ASSERT_TRUE(text);
  EXPECT_FALSE(cameraUp(*scanner));
  EXPECT_EQ(text->textview()->text(), "see http://nuvexa.example/a?b=1 now\n2\n3\n4\n5");
  EXPECT_EQ(text->linkUrl(), std::optional<std::string>("http://nuvexa.example/a?b=1"));
  // The clear button over the link.
  auto link = inspector().byText("http://nuvexa.example/a?b=1");
  ASSERT_TRUE(link);
  auto overLink = inspector().find([&](const platform::ui::View& v) {
    return v.kind() == "Button" && v.frame() == link->frame();
  });
  ASSERT_TRUE(overLink) << inspector().render();
  ASSERT_TRUE(inspector().tapControl(static_cast<platform::ui::Control&>(*overLink)).isOk());
  EXPECT_EQ(platform::UrlOpener::shared().opened().back(), "http://nuvexa.example/a?b=1");
  EXPECT_EQ(calls("verifyTowcode"), 0u);

  // Back on the scanner: the camera comes up again, decoding.
  services->navigation->pop(false);
  settle();
  EXPECT_TRUE(cameraUp(*scanner));
  EXPECT_TRUE(scanner->widController()->decoding());
  // A one-dimensional code is one line of text.
  ASSERT_NO_FATAL_FAILURE(show(testing::barcodeFrame(ZXing::BarcodeFormat::EAN13, "6901234567892", 200, 100, 10)));
  text = topAs<OtherQRCodeViewController>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->resutlStr(), "6901234567892");
  EXPECT_FALSE(text->linkUrl());
}

TEST_F(Scan2DCodeViewControllerTest, ABillCodeIsVerifiedAndOpensTheBillWithItsDataEscapedTwice) {
  const std::string code = standin::makeBillCode(*server, "8800123", 1999);
  auto scanner = openScanner();
  ASSERT_TRUE(scanner);
  // Lines ended by CR LF read the same.
  std::string crlf;
  for (char c : code) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_NO_FATAL_FAILURE(show(qrFrame(crlf)));
  auto bill = topAs<QRCodeBillPayViewController>();
  ASSERT_TRUE(bill) << top()->className();
  EXPECT_FALSE(cameraUp(*scanner));
  const auto lines = ScannedText::getAllParam(code);
  EXPECT_EQ(bill->dataDic()["bn"], "8800123");
  EXPECT_EQ(bill->dataDic()["data"], ScannedText::escaped(ScannedText::escaped(lines[4])));
  EXPECT_EQ(bill->dataDic()["sign"], lines[5]);
  auto verify = lastRequestTo("verifyTowcode");
  ASSERT_TRUE(verify);
  EXPECT_EQ(verify->formFields[0], (std::pair<std::string, std::string>{"params", ScannedText::escaped(lines[4])}));
  EXPECT_EQ(verify->formFields[1], (std::pair<std::string, std::string>{"sign", lines[5]}));
  EXPECT_EQ(verify->formFields[2], (std::pair<std::string, std::string>{"version", lines[2]}));
}

TEST_F(Scan2DCodeViewControllerTest, ARefusedOrUnknownCodeIsSaidAndTheCameraScansOn) {
  auto scanner = openScanner();
  ASSERT_TRUE(scanner);
  // A code the server did not make.
  ASSERT_NO_FATAL_FAILURE(show(qrFrame("a\nb\n1.0\nd\nforged\nSIGN")));
  EXPECT_EQ(calls("verifyTowcode"), 1u);
  EXPECT_TRUE(cameraUp(*scanner));
  EXPECT_TRUE(scanner->widController()->decoding());
  EXPECT_TRUE(topAs<Scan2DCodeViewController>());
  // A code of a business this client does not pay.
  const std::string other = standin::makeCode(*server, "bid=B99", Json{{"bid", "B99"}});
  ASSERT_TRUE(Camera::shared().show(qrFrame(other)).isOk());
  platform::RunLoop::main().runUntilIdle();
  pump([&] { return calls("verifyTowcode") == 2 && prompt().has_value(); });
  EXPECT_EQ(prompt(), "暂不支持该二维码");
  EXPECT_TRUE(scanner->widController()->decoding());
  EXPECT_TRUE(cameraUp(*scanner));
  // An expired login that no screen could take over is said like a refusal, and scanning goes on.
  pump([&] { return !prompt().has_value(); });
  server->script("verifyTowcode", Scripted::tokenExpired(), 1);
  ASSERT_TRUE(Camera::shared().show(qrFrame(other)).isOk());
  platform::RunLoop::main().runUntilIdle();
  pump([&] { return calls("verifyTowcode") == 3 && prompt().has_value(); });
  EXPECT_FALSE(platform::ui::AlertView::top());
  EXPECT_EQ(prompt(), platform::Strings::localized("Error_Token_Effectiveness"));
  EXPECT_TRUE(scanner->widController()->decoding());
}

// An expired login at the code's check that the re-login took over: the camera stays still for it
// (nothing is said over the re-login), where one nobody took over lets scanning go on.
TEST_F(Scan2DCodeViewControllerTest, AnExpiredLoginTheReloginTookOverHoldsTheCamera) {
  const std::string code = standin::makeBillCode(*server, "8800123", 1999);
  auto scanner = openScanner();
  ASSERT_TRUE(scanner);
  NVXContext::sharedContext().setVisibleViewController(scanner);  // as the client's screen tracking does
  server->script("verifyTowcode", Scripted::tokenExpired(), 1);
  ASSERT_TRUE(Camera::shared().show(qrFrame(code)).isOk());
  platform::RunLoop::main().runUntilIdle();
  pump([&] { return calls("verifyTowcode") == 1 && inspector().topAlert() != nullptr; });
  EXPECT_TRUE(inspector().topAlert());
  EXPECT_FALSE(prompt());
  EXPECT_FALSE(scanner->widController()->decoding());
  EXPECT_TRUE(cameraUp(*scanner));
  EXPECT_EQ(top(), scanner);
}

TEST_F(Scan2DCodeViewControllerTest, APhotoIsClassifiedTwoSecondsLaterOrSaidUnreadable) {
  auto scanner = openScanner();
  ASSERT_TRUE(scanner);
  ASSERT_TRUE(inspector().tap(Scan2DCodeViewController::kPhotoTitle).isOk()) << inspector().render();
  settle();
  auto picker = std::dynamic_pointer_cast<platform::ui::ImagePickerController>(
      scanner->navigation()->presentedViewController());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->pickImage(pictureOf(testing::blankFrame(300, 300))).isOk());
  EXPECT_EQ(prompt(), "解码失败");
  settle();
  EXPECT_TRUE(scanner->widController()->decoding());

  ASSERT_TRUE(inspector().tap(Scan2DCodeViewController::kPhotoTitle).isOk());
  settle();
  picker = std::dynamic_pointer_cast<platform::ui::ImagePickerController>(
      scanner->navigation()->presentedViewController());
  ASSERT_TRUE(picker);
  // A large photo is decoded whole, not only its middle.
  ASSERT_TRUE(picker->pickImage(pictureOf(qrFrame("text of a photo", 600))).isOk());
  platform::RunLoop::main().advance(1.9);
  EXPECT_FALSE(topAs<OtherQRCodeViewController>());
  platform::RunLoop::main().advance(0.2);
  settle();
  auto text = topAs<OtherQRCodeViewController>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->resutlStr(), "text of a photo");
}

TEST_F(Scan2DCodeViewControllerTest, WithoutACameraTheAlertLeadsHomeAndBackClosesTheCameraFirst) {
  Camera::shared().setAuthorizationStatus(platform::media::CameraAuthorization::Denied);
  auto scanner = openScanner();
  ASSERT_TRUE(scanner);
  auto alert = platform::ui::AlertView::top();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "无法使用相机");
  ASSERT_TRUE(inspector().answerAlert("好").isOk());
  EXPECT_TRUE(scanner->isBackToHome());
  EXPECT_FALSE(cameraUp(*scanner));
  platform::RunLoop::main().advance(0.3);
  EXPECT_EQ(services->navigation->stack().size(), 2u);
  platform::RunLoop::main().advance(0.1);
  settle();
  EXPECT_EQ(services->navigation->stack().size(), 1u);

  Camera::shared().setAuthorizationStatus(platform::media::CameraAuthorization::Authorized);
  scanner = openScanner();
  ASSERT_TRUE(cameraUp(*scanner));
  scanner->back();
  EXPECT_FALSE(cameraUp(*scanner));
  EXPECT_FALSE(scanner->widController()->isCapturing());
  platform::RunLoop::main().advance(0.4);
  settle();
  EXPECT_EQ(services->navigation->stack().size(), 1u);
}

TEST_F(Scan2DCodeViewControllerTest, TheDecodedWindowStaysInsideTheFrame) {
  // A frame smaller than the window is decoded whole; a larger one from its window only.
  auto small = qrFrame("small", 120);
  auto window = PelvanController::cropped(small, 230);
  EXPECT_EQ(window.width, small.width);
  EXPECT_EQ(window.height, small.height);
  EXPECT_EQ(PelvanController::decode(window), std::optional<std::string>("small"));
  auto wide = testing::blankFrame(640, 480);
  window = PelvanController::cropped(wide, 230);
  EXPECT_EQ(window.width, 230);
  EXPECT_EQ(window.height, 230);
  EXPECT_EQ(window.rgba.size(), 230u * 230u * 4u);
  auto tiny = testing::blankFrame(1, 1);
  EXPECT_EQ(PelvanController::cropped(tiny, 230).width, 1);
}

}  // namespace
}  // namespace nvx
