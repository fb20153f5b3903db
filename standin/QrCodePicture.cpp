#include "standin/QrCodePicture.h"

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>
#include <mutex>

#include "platform/foundation/LoadedLibrary.h"

namespace standin {

namespace {

// The bar-code library is loaded when the first code is drawn, not at every start of the
// simulator and of every test program with stand-ins. Its writer is a C++ class whose
// constructor and setters are inline: only the encoding is the library's, a member function,
// called through a pointer that passes the object first as the C++ ABI passes `this`.
using QrEncode = ZXing::BitMatrix (*)(const ZXing::MultiFormatWriter*, const std::string&, int, int);
constexpr const char* kQrEncodeSymbol =
    "_ZNK5ZXing17MultiFormatWriter6encodeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEii";

QrEncode qrEncode() {
  static QrEncode encode = nullptr;  // process-wide by nature: the loaded library, not stand-in state
  static std::once_flag once;
  std::call_once(once, [] {
    static const platform::LoadedLibrary library("libZXing.so.2", "QrCode");
    (void)library.bind(kQrEncodeSymbol, encode);
  });
  return encode;
}

}  // namespace

platform::Result<QrCodePicture> drawQrCode(const std::string& text, int side) {
  const QrEncode encode = qrEncode();
  if (encode == nullptr) return platform::Status::error("the bar-code library cannot be loaded");
  QrCodePicture picture;
  try {
    // The writer reports a text it cannot draw by throwing; nothing of it leaves this function.
    const ZXing::MultiFormatWriter writer = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(10);
    const ZXing::BitMatrix bits = encode(&writer, text, side, side);
    picture.width = bits.width();
    picture.height = bits.height();
    picture.grey.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        picture.grey[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)] =
            bits.get(x, y) ? 0 : 255;
      }
    }
  } catch (const std::exception& e) {
    return platform::Status::error(e.what());
  }
  return picture;
}

}  // namespace standin
