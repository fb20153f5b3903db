/*
 * Fetches the debit cards signed for one credit card, then the limit on how many may be signed,
 * and builds the small views that show the result. A query moves through two chained requests and
 * ends by telling the delegate, which can then ask for a view. The replies leave their result in
 * shared fields, and the views are drawn from those fields as they stand at the call. Taps on the
 * views lead back to a new query, to the delegate or to the caller's executor.
 */
#include "repay/NoCardManager.h"

#include "app/ui/AsynImageView.h"
#include "app/ui/HudExt.h"
#include "core/text/TextExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "repay/RepayOperations.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

constexpr platform::ui::Color kStatusGrey{0.5, 0.5, 0.5, 1};
constexpr platform::ui::Color kRefreshBlue{0, 0.48, 1, 1};

}  // namespace

// Shared ownership is required: without it weak_from_this gives an empty pointer, and replies and
// taps would be dropped.
std::shared_ptr<NoCardManager> NoCardManager::create() { return std::make_shared<NoCardManager>(); }

// Starts from an empty list because replies append to it; without the clear, a repeated query
// would list the same cards twice.
void NoCardManager::queryBindCardInfosWithCCAccount(const std::string& ccAccount) {
  hasCard_ = false;
  ccAcount_ = ccAccount;
  bindCards_.clear();
  queryBindCardInfosWithRownum("0");
}

// Tells the delegate once per answered query: at once when the inquiry fails, otherwise only after
// the limit's reply, so that cards and limit are both settled by then.
void NoCardManager::queryBindCardInfosWithRownum(const std::string& rownum) {
  // The manager lives with the pay screen that shows its card: once that has gone, nothing is shown.
  std::weak_ptr<NoCardManager> weak = weak_from_this();
  RepayOperations::inquiryQueryTrans(
      CCRepaySignQueueParams::paramsWithInPan(ccAcount_, rownum), true, [weak](Reply<InquiryEntity> reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply.isOk()) {
          if (reply.shouldPrompt()) HudExt::prompt(reply.text());
          self->isNetErr_ = true;
          return self->onQueryBindCardInfosCompleted();
        }
        self->isNetErr_ = false;
        for (auto& item : reply.data().info) self->bindCards_.push_back(std::move(item));
        self->custname_ = reply.data().custname;
        self->hasCard_ = !self->bindCards_.empty();
        // The first card of the whole list becomes the current one, replacing any earlier choice.
        // With three cards held and two more arriving, it is still the first of the three.
        self->dcInfo_ = self->hasCard_ ? std::optional<InquiryItemEntity>(self->bindCards_.front()) : std::nullopt;
        RepayOperations::getParameterMaxnumWithKey(RepayOperations::kDebitCardLimitKey, [weak](Reply<MaxNum> limit) {
          auto self = weak.lock();
          if (!self) return;
          if (limit.isOk()) {
            self->maxBindNum_ = limit.data().maxnum();
          } else {
            // The cards already stored stay, but the error flag makes statusView offer a refresh
            // instead of treating the query as complete.
            if (limit.shouldPrompt()) HudExt::prompt(limit.text());
            self->isNetErr_ = true;
          }
          self->onQueryBindCardInfosCompleted();
        });
      });
}

// Returns null when the last query succeeded and a card is present, the case bindCardChooseView
// draws.
std::shared_ptr<platform::ui::View> NoCardManager::statusView() {
  std::weak_ptr<NoCardManager> weak = weak_from_this();
  // Tested before hasCard_: after a failed inquiry the list is empty merely because nothing was
  // learnt, and offering to add a card would mislead.
  if (isNetErr_) {
    auto line = platform::ui::View::create(Rect{45, 0, 280, 40});
    auto text = platform::ui::Label::create(Rect{20, 0, 260, 40}, Strings::localized(kNetError));
    text->setFont(platform::ui::Font::system(13));
    text->setTextColor(kStatusGrey);
    text->setBackgroundColor(std::nullopt);
    line->addSubview(text);
    auto refresh = platform::ui::Button::create(Rect{125, 0, 60, 40});
    refresh->setTitle(Strings::localized(kRefresh));
    refresh->setTitleColor(kRefreshBlue);
    refresh->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto me = weak.lock()) me->refreshNetStatus();
    });
    line->addSubview(refresh);
    return line;
  }
  if (!hasCard_) {
    auto add = platform::ui::Button::create(Rect{20, 10, 280, 40});
    add->setTitle(Strings::localized(kAddCard));
    add->setTitleColor(kStatusGrey);
    add->setTitleFont(platform::ui::Font::system(16));
    add->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto me = weak.lock()) me->openBindDebitCard();
    });
    return add;
  }
  return nullptr;
}

// The button's handler holds its own reference to the executor, so it stays alive as long as the
// handler; a null one makes the tap do nothing.
std::shared_ptr<platform::ui::View> NoCardManager::bindCardChooseView(const std::shared_ptr<CMExecutor>& change) {
  auto view = platform::ui::View::create(Rect{35, 0, 280, 40});
  // Without a current card an empty entity is drawn, with no logo requested.
  const InquiryItemEntity card = dcInfo_.value_or(InquiryItemEntity());
  auto logo = AsynImageView::create(Rect{10, 5, 50, 50});
  if (!card.oicon.empty()) logo->setImageUrl(card.oicon);
  view->addSubview(logo);
  auto name = platform::ui::Label::create(Rect{50, 10, 100, 20}, card.obankname);
  name->setBackgroundColor(std::nullopt);
  view->addSubview(name);
  view->addSubview(platform::ui::Label::create(Rect{230, 10, 40, 20}, {}));
  auto number = platform::ui::Label::create(Rect{50, 30, 200, 20}, text::cardNum64format(card.ocardNo).value_or(""));
  number->setFont(platform::ui::Font::system(16));
  number->setTextColor(kStatusGrey);
  number->setBackgroundColor(std::nullopt);
  view->addSubview(number);
  auto button = platform::ui::Button::create(Rect{200, 20, 50, 20});
  button->setBackgroundImage(platform::ui::Image::named("change_btn.png"));
  button->setTitle(Strings::localized(kChange));
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [change](platform::ui::Control&) {
    if (change) change->perform();
  });
  view->addSubview(button);
  return view;
}

void NoCardManager::refreshNetStatus() { queryBindCardInfosWithCCAccount(ccAcount_); }

void NoCardManager::openBindDebitCard() {
  if (auto delegate = delegate_.lock()) delegate->onOpenBindDebitCard();
}

void NoCardManager::onQueryBindCardInfosCompleted() {
  if (auto delegate = delegate_.lock()) delegate->onQueryBindCardInfosCompleted();
}

}  // namespace nvx
