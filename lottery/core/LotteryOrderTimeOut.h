// The page shown when a bet order's outcome is unknown (no reply, an error page, a drop after the
// order went out, a reply cut before its result, or a run that ended before its reply was judged):
// the order may have been placed and paid. It says so, names each such order (game, period,
// amount, time and the payment's serial as 交易查询号, the number to ask about it with), asks the
// user not to buy again and points to the bet records; it sends nothing. It names each order as
// the journal record it holds says, so that the page of the run and the page of the next start
// name the same order alike.
// Its title and 返回 show wherever it is pushed: over the lottery's game screens, or at start on
// the host's stack, whose bar the home screen hides. The records of the orders it names stay in
// the journal until the user takes 返回 or 投注记录.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lottery/core/LotteryOrderJournal.h"
#include "net/PaymentJournal.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class LotteryOrderTimeOut : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "LotteryOrderTimeOut";
  static constexpr const char* kTitle = "交易超时";
  static constexpr const char* kText = "投注结果未知，订单可能已经成功，请勿重复购买。请到“投注记录”查看。";
  static constexpr const char* kRecordsButton = "投注记录";
  static constexpr const char* kBackButton = "返回";
  static constexpr const char* kQueryNumberLabel = "交易查询号";

  // The page naming these orders (none: the page says only that an order's outcome is unknown).
  static std::shared_ptr<LotteryOrderTimeOut> create(std::vector<LotteryOrderJournal::Record> orders = {});
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The journal record of an order this page names: it goes when the user leaves the page by one
  // of its own ways (返回, 投注记录), never when the page is only taken away (RecordsOnPage). The
  // page names the order as the record reads (in place of the same order named before it was
  // stamped). Held before the page shows.
  void holdRecord(std::optional<platform::Path> file);

  const std::vector<LotteryOrderJournal::Record>& orders() const { return orders_; }
  // The lines that name one order: game, period, amount, the time it was sent (the device's
  // time zone) and the payment's serial when the order carried one.
  static std::vector<std::string> orderLines(const LotteryOrderJournal::Record& order);

  // The bet records, over the game screens; without the lottery's session (the page shown at
  // start for an order of a past run) the lottery is entered through the host, which logs in
  // first when it must, and its account opens the records once the lottery's login is accepted.
  void openRecords();

 private:
  std::vector<LotteryOrderJournal::Record> orders_;
  RecordsOnPage records_;
};

}  // namespace nvx::lottery
