/*
 * Turns an address into a picture in a fixed order: the address is rewritten to the configured
 * host, escaped into a file name, and that file is tried before the network. A downloaded body
 * must decode and convert to PNG before anything is written, so a failure on the way returns
 * early. pathOf and saveToLoacalFrom build the file name in the same way and must stay in step.
 */
#include "mall/MallPictureCache.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/media/PictureDecoder.h"
#include "platform/media/PictureEncoder.h"
#include "platform/net/HttpRequest.h"

namespace nvx {

namespace {

// The largest picture the mall's screens take (a banner or gallery picture is far smaller).
constexpr int64_t kMaxPixels = 4096 * 4096;

// The picture's PNG encoding, whatever format came; nothing for bytes that are no picture.
std::optional<std::string> pngOf(const std::string& bytes) {
  auto decoded = platform::media::PictureDecoder::decode(bytes, kMaxPixels);
  if (!decoded.isOk()) return std::nullopt;
  // The decode above has already shown that the bytes are a picture, so a body that is PNG already
  // is kept as it came.
  if (bytes.starts_with("\x89PNG")) return bytes;
  auto png = platform::media::PictureEncoder::png(decoded->width, decoded->height, decoded->rgba);
  if (!png.isOk()) return std::nullopt;
  return png.value();
}

}  // namespace

std::string MallPictureCache::rewritten(std::string_view address) {
  std::string out(address);
  const char* hosts = std::getenv(kHostsVariable);
  const std::string_view pair = hosts ? hosts : "";
  const auto eq = pair.find('=');
  // Without a "=" there is no pair. An empty left side is refused too, because an empty search
  // text matches at every position and the loop below would not end.
  if (eq == std::string_view::npos || eq == 0) return out;
  const std::string from(pair.substr(0, eq));
  const std::string to(pair.substr(eq + 1));
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again: with "a=aa", "a/a" becomes "aa/aa" and the loop ends.
  for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
    out.replace(at, from.size(), to);
  }
  return out;
}

std::string MallPictureCache::urlEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The upper four bits, then the lower four: "/" is 0x2F and becomes "%2F".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

platform::Path MallPictureCache::folder() { return platform::Sandbox::root() / "Library" / "img"; }

platform::Path MallPictureCache::pathOf(std::string_view address) {
  return folder() / urlEncoded(rewritten(address));
}

std::optional<platform::ui::Image> MallPictureCache::saveToLoacalFrom(std::string_view address) {
  if (address.empty()) return std::nullopt;
  const std::string url = rewritten(address);
  const platform::Path path = folder() / urlEncoded(url);
  if (platform::fs::exists(path)) {
    if (auto bytes = platform::fs::read(path)) return platform::ui::Image::fromBytes(*bytes);
  }
  std::error_code error;
  std::filesystem::create_directories(folder(), error);
  if (!platform::fs::isDirectory(folder())) return std::nullopt;
  auto request = platform::net::HttpRequest::make(url);
  request->startSynchronous();
  const int status = request->statusCode();
  if (status < 200 || status >= 300) return std::nullopt;
  auto png = pngOf(request->responseData());
  auto picture = png ? platform::ui::Image::fromBytes(*png) : std::nullopt;
  if (!picture) return std::nullopt;
  // A failed write costs only the cached copy: the caller still gets the picture, and the next
  // request downloads it again.
  if (!platform::fs::writeAtomic(path, *png)) platform::log::warning("MallPictureCache", "a picture was not kept");
  return picture;
}

}  // namespace nvx
