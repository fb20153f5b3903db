// The mall's pictures, downloaded once and then read from the folder "img" of the application's
// Library: one file per picture address, named by the address escaped so that it holds no "/".
// A later request for the same address, in any screen or any later run, uses no network. The
// file holds the picture's PNG encoding, whatever format was downloaded.
//
// A download that fails, a body that is no picture (an HTML page, nothing) or a folder that
// cannot be made gives no picture and leaves no file.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Sandbox.h"
#include "platform/ui/Image.h"

namespace nvx {

class MallPictureCache {
 public:
  // saveToLoacalFrom: the picture of the address, from the cache or downloaded now on the calling
  // thread (the main thread waits for it, as the screens that build with pictures do).
  static std::optional<platform::ui::Image> saveToLoacalFrom(std::string_view address);

  // The folder and the file of an address.
  static platform::Path folder();
  static platform::Path pathOf(std::string_view address);
  // urlEncoded: every byte but ASCII letters, digits and "-._~" as %XX.
  static std::string urlEncoded(std::string_view text);

  // The address with every occurrence of the picture server's host and port replaced by the one
  // the client fetches from instead, as configured in NVX_MALL_PICTURE_HOSTS ("from=to"; none
  // when unset).
  static constexpr const char* kHostsVariable = "NVX_MALL_PICTURE_HOSTS";
  static std::string rewritten(std::string_view address);
};

}  // namespace nvx
