// Fuzzes the readers of pictures and camera frames: the PNG and JPEG reader (the size from the
// header, every pixel within a pixel limit) over pictures from servers of any bytes, and the
// bar-code scanner over the frames the camera hands the bar-code reader screen. Whatever the
// bytes, a decoded picture has the pixels its size says, no larger than the limit, and its size
// agrees with the header's; the scanner reads any frame, decoded or made of the bytes as grey.
//
// Input: byte 0 even, the rest is a picture; odd, byte 1 gives the frame's width (1 to 128) and
// the rest are its grey pixels, row by row.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/ui/ZBarImageScanner.h"
#include "platform/media/Camera.h"
#include "platform/media/PictureDecoder.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr int64_t kFuzzMaxPixels = 1 << 20;

void require(bool condition) {
  if (!condition) std::abort();
}

nvx::ZBarImageScanner* gScanner = nullptr;

void scan(const platform::media::CameraFrame& frame) {
  for (const auto& symbol : gScanner->scanImage(frame)) require(!symbol.typeName.empty() || symbol.type == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gScanner = new nvx::ZBarImageScanner();
  gScanner->setSymbology(nvx::ZBarImageScanner::kSymbologyNone, nvx::ZBarImageScanner::kConfigEnable, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const nvx::fuzz::ExactBytes restBytes(data + 1, size - 1);
  const std::string_view rest = restBytes;
  if (data[0] % 2 == 0) {
    const auto header = platform::media::PictureDecoder::size(rest);
    if (header) require(header->width > 0 && header->height > 0);
    auto picture = platform::media::PictureDecoder::decode(rest, kFuzzMaxPixels);
    if (!picture) return 0;
    require(picture->width > 0 && picture->height > 0);
    require(static_cast<int64_t>(picture->width) * picture->height <= kFuzzMaxPixels);
    require(picture->rgba.size() == static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4);
    require(header && header->width == picture->width && header->height == picture->height);
    platform::media::CameraFrame frame;
    frame.width = picture->width;
    frame.height = picture->height;
    frame.rgba = std::move(picture->rgba);
    scan(frame);
    return 0;
  }
  if (rest.empty()) return 0;
  const int width = 1 + static_cast<uint8_t>(rest[0]) % 128;
  const std::string_view grey = rest.substr(1);
  const int height = static_cast<int>(grey.size() / static_cast<size_t>(width));
  if (height == 0) return 0;
  auto frame = platform::media::CameraFrame::fromGray(
      width, height, std::vector<uint8_t>(grey.begin(), grey.begin() + static_cast<std::ptrdiff_t>(width) * height));
  require(frame.isOk());
  scan(frame.value());
  return 0;
}
