#include "app/ui/ZBarImageScanner.h"

#include <zbar.h>

#include <mutex>

#include "platform/foundation/LoadedLibrary.h"

// zbar's C interface sits in its namespace when compiled as C++: its names are written out in full
// here, so that none of them reaches the files after this one in a unity batch.
namespace nvx {

static_assert(ZBarImageScanner::kSymbologyNone == zbar::ZBAR_NONE);
static_assert(ZBarImageScanner::kSymbologyI25 == zbar::ZBAR_I25);
static_assert(ZBarImageScanner::kSymbologyCode128 == zbar::ZBAR_CODE128);
static_assert(ZBarImageScanner::kConfigEnable == zbar::ZBAR_CFG_ENABLE);

namespace {

// zbar and what it links (camera, display and bus libraries) cost the client's start-up more than
// the rest of its libraries together, for a scanner few sessions open: it is loaded on first use.
struct ZBarLibrary {
  decltype(&zbar::zbar_image_scanner_create) scannerCreate = nullptr;
  decltype(&zbar::zbar_image_scanner_destroy) scannerDestroy = nullptr;
  decltype(&zbar::zbar_image_scanner_set_config) setConfig = nullptr;
  decltype(&zbar::zbar_image_create) imageCreate = nullptr;
  decltype(&zbar::zbar_image_destroy) imageDestroy = nullptr;
  decltype(&zbar::zbar_image_set_format) setFormat = nullptr;
  decltype(&zbar::zbar_image_set_size) setSize = nullptr;
  decltype(&zbar::zbar_image_set_data) setData = nullptr;
  decltype(&zbar::zbar_scan_image) scan = nullptr;
  decltype(&zbar::zbar_image_first_symbol) firstSymbol = nullptr;
  decltype(&zbar::zbar_symbol_next) nextSymbol = nullptr;
  decltype(&zbar::zbar_symbol_get_type) symbolType = nullptr;
  decltype(&zbar::zbar_get_symbol_name) symbolName = nullptr;
  decltype(&zbar::zbar_symbol_get_data) symbolData = nullptr;
  decltype(&zbar::zbar_symbol_get_data_length) symbolLength = nullptr;
  bool loaded = false;
};

// The process keeps the library once loaded (an unloaded one would leave dangling scanners).
const ZBarLibrary& zbarLibrary() {
  static ZBarLibrary lib;  // process-wide by nature: the loaded library, not client state
  static std::once_flag once;
  std::call_once(once, [] {
    static const platform::LoadedLibrary library("libzbar.so.0", "ZBar");
    if (!library.isLoaded()) return;
#define NVX_ZBAR_BIND(member, symbol) library.bind(#symbol, lib.member)
    lib.loaded = NVX_ZBAR_BIND(scannerCreate, zbar_image_scanner_create) &&
                 NVX_ZBAR_BIND(scannerDestroy, zbar_image_scanner_destroy) &&
                 NVX_ZBAR_BIND(setConfig, zbar_image_scanner_set_config) &&
                 NVX_ZBAR_BIND(imageCreate, zbar_image_create) && NVX_ZBAR_BIND(imageDestroy, zbar_image_destroy) &&
                 NVX_ZBAR_BIND(setFormat, zbar_image_set_format) && NVX_ZBAR_BIND(setSize, zbar_image_set_size) &&
                 NVX_ZBAR_BIND(setData, zbar_image_set_data) && NVX_ZBAR_BIND(scan, zbar_scan_image) &&
                 NVX_ZBAR_BIND(firstSymbol, zbar_image_first_symbol) && NVX_ZBAR_BIND(nextSymbol, zbar_symbol_next) &&
                 NVX_ZBAR_BIND(symbolType, zbar_symbol_get_type) && NVX_ZBAR_BIND(symbolName, zbar_get_symbol_name) &&
                 NVX_ZBAR_BIND(symbolData, zbar_symbol_get_data) &&
                 NVX_ZBAR_BIND(symbolLength, zbar_symbol_get_data_length);
#undef NVX_ZBAR_BIND
  });
  return lib;
}

}  // namespace

struct ZBarImageScanner::Impl {
  zbar::zbar_image_scanner_t* scanner = nullptr;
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
  return zbarLibrary().setConfig(impl_->scanner, static_cast<zbar::zbar_symbol_type_t>(symbology),
                                 static_cast<zbar::zbar_config_t>(config), value) == 0;
}

ZBarSymbolSet ZBarImageScanner::scanImage(const platform::media::CameraFrame& frame) {
  ZBarSymbolSet symbols;
  if (impl_->scanner == nullptr || frame.width <= 0 || frame.height <= 0) return symbols;
  if (frame.rgba.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4) return symbols;
  const ZBarLibrary& lib = zbarLibrary();
  std::vector<uint8_t> grey = frame.luma();

  zbar::zbar_image_t* image = lib.imageCreate();
  lib.setFormat(image, zbar_fourcc('Y', '8', '0', '0'));
  lib.setSize(image, static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height));
  lib.setData(image, grey.data(), grey.size(), nullptr);   // zbar borrows the bytes
  if (lib.scan(impl_->scanner, image) > 0) {
    for (const zbar::zbar_symbol_t* s = lib.firstSymbol(image); s != nullptr; s = lib.nextSymbol(s)) {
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
