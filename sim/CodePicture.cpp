/*
 * Draws a text as a QR code asked for at side 230 and wraps its grey pixels in a camera frame.
 */
#include "sim/CodePicture.h"

#include "standin/QrCodePicture.h"

namespace nvx::sim {

platform::Result<platform::media::CameraFrame> codePicture(const std::string& text) {
  constexpr int kSide = 230;
  auto code = standin::drawQrCode(text, kSide);
  if (!code) return platform::Status::error("cannot draw the code: " + code.error());
  return platform::media::CameraFrame::fromGray(code->width, code->height, code->grey);
}

}  // namespace nvx::sim
