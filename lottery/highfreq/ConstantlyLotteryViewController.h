// The high-frequency picking screen ("ConstantlyLotteryViewController"): the current period's
// countdown, the play's explanation, the rows of balls the play shows (five digit rows, the
// single row, or the two attribute rows), the bets and price of the selection, and the bottom bar
// "投注列表" | "机选" | "确认". Its bets, one play at a time, are shared with the number-game bet
// list it opens (style 8); an entry tapped there comes back here to be changed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lottery/core/PlayWaySelectView.h"
#include "lottery/highfreq/DigitalLotteryBetViewController.h"
#include "platform/device/Accelerometer.h"
#include "platform/media/SystemSounds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {
class CountdownView;
}

namespace nvx::lottery::highfreq {

class TenBallDelegate {
 public:
  virtual ~TenBallDelegate() = default;
  virtual void tappedBall(int32_t ball, int32_t row, bool selected) = 0;
};

// A row of balls: ten digits "0" to "9" under a caption, or the four attributes 大 小 单 双.
class TenBallView : public platform::ui::View {
 public:
  // A row ready to show (its balls are added once it is owned).
  static std::shared_ptr<TenBallView> create(bool digits, int32_t index, const std::string& caption,
                                             std::weak_ptr<TenBallDelegate> delegate);
  TenBallView(bool digits, int32_t index, std::weak_ptr<TenBallDelegate> delegate);
  std::string kind() const override { return "TenBallView"; }

  int32_t index() const { return index_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& buttonArray() const { return buttons_; }
  void tapBall(int32_t ball);
  void selectBallWithNotTap(int32_t ball);
  void clearSelect();
  int32_t getSelectBallNumber() const;

 private:
  void show(platform::ui::Button& ball, bool on);
  void build(bool digits, const std::string& caption);

  int32_t index_;
  std::weak_ptr<TenBallDelegate> delegate_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};

class ConstantlyLotteryViewController : public platform::ui::ViewController,
                                        public DigitalLotteryBetDelegate,
                                        public TenBallDelegate,
                                        public PlayWaySelectViewDelegate,
                                        public platform::AccelerometerDelegate {
 public:
  static constexpr const char* kClassName = "ConstantlyLotteryViewController";
  // The session's zero and the help index of the play rules "帮助" opens.
  static constexpr int32_t kHelpZero = 6;
  static constexpr int kHelpIndex = 106;
  static constexpr int32_t kUnset = std::numeric_limits<int32_t>::max();

  ConstantlyLotteryViewController() = default;
  static std::shared_ptr<ConstantlyLotteryViewController> create() {
    return std::make_shared<ConstantlyLotteryViewController>();
  }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // --- the plays and the balls ---
  void selectPlayWay(int index) override;
  void selectPlayMode();
  void tappedBall(int32_t ball, int32_t row, bool selected) override;
  int64_t betCount() const;

  // --- the bottom bar and the bet list ---
  void comfirmSelectNumber();
  void addRandomOneLottery();
  void pushBettingList();
  void back();
  // A shake (five strong samples inside two seconds) picks a random selection of the play.
  void accelerometerDidAccelerate(platform::Accelerometer& accelerometer, const platform::Acceleration& sample) override;
  bool isShakeListener() const;
  // "帮助": the high-frequency play rules.
  void popToWanFa();
  void editLotteryWithIndex(int32_t index) override;
  void addRandomLottery() override;

  // --- state, for tests ---
  int32_t subState() const { return subState_; }
  int32_t currentSubState() const { return currentSubState_; }
  int32_t editBetIndex() const { return editBetIndex_; }
  const std::set<int32_t>& selectNumberArray() const { return selection_; }
  const std::shared_ptr<std::vector<std::string>>& lotteryBetArray() const { return entries_; }
  // The digit rows 万位 to 个位, the single row, the attribute rows 十位 and 个位.
  const std::shared_ptr<TenBallView>& digitRow(int32_t row) const { return ballsViewArray_.at(static_cast<size_t>(row)); }
  const std::shared_ptr<TenBallView>& aloneBallsView() const { return aloneBallsView_; }
  const std::shared_ptr<TenBallView>& attributeRow(int32_t row) const {
    return fuzzyChooseViewArray_.at(static_cast<size_t>(row));
  }
  const std::shared_ptr<platform::ui::Label>& betCountLabel() const { return betCountLabel_; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<platform::ui::Label>& explainedLabel() const { return explainedLabel_; }
  // The random source: a number below the bound.
  void setRandom(std::function<int32_t(int32_t bound)> random) { random_ = std::move(random); }

 private:
  void refreshBetCount();
  void clearSelection();
  void showSelection();
  void writeRandomEntry(int32_t play);
  void setShakeListener(bool on);

  int32_t subState_ = 0;
  int32_t currentSubState_ = kUnset;
  int32_t editBetIndex_ = kUnset;
  std::set<int32_t> selection_;
  std::shared_ptr<std::vector<std::string>> entries_ = std::make_shared<std::vector<std::string>>();
  std::array<std::shared_ptr<TenBallView>, 5> ballsViewArray_;
  std::shared_ptr<TenBallView> aloneBallsView_;
  std::array<std::shared_ptr<TenBallView>, 2> fuzzyChooseViewArray_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<CountdownView> countdownView_;
  std::shared_ptr<platform::ui::Label> explainedLabel_;
  std::shared_ptr<platform::ui::Label> betCountLabel_;
  std::shared_ptr<platform::ui::Button> titleBtn_;
  std::shared_ptr<PlayWaySelectView> playWays_;
  std::function<int32_t(int32_t)> random_;
  std::optional<platform::media::SystemSoundID> pmph_;
};

}  // namespace nvx::lottery::highfreq
