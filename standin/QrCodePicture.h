// A text drawn as a QR code, black on white: the picture a stand-in serves for a receiving card
// and the one the simulator holds up to the camera.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Status.h"

namespace standin {

struct QrCodePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> grey;   // row by row, one byte a pixel: 0 black, 255 white
};

// The text's QR code drawn in side x side pixels with a quiet zone of ten modules; an error when
// the text cannot be drawn or the bar-code library cannot be loaded.
platform::Result<QrCodePicture> drawQrCode(const std::string& text, int side);

}  // namespace standin
