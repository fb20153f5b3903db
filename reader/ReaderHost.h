// What the screens ask of the application about the card reader: the reader hub made at start-up
// and the screen that receives the reader events now. The application delegate owns both and
// registers itself as the answer (FeatureRegistry); tests register a fake. Until one is
// registered there is no hub and no listener.
#pragma once
#include <memory>

#include "core/shell/FeatureRegistry.h"

namespace nvx::reader {

class CSwiperControllerDelegate;
class DHSwiperController;

class ReaderHost {
 public:
  virtual ~ReaderHost() = default;

  // The reader hub the application created at start-up, when there is one.
  virtual std::shared_ptr<DHSwiperController> swiper() { return nullptr; }
  // The screen that receives the reader events now, known weakly: the screen in front takes it
  // on every viewWillAppear.
  virtual std::shared_ptr<CSwiperControllerDelegate> swiperListener() { return nullptr; }
  virtual void setSwiperListener(std::weak_ptr<CSwiperControllerDelegate> /*listener*/) {}
};

}  // namespace nvx::reader
