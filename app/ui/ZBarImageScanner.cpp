#include "app/ui/ZBarImageScanner.h"

#include <dlfcn.h>
#include <zbar.h>

#include <mutex>

#include "platform/foundation/Log.h"

namespace nvx {

// zbar's C interface sits in its namespace when compiled as C++.
using namespace zbar;

static_assert(ZBarImageScanner::kSymbologyNone == ZBAR_NONE);
static_assert(ZBarImageScanner::kSymbologyI25 == ZBAR_I25);
static_assert(ZBarImageScanner::kSymbologyCode128 == ZBAR_CODE128);
static_assert(ZBarImageScanner::kConfigEnable == ZBAR_CFG_ENABLE);

namespace {

// zbar and what it links (camera, display and bus libraries) cost the client's start-up more than
// the rest of its libraries together, for a scanner few sessions open: it is loaded on first use.
struct ZBarLibrary {
  decltype(&zbar_image_scanner_create) scannerCreate = nullptr;
  decltype(&zbar_image_scanner_destroy) scannerDestroy = nullptr;
  decltype(&zbar_image_scanner_set_config) setConfig = nullptr;
  decltype(&zbar_image_create) imageCreate = nullptr;
  decltype(&zbar_image_destroy) imageDestroy = nullptr;
  decltype(&zbar_image_set_format) setFormat = nullptr;
  decltype(&zbar_image_set_size) setSize = nullptr;
  decltype(&zbar_image_set_data) setData = nullptr;
  decltype(&zbar_scan_image) scan = nullptr;
  decltype(&zbar_image_first_symbol) firstSymbol = nullptr;
  decltype(&zbar_symbol_next) nextSymbol = nullptr;
  decltype(&zbar_symbol_get_type) symbolType = nullptr;
  decltype(&zbar_get_symbol_name) symbolName = nullptr;
  decltype(&zbar_symbol_get_data) symbolData = nullptr;
  decltype(&zbar_symbol_get_data_length) symbolLength = nullptr;
  bool loaded = false;
};

template <class F>
bool bind(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

// The process keeps the library once loaded (a dlclose would leave dangling scanners).
const ZBarLibrary& zbarLibrary() {
  static ZBarLibrary lib;  // process-wide by nature: the loaded library, not client state
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = dlopen("libzbar.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      platform::log::error("ZBar", std::string("cannot load the bar-code library: ") + dlerror());
      return;
    }
    lib.loaded = bind(handle, "zbar_image_scanner_create", lib.scannerCreate) &&
                 bind(handle, "zbar_image_scanner_destroy", lib.scannerDestroy) &&
                 bind(handle, "zbar_image_scanner_set_config", lib.setConfig) &&
                 bind(handle, "zbar_image_create", lib.imageCreate) &&
                 bind(handle, "zbar_image_destroy", lib.imageDestroy) &&
                 bind(handle, "zbar_image_set_format", lib.setFormat) &&
                 bind(handle, "zbar_image_set_size", lib.setSize) &&
                 bind(handle, "zbar_image_set_data", lib.setData) &&
                 bind(handle, "zbar_scan_image", lib.scan) &&
                 bind(handle, "zbar_image_first_symbol", lib.firstSymbol) &&
                 bind(handle, "zbar_symbol_next", lib.nextSymbol) &&
                 bind(handle, "zbar_symbol_get_type", lib.symbolType) &&
                 bind(handle, "zbar_get_symbol_name", lib.symbolName) &&
                 bind(handle, "zbar_symbol_get_data", lib.symbolData) &&
                 bind(handle, "zbar_symbol_get_data_length", lib.symbolLength);
    if (!lib.loaded) platform::log::error("ZBar", "the bar-code library lacks a function the scanner needs");
  });
  return lib;
}

}  // namespace

struct ZBarImageScanner::Impl {
  zbar_image_scanner_t* scanner = nullptr;
};

ZBarImageScanner::ZBarImageScanner() : impl_(std::make_unique<Impl>()) {
  const ZBarLibrary& lib = zbarLibrary();
  if (lib.loaded) impl_->scanner = lib.scannerCreate();
}

ZBarImageScanner::~ZBarImageScanner() {
  if (impl_->scanner != nullptr) zbarLibrary().scannerDestroy(impl_->scanner);
}

bool ZBarImageScanner::setSymbology(int symbology, int config, int value) {
  if (impl_->scanner == nullptr) return false;
  return zbarLibrary().setConfig(impl_->scanner, static_cast<zbar_symbol_type_t>(symbology),
                                 static_cast<zbar_config_t>(config), value) == 0;
}

ZBarSymbolSet ZBarImageScanner::scanImage(const platform::media::CameraFrame& frame) {
  ZBarSymbolSet symbols;
  if (impl_->scanner == nullptr || frame.width <= 0 || frame.height <= 0) return symbols;
  if (frame.rgba.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4) return symbols;
  const ZBarLibrary& lib = zbarLibrary();
  std::vector<uint8_t> grey = frame.luma();

  zbar_image_t* image = lib.imageCreate();
  lib.setFormat(image, zbar_fourcc('Y', '8', '0', '0'));
  lib.setSize(image, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
  lib.setData(image, grey.data(), grey.size(), nullptr);   // zbar borrows the bytes
  if (lib.scan(impl_->scanner, image) > 0) {
    for (const zbar_symbol_t* s = lib.firstSymbol(image); s != nullptr; s = lib.nextSymbol(s)) {
      ZBarSymbol symbol;
      symbol.type = static_cast<int>(lib.symbolType(s));
      symbol.typeName = lib.symbolName(lib.symbolType(s));
      symbol.data.assign(lib.symbolData(s), lib.symbolLength(s));
      symbols.push_back(std::move(symbol));
    }
  }
  lib.imageDestroy(image);
  return symbols;
}

}  // namespace nvx
