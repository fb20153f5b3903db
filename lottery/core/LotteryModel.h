// One game of the lottery catalogue: its fixed attributes (name, pictures, style number) found by
// its three-digit lottery id, and the two values that change with every draw, the period now on
// sale and the time its sales end (milliseconds since 1970 on the server's clock, decimal text).
// The hall keeps one per game shown, shared with the lottery session.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace nvx::lottery {

class LotteryModel {
 public:
  // A model of the game with that id; an id outside the catalogue keeps only the id (style 0,
  // no name, no pictures).
  static std::shared_ptr<LotteryModel> initWithLotteryId(const std::string& lotteryId);
  // Styles below 9 are the number games (picked ball by ball).
  static bool isDigitalLottery(int32_t style) { return style < 9; }

  const std::string& lotteryId() const { return lotteryId_; }
  int32_t lotteryStyle() const { return lotteryStyle_; }
  void setLotteryStyle(int32_t style) { lotteryStyle_ = style; }
  const std::optional<std::string>& lotteryName() const { return lotteryName_; }
  const std::optional<std::string>& lotteryAwardImageName() const { return lotteryAwardImageName_; }
  const std::optional<std::string>& lotteryBuyImageName() const { return lotteryBuyImageName_; }
  const std::optional<std::string>& lotteryTextName() const { return lotteryTextName_; }
  const std::string& lotteryAwardPeriod() const { return lotteryAwardPeriod_; }
  // The draw's time and numbers: nothing fills them yet, so they stay absent.
  const std::optional<std::string>& lotteryAwardTime() const { return lotteryAwardTime_; }
  const std::optional<std::string>& lotteryAwardNumber() const { return lotteryAwardNumber_; }

  const std::optional<std::string>& currentPeriod() const { return currentPeriod_; }
  void setCurrentPeriod(std::optional<std::string> period) { currentPeriod_ = std::move(period); }
  const std::optional<std::string>& endTime() const { return endTime_; }
  void setEndTime(std::optional<std::string> end) { endTime_ = std::move(end); }

 private:
  std::string lotteryId_;
  int32_t lotteryStyle_ = 0;
  std::optional<std::string> lotteryName_;
  std::optional<std::string> lotteryAwardImageName_;
  std::optional<std::string> lotteryBuyImageName_;
  std::optional<std::string> lotteryTextName_;
  std::string lotteryAwardPeriod_ = "载入中...";
  std::optional<std::string> lotteryAwardTime_;
  std::optional<std::string> lotteryAwardNumber_;
  std::optional<std::string> currentPeriod_;
  std::optional<std::string> endTime_;
};

}  // namespace nvx::lottery
