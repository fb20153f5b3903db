// How long the current period of a game stays on sale: "距离<period>期还剩 <m>分 <s>秒", rewritten
// every second from the game's end time in the lottery session, on the server's clock. Days and
// hours are not shown. Once the period is over it asks the lottery server for the hall's periods
// again (1301), at most once in 100 seconds across the whole application and its restarts (the
// user default "requestInterval"), and stores what comes back through the session.
//
// The owner stops the tick when its screen leaves the display (cancel) and starts it again when
// the screen returns (start). A view that goes stops its tick and its reload: a reply that comes
// later reaches nobody.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lottery/core/LotteryReply.h"
#include "net/Reply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace nvx::lottery {

class MStubBase;

class CountdownView : public platform::ui::View {
 public:
  static constexpr double kReloadIntervalSeconds = 100;

  // A 320 x 60 view at the point for the game of that catalogue style; it ticks at once.
  static std::shared_ptr<CountdownView> initWithStyle(int32_t style, platform::ui::Point position);
  explicit CountdownView(int32_t style, platform::ui::Rect frame);
  ~CountdownView() override;

  // Stops a running tick, ticks once and then every second.
  void start();
  // Stops the tick.
  void cancel();
  bool isTicking() const { return viewTimer_.has_value(); }
  // One tick: the label, and the reload when the period is over and the last one is old enough.
  void timerFireMethod();
  // Asks the server for the hall's periods again.
  void loadData();

  int32_t style() const { return style_; }
  const std::shared_ptr<platform::ui::Label>& timeLabel() const { return timeLabel_; }
  std::string kind() const override { return "CountdownView"; }

 private:
  void build();
  void requestFinishedNew(Reply<LotteryHallData> reply);

  int32_t style_;
  std::shared_ptr<platform::ui::Label> timeLabel_;
  std::optional<platform::TimerId> viewTimer_;
  std::shared_ptr<MStubBase> stub_;
};

}  // namespace nvx::lottery
