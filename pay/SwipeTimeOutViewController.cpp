/*
 * Builds a payment result page from whichever of the query number, serial number and amount are
 * present, and decides where the user goes on leaving it. The values and the payment state are
 * read once, when the view loads, to choose the title, note, rows and button position. Its two
 * buttons lead either out of the page or to a phone call. Leaving first tries to answer whoever
 * opened the page, and the page moves through the navigation stack itself only if that reports
 * nothing handled.
 */
#include "pay/SwipeTimeOutViewController.h"

#include <algorithm>

#include "app/ui/ButtonExt.h"
#include "core/shell/CallingApp.h"
#include "pay/NVXCheckoutAppScheduller.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {
const Color kBorder{0.792, 0.8, 0.8, 1};
}  // namespace

// Sets only the query number and amount. The serial number and payment state must be in place
// before the view loads, since the layout is not rebuilt here afterwards.
std::shared_ptr<SwipeTimeOutViewController> SwipeTimeOutViewController::create(std::optional<std::string> billNo,
                                                                                std::optional<std::string> amount) {
  auto page = std::make_shared<SwipeTimeOutViewController>();
  page->billNumber_ = std::move(billNo);
  page->amount_ = std::move(amount);
  return page;
}

std::shared_ptr<platform::ui::Label> SwipeTimeOutViewController::labelWithFrame(Rect frame, std::string_view text) {
  auto label = platform::ui::Label::create(frame, std::string(text));
  label->setBackgroundColor(Color::clear());
  label->setTextColor(Color::gray(0.408));
  label->setFont(Font::system(14));
  return label;
}

void SwipeTimeOutViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(paymentMade_ ? Strings::localized(kMadeTitleKey) : std::string(kTitle));
  // With both the left item and the back button gone, the navigation bar offers no way past
  // doneButtonPressed, which is where the caller gets its answer.
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(true);

  // Order matters: rows are drawn in this sequence and the first one present is shown in red. The
  // pointers refer to the members, so an absent value can be told from an empty string, which
  // still gets a row.
  const std::pair<std::string, const std::optional<std::string>*> rows[] = {
      {kQueryNumberLabel, &billNumber_},
      {Strings::localized(kSerialNumberLabelKey), &serialNumber_},
      {Strings::localized("PO_SwipeValue"), &amount_},
  };
  auto root = view();
  // Room for two rows at least (the query number and the amount), as the page has always had.
  const auto shown = std::count_if(std::begin(rows), std::end(rows), [](const auto& row) { return row.second->has_value(); });
  // Two rows or fewer give a height of 160, three give 200.
  auto box = platform::ui::View::create(Rect{10, 20, 300, 40.0 * std::max<std::ptrdiff_t>(2, shown) + 80});
  box->setBackgroundColor(Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = kBorder;
  box->layer().cornerRadius = 6;
  box->setClipsToBounds(true);
  root->addSubview(box);

  // The query number takes precedence over the serial number when choosing the note. For a payment
  // not made, the serial number has no effect on the note, though its row still appears if set.
  const char* noteKey = paymentMade_ ? (billNumber_    ? kMadeNoteKey
                                        : serialNumber_ ? kMadeSerialNoteKey
                                                        : kMadeWithoutNumberNoteKey)
                                     : (billNumber_ ? kOpenNoteKey : kOpenWithoutNumberNoteKey);
  auto note = platform::ui::Label::create(Rect{30, 14, 240, 60}, Strings::localized(noteKey));
  note->setNumberOfLines(0);
  note->setFont(Font::boldSystem(17));
  note->setTextColor(Color::gray(0.2));
  note->setBackgroundColor(Color::clear());
  box->addSubview(note);
  auto line = platform::ui::View::create(Rect{20, 70, 260, 1});
  line->setBackgroundColor(kBorder);
  box->addSubview(line);

  double y = 90;
  bool first = true;
  for (const auto& [label, value] : rows) {
    // Skipping before y advances leaves no gap for a missing value.
    if (!*value) continue;
    auto left = labelWithFrame(Rect{40, y, 88, 15}, label + ":");
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    auto right = labelWithFrame(Rect{156, y, 150, 15}, **value);
    if (first) {
      left->setTextColor(Color::rgb255(255, 0, 0));
      right->setTextColor(Color::rgb255(255, 0, 0));
      first = false;
    }
    box->addSubview(left);
    box->addSubview(right);
    y += 25;
  }

  // Rows are placed inside the box but buttons in the root view, so this offset also covers the
  // box's own top of 20. With two rows y ends at 140 and the button centres lie at 230, below the
  // box's bottom edge at 180.
  const double buttonsY = y + 90;
  // The handlers hold the page weakly: the page's view keeps the buttons, so a strong capture
  // would form a cycle and keep the page alive.
  auto weak = platform::weakSelf(this);
  struct Way {
    double x;
    const char* normal;
    const char* down;
    std::string title;
    void (SwipeTimeOutViewController::*action)();
  };
  const Way ways[] = {
      {80, "tmall.png", "tmall_down.png", Strings::localized("PO_Back"), &SwipeTimeOutViewController::doneButtonPressed},
      {240, "phone.png", "phone_down.png", Strings::localized("PO_Ask_Note"), &SwipeTimeOutViewController::makePhoneCall},
  };
  for (const auto& way : ways) {
    auto action = way.action;
    auto button = ButtonExt::buttonWithFrame(Rect{0, 0, 132, 38}, way.normal, way.down, this,
                                             [weak, action](platform::ui::Control&) {
                                               if (auto self = weak.lock()) ((*self).*action)();
                                             });
    button->setCenter(platform::ui::Point{way.x, buttonsY});
    button->setTitle(way.title);
    button->setTitleColor(Color::white());
    button->setTitleFont(Font::boldSystem(16));
    root->addSubview(button);
  }
}

// Returns true when the caller has been answered and doneButtonPressed must not navigate further;
// false leaves the ordinary navigation to it.
bool SwipeTimeOutViewController::answerCaller() {
  auto calling = feature<CallingApp>();
  switch (caller_) {
    case Caller::None:
      return false;
    case Caller::Checkout:
      // Both checkouts' answer (the one served through the router, else the older one).
      calling->redirectCheckout(NVXCheckoutAppScheduller::kOpenOutcomeCompletes);
      // The outcome has already been passed on, so the result is true even without a navigation
      // controller.
      if (auto navigation = navigationController()) navigation->popToRoot(true);
      return true;
    case Caller::OtherApp:
      // Without a pending launch by another app there is nobody to return to, so the page closes
      // like one opened from inside.
      if (!calling->isOtherAppLaunching()) return false;
      calling->returnToCallingApp(false);
      return true;
  }
  return false;
}

void SwipeTimeOutViewController::doneButtonPressed() {
  leave();
  if (answerCaller()) return;
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->stack();
  // The target is held weakly and may have been released or taken off the stack, so it is used
  // only if it is still there; otherwise the search below decides.
  if (auto next = nextPage_.lock()) {
    if (std::find(stack.begin(), stack.end(), next) != stack.end()) {
      navigation->popTo(*next, true);
      return;
    }
  }
  // A page under this one that still tells of a payment (one shown before this page came over
  // it) is shown again rather than taken away unread.
  const auto self = std::find_if(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
  // Walks from just under this page down to and including the root, so the nearest page with
  // records wins. Decrementing before reading skips this page itself, and also keeps the end
  // iterator from being dereferenced if this page is not on the stack.
  for (auto below = self; below != stack.begin();) {
    --below;
    if (*below && PaymentRecordHolder::holdsRecords(**below)) {
      navigation->popTo(**below, true);
      return;
    }
  }
  navigation->popToRoot(true);
}

void SwipeTimeOutViewController::makePhoneCall() {
  // The alert is the fallback for when the tel: URL cannot be opened, so the user can still read
  // the number text.
  if (platform::ui::Application::shared().openURL("tel:" + Strings::localized("ServicePhoneNumber"))) return;
  auto alert = platform::ui::AlertView::create(Strings::localized("ServicePhone") + Strings::localized("BuyPhoneNumberText"),
                                               Strings::localized("NoPhone"), Strings::localized("Know"), {});
  alert->show();
}

}  // namespace nvx
