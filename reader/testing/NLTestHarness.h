// Test-only: the 0003-0006 driver against the simulated reader in the headset jack, on the
// virtual clock. plugReader reads the KSN as the reader gate does before a swipe.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/media/Jack.h"
#include "reader/f0003/NLSwiperController.h"
#include "reader/testing/DriverEventRecorder.h"
#include "standin/SimulatedReader0003.h"

namespace nvx::reader::testing {

// plugReader comes first in a test: it makes the driver and ties it to the recorder, and swipe()
// reads the driver's state through driver_, which is null until nl() has run.
class NLHarness {
 public:
  static constexpr bool kRefusesBusyStart = false;

  explicit NLHarness(standin::SimulatedReader0003::Config config = {})
      : reader_(std::make_shared<standin::SimulatedReader0003>(std::move(config))),
        recorder_(std::make_shared<DriverEventRecorder>()) {}

  standin::SimulatedReader0003& reader() { return *reader_; }
  std::shared_ptr<standin::SimulatedReader0003> readerPtr() { return reader_; }
  std::shared_ptr<DriverEventRecorder> recorder() { return recorder_; }

  // The recorder is set as delegate and given the driver in the same step, so that each event can
  // record the driver's state. It holds the driver weakly, so the two do not keep each other
  // alive.
  std::shared_ptr<NLSwiperController> nl() {
    if (!driver_) {
      driver_ = NLSwiperController::sharedInstance();
      driver_->setDelegate(recorder_);
      recorder_->driver = driver_;
    }
    return driver_;
  }
  std::shared_ptr<CTSwiperController> driver() { return nl(); }

  // nl() runs before the plug so that the recorder is already listening when onDevicePlugged
  // comes. With readKsn false that event stays recorded.
  void plugReader(bool readKsn = true) {
    nl();
    platform::media::Jack::shared().plug(reader_);
    EXPECT_TRUE(pumpUntil([&] { return recorder_->has("onDevicePlugged"); }, 2.0));
    if (!readKsn) return;
    // Drops the plug event and any older end event; an end event left here would satisfy the wait
    // below before the KSN read has finished.
    recorder_->clear();
    driver_->getCSwiperKsn();
    // Any end event stops the wait, so a failed read does not use up the 10 virtual seconds; the
    // KSN comparison below then reports it.
    EXPECT_TRUE(pumpUntil([&] { return recorder_->endEvents() > 0; }, 10.0));
    EXPECT_EQ(driver_->SN(), expectedKsn());
  }
  void unplugReader() {
    platform::media::Jack::shared().unplug();
    EXPECT_TRUE(pumpUntil([&] { return recorder_->has("onDeviceUnplugged"); }, 2.0));
  }
  // As a user does: once the screen asks for the card.
  bool swipe() {
    // Both sides must be ready: the driver waiting for a swipe and the simulated reader armed. If
    // that takes over 10 virtual seconds, no card is swiped.
    auto ready = [&] { return driver_->getCSwiperState() == NLSwiperController::kRunWaitingForSwipe && reader_->isArmed(); };
    if (!pumpUntil(ready, 10.0)) return false;
    return reader_->swipe(card_);
  }
  bool pumpUntil(const std::function<bool()>& pred, double virtualSeconds) {
    return platform::RunLoop::main().runUntil(pred, platform::secs(virtualSeconds));
  }

  std::string expectedKsn() const { return "6003201511000027"; }
  CardResult expectedCard() const {
    // Taken from the reader's last random number, so call this after the swipe it is compared
    // with.
    auto random = reader_->lastRandom();
    CardResult r;
    r.formatID = std::nullopt;
    r.ksn = expectedKsn();
    r.encTracks = upperHex(card_.encryptedTracks.data(), card_.encryptedTracks.size());
    r.track1Length = card_.track1Length;
    r.track2Length = card_.track2Length;
    r.track3Length = card_.track3Length;
    r.randomNumber = upperHex(random.data(), random.size());
    r.maskedPAN = "622202 ********* 0123";
    r.expiryDate = "2512";
    r.cardHolderName = std::nullopt;
    return r;
  }
  double swipeTimeout() const { return NLSwiperController::kDefaultSwipeTimeout; }
  const standin::Reader0003Card& card() const { return card_; }

  // Two digits per byte, high half first: 0x3A gives 3 and 10, so "3A".
  static std::string upperHex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
      out += digits[bytes[i] >> 4];
      out += digits[bytes[i] & 15];
    }
    return out;
  }

 private:
  std::shared_ptr<standin::SimulatedReader0003> reader_;
  std::shared_ptr<DriverEventRecorder> recorder_;
  std::shared_ptr<NLSwiperController> driver_;
  standin::Reader0003Card card_ = standin::Reader0003Card::testCard();
};

}  // namespace nvx::reader::testing
