#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/device/Device.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileStamp.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/media/PictureDecoder.h"

namespace platform::ui {
namespace {

// The pixel sizes of the picture files read in this process, kept across the resets of the tests
// and the simulator's walks while each file is unchanged: every new run of the client would read
// and decode each picture of its screens again (the whole file for a header). A file that is no
// picture is kept so too.
StampedFiles<std::optional<media::PictureSize>>& pictureSizes() {
  static auto& sizes = *new StampedFiles<std::optional<media::PictureSize>>;   // outlives the process resets
  return sizes;
}

// The pixel sizes of the bundle's picture files read in this run of the client (nothing for a
// file that is not a picture; taken from the process's cache above while a file is unchanged),
// and the pictures found by name: the bundle does not change while the client runs.
// A name not found is looked for again the next time (a test may add a picture it lacks).
struct BundlePictureSizes {
  // Bundle folder, screen scale, name. Paths are kept as their text: a path compares part by
  // part, and these maps are searched at every picture of every screen.
  using Key = std::tuple<std::string, double, std::string>;
  std::mutex mutex;
  std::map<std::string, std::optional<media::PictureSize>> sizes;
  // Every screen asks for its pictures again (a keypad alone for a dozen), and each search of
  // the bundle's folders costs a dozen calls to the file system.
  std::map<Key, Image> found;

  std::optional<media::PictureSize> of(const Path& file) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = sizes.find(file.native());
    if (it != sizes.end()) return it->second;
    auto size = pictureSizes().of(file, [&] {
      auto bytes = fs::read(file);
      return bytes ? media::PictureDecoder::size(*bytes) : std::nullopt;
    });
    sizes.emplace(file.native(), size);
    return size;
  }
  std::optional<Image> known(const Key& key) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = found.find(key);
    if (it == found.end()) return std::nullopt;
    return it->second;
  }
  void remember(Key key, const Image& image) {
    std::lock_guard<std::mutex> lock(mutex);
    found.insert_or_assign(std::move(key), image);
  }
};

}  // namespace

std::optional<Image> Image::named(std::string_view name) {
  if (name.empty()) return std::nullopt;
  auto& sizes = Process::current().shared<BundlePictureSizes>();
  const double screenScale = Device::screen().scale;
  BundlePictureSizes::Key key{Bundle::main().root().native(), screenScale, std::string(name)};
  if (auto image = sizes.known(key)) return image;
  for (const PictureInfo& file : Bundle::main().pictureFiles(name, screenScale)) {
    auto pixels = sizes.of(file.path);
    if (!pixels) {
      log::warning("Image", "not a PNG or JPEG picture: " + file.path.string());
      continue;   // a broken "@2x" file gives way to the plain one
    }
    Image image;
    image.name = std::string(name);
    image.scale = file.scale;
    image.size = Size{pixels->width / file.scale, pixels->height / file.scale};
    sizes.remember(std::move(key), image);
    return image;
  }
  Bundle::main().noteMissingPicture(name);
  return std::nullopt;
}

std::optional<Image> Image::fromBytes(std::string_view bytes, double scale) {
  if (scale <= 0) return std::nullopt;
  auto pixels = media::PictureDecoder::size(bytes);
  if (!pixels) return std::nullopt;
  Image image;
  image.scale = scale;
  image.size = Size{pixels->width / scale, pixels->height / scale};
  return image;
}

std::optional<Image> Image::withPixels(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || scale <= 0) return std::nullopt;
  if (rgba.size() != static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight) * 4) return std::nullopt;
  Image image;
  image.scale = scale;
  image.size = Size{pixelWidth / scale, pixelHeight / scale};
  image.pixels = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
  return image;
}

int Image::pixelWidth() const { return static_cast<int>(std::lround(size.width * scale)); }
int Image::pixelHeight() const { return static_cast<int>(std::lround(size.height * scale)); }

Image Image::resizable(EdgeInsets caps) const {
  Image out = *this;
  out.capInsets = caps;
  return out;
}

Image Image::stretchable(double leftCap, double topCap) const {
  EdgeInsets caps;
  caps.left = leftCap;
  caps.top = topCap;
  caps.right = leftCap > 0 ? std::max(0.0, size.width - leftCap - 1) : 0;
  caps.bottom = topCap > 0 ? std::max(0.0, size.height - topCap - 1) : 0;
  return resizable(caps);
}

}  // namespace platform::ui
