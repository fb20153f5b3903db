// Test-only: the headset socket and the watcher a section pay screen starts while the reader hub
// has no driver (no reader model chosen yet).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "app/ui/testing/TestScreenServices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "reader/CTSwiperController.h"
#include "reader/DHSwiperController.h"
#include "reader/ReaderModels.h"
#include "reader/SwiperDriverFactory.h"
#include "reader/SwiperUtil.h"

namespace nvx::testing {

// A reader in the socket ("HeadsetInOut") or out of it ("Speaker"), then the given time for the
// watcher's polls.
inline void plugHeadset(bool in, double seconds = 0.2) {
  platform::media::AudioSession::sharedInstance().simulateRouteChange(in ? "HeadsetInOut" : "Speaker");
  platform::RunLoop::main().advance(seconds);
}

// No model chosen and nothing in the socket: the services' new hub has no driver to hear a reader
// come. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
inline void hubWithoutDriver(TestScreenServices& services) {
  platform::UserDefaults::standard().remove(reader::ReaderModels::kCommonUnitIdKey);
  platform::media::AudioSession::sharedInstance().simulateRouteChange("Speaker");
  services.makeHub();
  ASSERT_FALSE(services.hub->isSwiperDriverInitilazied());
}

// Nothing watches any more: a reader pulled out is still seen present by the last poll.
inline void expectWatchEnded(std::string_view why) {
  plugHeadset(false, 0.5);
  EXPECT_TRUE(reader::SwiperUtil::sharedInstance().isDevicePresent()) << why;
}

// Still watching: each plug and unplug is seen.
inline void expectWatchFollowsPlugs() {
  for (bool in : {true, false, true}) {
    plugHeadset(in);
    EXPECT_EQ(reader::SwiperUtil::sharedInstance().isDevicePresent(), in) << (in ? "plugged" : "pulled out");
  }
}

// A model chosen: the hub sets up its driver, which reports the reader itself; the watching ends.
inline void expectADriverEndsTheWatch(reader::DHSwiperController& hub, std::shared_ptr<reader::CTSwiperController> driver) {
  reader::SwiperDriverFactory::shared().add("0002", [driver] { return driver; });
  hub.initSwiperSDkWithUnitId("0002");
  hub.onDevicePlugged();
  expectWatchEnded("a poll after the driver took over");
}

}  // namespace nvx::testing
