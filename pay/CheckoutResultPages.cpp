/*
 * Builds the page shown after a paid checkout and answers the merchant when the user leaves it.
 * The pay screen's data arrives through the setters and must be there before the view loads,
 * because viewDidLoad() calls handleDatas() once to turn it into a heading and rows, then sizes
 * the card from the number of rows. The button's press ends in doneButtonPressed(), which sends
 * the answer and returns to the root screen.
 */
#include "pay/CheckoutResultPages.h"

#include <algorithm>

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoView.h"
#include "core/shell/AppServices.h"
#include "core/shell/CallingApp.h"
#include "pay/NVXCheckoutAppScheduller.h"
#include "pay/PayMoney.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

// The amount of the payment summary in fen: a yuan text, thousands separators left out.
int64_t summaryAmountFen(const Json& summary) {
  // "1,234.50" becomes "1234.50" and then 123450 fen. A missing or unreadable amount gives 0, so
  // the amount row is still shown.
  std::string text = ResultRows::text(summary, transaction_keys::kAmount);
  std::erase(text, ',');
  return PayMoney::fenFromYuanText(text).value_or(0);
}

}  // namespace

void CheckoutResultPage::handleDatas() {
  // The page opens only for a commit the service answered "0000": the payment was made, whatever
  // the reply carried. A reply without data still says so, with the amount and the number the user
  // can ask with; never a server error.
  prompt_ = kSucceeded;
  // Lets handleDatas() be called again, for instance after new reply data, without doubling the
  // rows.
  source_.clear();
  // An empty object counts as no data, like a null reply; otherwise the card, time and reference
  // rows would stand there blank.
  const bool withData = retData_.is_object() && !retData_.empty();
  if (withData) {
    source_.push_back(TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("PaymentBankCard"),
                                                                      ResultRows::text(retData_, "pan")));
  }
  source_.push_back(TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("TransactionAmount"),
                                                                    summaryAmountFen(transactionData_), true));
  if (withData) {
    source_.push_back(TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("TransactionsDetailsText9"),
                                                                      ResultRows::text(retData_, "sytm")));
  }
  // The query number's row wins over the serial row, so at most one of the two appears. A null row
  // means there is none to show, and the serial is then added only if the reply has data.
  if (auto query = ResultRows::queryNumberRow(retData_, queryNumber_)) {
    source_.push_back(std::move(query));
  } else if (withData) {
    source_.push_back(TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("TransationSerialNumber"),
                                                                      ResultRows::text(retData_, "sysref")));
  }
}

void CheckoutResultPage::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // The Redirect button has to be the only exit, since the merchant is answered from its action;
  // going back would leave the checkout unanswered.
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(nullptr);
  setTitle(Strings::localized("NVXPayment"));
  handleDatas();

  // Stays 0 when there is no summary or no box is made for it, and the card then moves up to the
  // top.
  double top = 0;
  if (info_) {
    if (auto box = TransactionInfoView::create(Rect{10, 0, 320, 0}, info_)) {
      view()->addSubview(box);
      top = box->frame().height;
    }
  }
  const double rows = static_cast<double>(source_.size());
  // 25 points a row and 70 for the heading and margins: a reply with data gives four rows and a
  // height of 170, one without data but with a query number two rows and 120.
  auto card = ResultRows::card(Rect{10, top + 5, 300, 25 * rows + 70});
  view()->addSubview(card);
  auto icon = platform::ui::ImageView::create(Rect{20, 12, 33, 33});
  icon->setImage(platform::ui::Image::named(ResultRows::kPaidPicture));
  card->addSubview(icon);
  auto heading = platform::ui::Label::create(Rect{58, 14, 220, 33}, prompt_);
  heading->setBackgroundColor(Color::clear());
  heading->setTextColor(Color::gray(0.2));
  heading->setFont(platform::ui::Font::boldSystem(16));
  card->addSubview(heading);
  auto line = platform::ui::View::create(Rect{20, 54, 260, 1});
  line->setBackgroundColor(ResultRows::borderColor());
  card->addSubview(line);
  const double afterRows = ResultRows::layoutRows(*card, source_, 65, tallRows_);

  redirectButton_ = ButtonCreater::bigButtonWithText(Strings::localized("Redirect"));
  redirectButton_->setCenter(platform::ui::Point{160, top + afterRows + 50});
  std::weak_ptr<NVXViewController> weak = weakSelf();
  redirectButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    // The weak reference was taken from this very object, so the static downcast to
    // CheckoutResultPage holds. A page already gone ignores the press.
    if (auto self = std::static_pointer_cast<CheckoutResultPage>(weak.lock())) self->doneButtonPressed();
  });
  view()->addSubview(redirectButton_);
}

// The two answers are alternatives: redirectCheckout() runs only when answerServedCheckout()
// returns false, so the merchant isn't answered twice. Popping comes last, and without a
// navigation stack the answer has still been given.
void CheckoutResultPage::doneButtonPressed() {
  leave();
  // The checkout served through the router is answered by its handler; otherwise the older
  // checkout of the application.
  if (!NVXCheckoutAppScheduller::answerServedCheckout(true)) feature<CallingApp>()->redirectCheckout(true);
  if (auto navigation = AppServices::current().navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx
