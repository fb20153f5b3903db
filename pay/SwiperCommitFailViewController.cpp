/*
 * Builds the failure page once, as its view loads: a card with icon, title, error text and receipt
 * rows, and buttons below it. Rows and buttons come from the business's traits, with common ones
 * where the traits give none, so the setters must run before the view loads. The page's own
 * actions pop the navigation stack or answer the calling app.
 */
#include "pay/SwiperCommitFailViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/shell/CallingApp.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::shared_ptr<SwiperCommitFailViewController> SwiperCommitFailViewController::create() {
  return std::make_shared<SwiperCommitFailViewController>();
}

void SwiperCommitFailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  // The bar offers no way back, so the user leaves through the buttons below.
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(nullptr);
  setTitle(kTitle);

  const ReceiptContent content =
      traits_.failReceipt ? traits_.failReceipt(transactionData_) : ReceiptRows::commonFailure(transactionData_);
  const double extra = tallRows_ ? 25 : 0;
  auto root = view();
  // The card grows by 25 per row: three rows give 110 + 75 = 185, or 210 with tall rows.
  auto card = ResultRows::card(Rect{10, 20, 300, 110 + 25.0 * static_cast<double>(content.rows.size()) + extra});
  root->addSubview(card);
  auto icon = platform::ui::ImageView::create(Rect{20, 12, 33, 33});
  icon->setImage(platform::ui::Image::named("pay-error.png"));
  card->addSubview(icon);
  // The second label shows failResultStr_ once it is set, even to an empty string, and otherwise
  // the receipt's successText.
  for (const auto& [frame, text] : {std::pair{Rect{58, 14, 220, 33}, std::string(kTitle)},
                                    std::pair{Rect{20, 47, 220, 33},
                                              failResultStr_ ? *failResultStr_ : content.successText.value_or("")}}) {
    auto label = platform::ui::Label::create(frame, text);
    label->setTextColor(Color::gray(0.2));
    label->setFont(Font::boldSystem(16));
    label->setBackgroundColor(Color::clear());
    card->addSubview(label);
  }
  auto line = platform::ui::View::create(Rect{20, 84, 260, 1});
  line->setBackgroundColor(ResultRows::borderColor());
  card->addSubview(line);
  const double y = ResultRows::layoutRows(*card, content.rows, 95, tallRows_);

  // Handlers hold the page weakly, since the buttons live in its own view and a strong pointer
  // would keep the page alive. A tap after the page is gone does nothing.
  auto weak = platform::weakSelf(this);
  auto add = [&](std::shared_ptr<platform::ui::Button> button, double x, std::function<void(SwiperCommitFailViewController&)> action) {
    button->setCenter(platform::ui::Point{x, y + 70});
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, action = std::move(action)](platform::ui::Control&) {
      if (auto self = weak.lock()) action(*self);
    });
    root->addSubview(button);
  };
  // The business's own buttons win, even for a checkout. A single one is big and centred at 160;
  // two are halves at 80 and 240.
  if (!traits_.failButtons.empty()) {
    const bool one = traits_.failButtons.size() == 1;
    double x = one ? 160 : 80;
    for (const auto& button : traits_.failButtons) {
      auto made = one ? ButtonCreater::bigButtonWithText(button.title) : ButtonCreater::halfButtonWithText(button.title, button.style);
      add(made, x, [action = button.action](SwiperCommitFailViewController& page) {
        if (action) {
          action(page);
        } else {
          page.doneButtonPressed();
        }
      });
      x += 160;
    }
  } else if (traits_.isCheckout()) {
    add(ButtonCreater::bigButtonWithText("返回"), 160, &SwiperCommitFailViewController::backCheckout);
  } else {
    add(ButtonCreater::halfButtonWithText("重新交易", 0), 80, &SwiperCommitFailViewController::reCommit);
    add(ButtonCreater::halfButtonWithText("返回首页", 1), 240, &SwiperCommitFailViewController::doneButtonPressed);
  }
}

void SwiperCommitFailViewController::popBack(size_t screens) {
  // Runs the action of a traits button directly, without showing a button.
  PaymentTraits::ResultButton::popBack("", screens).action(*this);
}

void SwiperCommitFailViewController::continueCheck() { popBack(1); }

void SwiperCommitFailViewController::reCommit() { popBack(2); }

void SwiperCommitFailViewController::doneButtonPressed() {
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

void SwiperCommitFailViewController::backCheckout() {
  // While another app's call is running, the early return keeps this method from also redirecting
  // or popping the stack.
  if (feature<CallingApp>()->isOtherAppLaunching()) {
    feature<CallingApp>()->returnToCallingApp(true);
    return;
  }
  // The older checkout's merchant hears of the failure; a checkout page without a caller leads
  // home instead of leaving the user on a page without a way on.
  if (traits_.checkout == PaymentTraits::Checkout::Redirect) feature<CallingApp>()->redirectCheckout(false);
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx
