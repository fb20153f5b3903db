#include "sim/CodePicture.h"

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>
#include <vector>

namespace nvx::sim {

platform::Result<platform::media::CameraFrame> codePicture(const std::string& text) {
  constexpr int kSide = 230;
  std::vector<uint8_t> grey;
  int width = 0;
  int height = 0;
  try {
    // The writer reports a text it cannot draw by throwing; nothing of it leaves this function.
    ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(10).encode(text, kSide, kSide);
    width = bits.width();
    height = bits.height();
    grey.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = bits.get(x, y) ? 0 : 255;
      }
    }
  } catch (const std::exception& e) {
    return platform::Status::error(std::string("cannot draw the code: ") + e.what());
  }
  return platform::media::CameraFrame::fromGray(width, height, grey);
}

}  // namespace nvx::sim
