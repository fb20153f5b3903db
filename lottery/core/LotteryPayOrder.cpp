/*
 * Turns a bet order into a payment and shows it on the host's pay screen. The summary overload
 * builds the payment with payment() and passes it to the second overload, which makes the screen,
 * fills it and pushes it; the delegate travels along as a weak pointer, so nothing here keeps it
 * alive. Opening the purchase page is a separate step that closes the game screens and hands an
 * address to the system.
 */
#include "lottery/core/LotteryPayOrder.h"

#include "core/shell/ScreenRegistry.h"
#include "core/text/UrlEscaping.h"
#include "lottery/core/LotteryServerConfig.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

LotteryPayment LotteryOrderSummary::payment() const {
  LotteryPayment out;
  out.rows.emplace_back("彩种名称", lotteryName);
  out.rows.emplace_back("期次", issue);
  out.rows.emplace_back("注数", std::to_string(betNumSum));
  // Football bets are not chased.
  if (lotteryName != "竞彩足球") out.rows.emplace_back("追号期数", std::to_string(pursue));
  out.rows.emplace_back("倍投数", multiple);
  // Yuan to fen: 12 yuan goes out as 1200.
  out.amountFen = totalYuan * 100;
  return out;
}

bool openLotteryPayment(platform::ui::ViewController& from, const LotteryOrderSummary& summary,
                        std::weak_ptr<LotteryPayDelegate> delegate) {
  return openLotteryPayment(from, summary.payment(), std::move(delegate));
}

bool openLotteryPayment(platform::ui::ViewController& from, const LotteryPayment& payment,
                        std::weak_ptr<LotteryPayDelegate> delegate) {
  auto navigation = from.navigationController();
  auto screen = ScreenRegistry::shared().create(LotteryPayScreen::kClassName);
  auto* pay = dynamic_cast<LotteryPayScreen*>(screen.get());
  // A cast of null gives null, so an unregistered name and a screen of another type both end here,
  // before anything is pushed.
  if (!navigation || !pay) {
    platform::log::warning("LotteryPayOrder", "the multi-pay screen is not available");
    return false;
  }
  pay->setLotteryPayment(payment, std::move(delegate));
  navigation->push(screen, true);
  return true;
}

void openLotteryPurchasePage(platform::ui::ViewController& from) {
  // The uid is escaped as any query value: a "&" or "#" in it must not end the parameter.
  const std::string url = LotteryServerConfig::current().pageAddress(
      "/360/iosWeb?go=buy&uid=" + text::encodeURLString(StaticVariable::shared().uid().value_or(std::string())));
  from.dismissModal(true);
  platform::ui::Application::shared().openURL(url);
}

}  // namespace nvx::lottery
