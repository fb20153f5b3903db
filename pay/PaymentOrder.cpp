/*
 * Opens the pay screen for an order, and makes the ready-made texts and result-page buttons that
 * orders carry. Opening from a form finds its navigation stack and passes on to the overload that
 * creates the screen by class name, gives it the order and pushes it. Either step that fails logs
 * a warning, returns null and leaves the stack as it was. The button actions look up their
 * destination when tapped, not when they are built.
 */
#include "pay/PaymentOrder.h"

#include "core/shell/ScreenRegistry.h"
#include "pay/SwipeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace {
constexpr const char* kTag = "pay";
}

// The title and button fall back to the localized defaults only when absent; a given string is
// used as it is. tips stays unset, which leaves the pay screen its own text.
PaymentTexts PaymentTexts::card(std::optional<std::string> header, bool debitCard,
                                std::optional<std::string> doneButton, std::optional<std::string> navTitle) {
  using platform::Strings;
  PaymentTexts texts;
  texts.navTitle = navTitle ? std::move(navTitle) : Strings::localized("TransationDetail");
  texts.swipeHeader = std::move(header);
  texts.cardPlaceholder = Strings::localized(debitCard ? "DebitCardPlace" : "BankCardPlace");
  texts.passwordPlaceholder = Strings::localized(debitCard ? "DebitCardPasswordPlace" : "BankCardPasswordPlace");
  texts.doneButtonTitle = doneButton ? std::move(doneButton) : Strings::localized("OkPayment");
  return texts;
}

PaymentTexts PaymentTexts::wallet(std::string navTitle, std::string doneButton) {
  using platform::Strings;
  // Filled by position, so the order here must match the members of PaymentTexts: title, header,
  // card, password, tips, button.
  return {std::move(navTitle), "", Strings::localized("SwipeCardPlaceholder"),
          Strings::localized("SwipePasswordPlaceholder"), "", std::move(doneButton)};
}

PaymentTraits::ResultButton PaymentTraits::ResultButton::popBack(std::string title, size_t screens, int style) {
  return {std::move(title), [screens](platform::ui::ViewController& page) {
            auto navigation = page.navigationController();
            if (!navigation) return;
            const auto stack = navigation->stack();
            // The target is counted from the top of the stack. With 4 screens, going back 2 lands
            // on index 1; with 2 screens it goes to the root. This check also keeps the unsigned
            // subtraction below from wrapping.
            if (stack.size() <= screens) {
              navigation->popToRoot(true);
              return;
            }
            navigation->popTo(*stack[stack.size() - 1 - screens], true);
          },
          style};
}

PaymentTraits::ResultButton PaymentTraits::ResultButton::popTo(std::string title, std::string screenClass, int style) {
  return {std::move(title), [screenClass = std::move(screenClass)](platform::ui::ViewController& page) {
            auto navigation = page.navigationController();
            if (!navigation) return;
            const auto stack = navigation->stack();
            // Searches from the bottom of the stack up, so when several screens share the class
            // the one nearest the root wins.
            for (const auto& screen : stack) {
              if (screen && screen->className() == screenClass) {
                navigation->popTo(*screen, true);
                return;
              }
            }
            navigation->popToRoot(true);
          },
          style};
}

std::optional<std::string> PaymentOrder::commitField(std::string_view name) const {
  // Builds the request on each call just to look the name up among its post values.
  return commit.build()->postValue(name);
}

std::shared_ptr<platform::ui::ViewController> PaymentOrder::open(platform::ui::ViewController& from) const {
  auto navigation = from.navigationController();
  if (!navigation) {
    platform::log::warning(kTag, "the form has left its screen stack; no pay screen opened");
    return nullptr;
  }
  return open(*navigation);
}

std::shared_ptr<platform::ui::ViewController> PaymentOrder::open(platform::ui::NavigationController& navigation) const {
  // Every pay screen is reached by class name; the card pay screen is this module's own, so it is
  // there even where nothing registered it.
  std::shared_ptr<platform::ui::ViewController> screen = ScreenRegistry::shared().create(payScreen);
  // Only the card pay screen has this fallback; another name that the registry cannot create ends
  // in the warning below.
  if (!screen && payScreen == kSwipeScreen) screen = SwipeViewController::create();
  // One test covers two cases: the cast gives null for a screen that was not created and for one
  // that does not take orders.
  auto* target = dynamic_cast<PaymentOrderScreen*>(screen.get());
  if (!target) {
    platform::log::warning(kTag, "pay screen " + payScreen + " is not available; nothing opened");
    return nullptr;
  }
  // Handed over before the push, so the screen already holds its order when it is shown. It
  // receives a copy, and the caller's order may go away afterwards.
  target->setPaymentOrder(*this);
  navigation.push(screen, true);
  return screen;
}

}  // namespace nvx
