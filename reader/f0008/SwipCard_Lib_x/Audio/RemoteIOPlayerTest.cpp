/*
 * Drives RemoteIOPlayer through its public calls, with simulated routes, armed failures and a
 * loopback peer in the jack in place of hardware. The audio session, jack, media volume and main
 * run loop are shared by the whole process, so what one test sets there can reach the next.
 * Failures are armed with failNext before the call that should meet them, and log captures open
 * just before the lines they check. Setting up, starting and stopping are checked apart, because a
 * player that is set up does not play yet.
 */
#include "reader/f0008/SwipCard_Lib_x/Audio/RemoteIOPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Jack.h"
#include "platform/media/testing/LoopbackPeer.h"
#include "platform/media/MediaVolume.h"
#include "platform/media/MixerGraph.h"

namespace nvx::reader::f0008 {
namespace {

using platform::media::AudioSession;

TEST(RemoteIOPlayerTest, OnlyARouteNamingTheHeadsetInOutCountsAsTheReader) {
  struct Case {
    const char* route;
    bool reader;
  };
  const Case cases[] = {{"HeadsetInOut", true},
                        {"HeadphonesAndMicrophone", false},
                        {"Headphone", false},
                        {"Speaker", false},
                        {"", false}};
  for (const Case& c : cases) {
    AudioSession::sharedInstance().simulateRouteChange(c.route);
    // Opened after the route change, so that only what the check itself logs is counted.
    platform::log::Capture log;
    EXPECT_EQ(RemoteIOPlayer::CheckHeadDeviceExist(), c.reader) << c.route;
    EXPECT_EQ(log.contains("设备被拔出！"), std::string(c.route).empty()) << c.route;
  }
}

TEST(RemoteIOPlayerTest, AFailedSetUpStepEndsTheSetUpWithItsMessageAndNothingStarts) {
  struct Case {
    const char* call;
    const char* message;
  };
  // The setRender text gives one status in three forms: 2003329396 is 0x77686174, and the bytes 77
  // 68 61 74 read as ASCII spell "what".
  const Case cases[] = {
      {"initialize", "Couldn't initialize audio session"},
      {"setCategory", "Couldn't set audio session property"},
      {"inputAvailable", "Couldn't get current audio input available prop"},
      {"setActive", "Couldn't set audio session active"},
      {"MixerGraph::setRender", "AUGraphSetNodeInputCallback result 2003329396 77686174 what"},
      {"MixerGraph::initialize", "Init graph fail!"},
  };
  for (const Case& c : cases) {
    // Armed before the set-up runs, so the named step is the one that fails. A new player for each
    // case keeps a graph from an earlier case from answering start().
    AudioSession::sharedInstance().failNext(c.call);
    RemoteIOPlayer player;
    EXPECT_EQ(player.intialiseAudio().message(), c.message);
    EXPECT_NE(player.start(), 0) << c.call;
    EXPECT_FALSE(player.isPlaying()) << c.call;
  }
}

TEST(RemoteIOPlayerTest, TheAudioSessionIsSetUpOncePerProcessWhoeverSetItUpFirst) {
  auto& session = AudioSession::sharedInstance();
  ASSERT_TRUE(session.initialize());  // another part of the client came first
  RemoteIOPlayer first;
  ASSERT_TRUE(first.intialiseAudio()) << "an audio session already set up is as good";
  // The armed failure works as a probe: a second player that initialized the session again would
  // meet it and fail its set-up. The direct call at the end then uses it up, which also keeps it
  // from reaching a later test.
  session.failNext("initialize");
  RemoteIOPlayer second;
  EXPECT_TRUE(second.intialiseAudio());
  EXPECT_FALSE(session.initialize()) << "the second player did not ask again: the failure is still pending";
}

TEST(RemoteIOPlayerTest, StopOnAGraphThatIsNotRunningAnswersZeroAndChangesNothing) {
  RemoteIOPlayer player;
  EXPECT_EQ(player.stop(), 0) << "not even set up";
  ASSERT_TRUE(player.intialiseAudio());
  EXPECT_EQ(player.stop(), 0);
  EXPECT_FALSE(player.isPlaying());
  ASSERT_EQ(player.start(), 0);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(player.stop(), 0);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.stop(), 0);
  EXPECT_FALSE(player.isPlaying());
}

// Input 0 plays on the left only, input 1 on the right only; the microphone reaches the record
// receiver; the route receiver hears the reader come; starting raises the media volume.
TEST(RemoteIOPlayerTest, EachInputSoundsOnItsOwnSideAndTheMicrophoneComesBack) {
  auto peer = std::make_shared<platform::media::LoopbackPeer>(0.5f);
  // Atomic because the audio engine's thread writes it while the test thread polls it. The
  // receivers capture the shared pointer by value, so the value lives as long as they do. Zero
  // means that nothing has been heard yet.
  auto heardRecord = std::make_shared<std::atomic<int>>(0);
  // Starts at -1, so that neither answer of the route receiver, 0 or 1, can be mistaken for the
  // initial value.
  auto present = std::make_shared<std::atomic<int>>(-1);
  RemoteIOPlayer player;
  // The operation for both channels stays empty, so input 0 is filled by the left one. As
  // fractions of 32768 the samples are 16384 = 0.5 on the left and -8192 = -0.25 on the right.
  player.setDelegateForPlay({nullptr,
                             [](AudioBuffer& b) { std::fill_n(b.data, b.frames, int16_t{16384}); },
                             [](AudioBuffer& b) { std::fill_n(b.data, b.frames, int16_t{-8192}); }});
  player.setDelegateForRecord({[heardRecord](const AudioBufferList& l) {
    if (l.buffers.size() == 1 && l.buffers[0].frames > 0) heardRecord->store(l.buffers[0].data[0]);
  }});
  player.setDelegateForAudioRoute({[present](bool p) { *present = p ? 1 : 0; }});
  ASSERT_TRUE(player.intialiseAudio());
  platform::media::Jack::shared().plug(peer);
  auto& loop = platform::RunLoop::main();
  ASSERT_TRUE(loop.runUntil([&] { return *present == 1; }, platform::secs(1)));

  // Set below 1.0, so that the check after start() can only hold if start() raised it.
  platform::media::MediaVolume::shared().setVolume(0.3f);
  ASSERT_EQ(player.start(), 0);
  EXPECT_EQ(platform::media::MediaVolume::shared().volume(), 1.0f);
  ASSERT_TRUE(loop.runUntil([&] { return *heardRecord != 0; }, platform::secs(1)));
  // 16384 at the peer's gain of 0.5 comes back as 8192. Sound from the right channel leaking in
  // would change the number.
  EXPECT_EQ(*heardRecord, 8192) << "the left channel (0.5) echoed at half gain";
  (void)player.stop();
  const auto left = peer->heardLeft();
  const auto right = peer->heardRight();
  // all_of is true for an empty range, so without this the check of the left samples could pass on
  // silence.
  ASSERT_FALSE(left.empty());
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return x == 0.5f; }));
  EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float x) { return x == -0.25f; }));

  player.cleanUp();
  platform::media::Jack::shared().unplug();
  // The predicate never holds, so the loop runs the full half second and a route change still on
  // its way has time to arrive.
  loop.runUntil([] { return false; }, platform::secs(0.5));
  EXPECT_EQ(*present, 1) << "the route receiver is forgotten by the clean-up";
}

TEST(RemoteIOPlayerTest, AMixerParameterThatCannotBeSetIsLoggedWithItsStatus) {
  RemoteIOPlayer player;
  ASSERT_TRUE(player.intialiseAudio());
  platform::log::Capture log;
  AudioSession::sharedInstance().failNext("MixerGraph::setInputEnabled");
  player.enableInput(0, 0.0f);
  EXPECT_TRUE(log.contains("BUS 0 isON 0.000000"));
  EXPECT_TRUE(log.contains("AudioUnitSetParameter kMultiChannelMixerParam_Enable result 2003329396 77686174 what"));
  // No failure is armed here: the player has inputs 0 and 1 only, so input 7 is refused by itself.
  // The status is logged in decimal and as 32-bit two's complement, -10877 being ffffd583.
  player.enableInput(7, 1.0f);
  EXPECT_TRUE(log.contains("result -10877 ffffd583"));
}

}  // namespace
}  // namespace nvx::reader::f0008
