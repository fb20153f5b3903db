#include "standin/QrCodePicture.h"

#include <gtest/gtest.h>

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/ReadBarcode.h>

namespace standin {
namespace {

// The writer is called through the symbol loaded on first use: the picture must read back as
// the text it was drawn for, and a text no QR code holds must come back as an error, not escape
// as the writer's exception.
TEST(QrCodePictureTest, ReadsBackAsItsTextAndRefusesWhatNoCodeHolds) {
  const std::string text = "NUVEXA\nQR\n1\n-\nbid=17L&cn=6222020000000001&bc=0102&mo=13800000000\n0A1B2C3D";
  auto picture = drawQrCode(text, 230);
  ASSERT_TRUE(picture.isOk()) << picture.error();
  ASSERT_EQ(picture->width, 230);
  ASSERT_EQ(picture->height, 230);
  ASSERT_EQ(picture->grey.size(), 230u * 230u);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  const auto read = ZXing::ReadBarcode(
      ZXing::ImageView(picture->grey.data(), picture->width, picture->height, ZXing::ImageFormat::Lum), hints);
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.text(), text);

  auto tooLong = drawQrCode(std::string(8000, 'x'), 230);
  ASSERT_FALSE(tooLong.isOk());
  EXPECT_FALSE(tooLong.error().empty());
}

}  // namespace
}  // namespace standin
