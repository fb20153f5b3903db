/*
 * Builds a form that sends a typed reason with the user's login name, and the plain screen shown
 * once that is accepted. The profile form's set-up runs first; this class then adds the reason box
 * and moves the Next button under it. A tap runs the form's checks, which end in refuse() or in
 * handOff(). An accepted reply pushes the result screen, whose button goes back to the root of the
 * navigation stack.
 */
#include "account/WhiteListViewController.h"

#include "account/AccountForm.h"
#include "account/AccountOperations.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"

namespace nvx {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<WhiteListViewController> WhiteListViewController::create() {
  return std::make_shared<WhiteListViewController>();
}

void WhiteListViewController::viewDidLoad() {
  UserInfomationViewController::viewDidLoad();
  tipLabel_->setHidden(true);
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto text = platform::ui::Label::create(Rect{15, 0, 290, 40}, kHeader);
  text->setFont(platform::ui::Font::system(14));
  text->setTextColor(platform::ui::Color::gray(0.6));
  text->setNumberOfLines(0);
  header->addSubview(text);
  tableView()->setTableHeaderView(header);

  reasonView_ = platform::ui::TextView::create(Rect{10, 5, 280, 105});
  reasonView_->setFont(platform::ui::Font::system(16));
  reasonView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(platform::sharedSelf(this)));
  // The text view holds the bar, the bar its item and the item this closure, so a strong capture
  // would close a cycle and keep the text view alive.
  std::weak_ptr<platform::ui::TextView> weakReason = reasonView_;
  auto bar = platform::ui::Toolbar::create(Rect{0, 0, 320, 44});
  bar->setItems({platform::ui::BarButtonItem::withSystemItem(platform::ui::BarButtonSystemItem::FlexibleSpace),
                 platform::ui::BarButtonItem::withTitle(Strings::localized("Done"), [weakReason](platform::ui::BarButtonItem&) {
                   if (auto reason = weakReason.lock()) reason->resignFirstResponder();
                 })});
  reasonView_->setInputAccessoryView(bar);
  placeholder_ = platform::ui::Label::create(Rect{18, 12, 260, 20}, kReasonPlaceholder);
  placeholder_->setFont(platform::ui::Font::system(16));
  placeholder_->setTextColor(platform::ui::Color::gray(0.7));
  footer_ = platform::ui::View::create(Rect{0, 0, 320, 60});
  nextButton()->setTitle(kSubmit);
  nextButton()->setFrame(Rect{9, 10, 302, 44});
  footer_->addSubview(nextButton());
  // Must stay last: formSections() hands out reasonView_, placeholder_ and footer_, which are null
  // until the lines above have run.
  reloadForm();
}

std::vector<FormSection> WhiteListViewController::formSections() {
  // Field row 2, the e-mail, is left out. The reason row's 115 points cover the text view, which
  // ends at 5 + 105 = 110; the footer's 60 cover the button, which ends at 10 + 44 = 54.
  return {{.rows = {photoRow()}},
          {.headerHeight = 10, .rows = {fieldRow(0), fieldRow(1)}},
          {.headerHeight = 10,
           .rows = {{.views = {reasonView_, placeholder_}, .height = 115}},
           .footer = footer_,
           .footerHeight = 60}};
}

void WhiteListViewController::touchUpInsideEndedCustomTableView(CustomTableView& table) {
  UserInfomationViewController::touchUpInsideEndedCustomTableView(table);
  if (reasonView_->isFirstResponder()) reasonView_->resignFirstResponder();
  // Scrolls even when the reason was not being edited, a case in which didEndEditing does not run
  // for it.
  tableView()->setContentOffset({0, 60}, true);
}

void WhiteListViewController::didBeginEditing(platform::ui::TextView&) {
  tableView()->setContentOffset({0, 200}, true);
}

void WhiteListViewController::didEndEditing(platform::ui::TextView&) {
  tableView()->setContentOffset({0, 60}, true);
}

void WhiteListViewController::didChange(platform::ui::TextView& textView) {
  // The placeholder is a separate label over the text view, so it has to be switched by hand: one
  // typed character hides it, deleting the last one shows it again.
  placeholder_->setHidden(!textView.text().empty());
}

void WhiteListViewController::submit() { theNextStep(); }

// Only the empty text is refused: a reason of spaces is sent as typed.
std::vector<FormCheck> WhiteListViewController::formChecks() const {
  // Replaces the profile form's checks instead of adding to them, so the reason alone decides
  // whether handOff() runs.
  return {{.prompt = kReasonMissing, .passes = [this] { return !reasonView_->text().empty(); }}};
}

void WhiteListViewController::refuse(const FormCheck& check) { HudExt::prompt(check.prompt); }

void WhiteListViewController::handOff() {
  auto weak = platform::weakSelf(this);
  // Only the login name and the reason are passed on; the photos, name and number on the form are
  // not. The weak capture lets the screen go away while the request runs, and a late reply is then
  // dropped.
  AccountOperations::securityLevelUpApply(User::currentUser().loginName(), reasonView_->text(), [weak](Reply<Done> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Comes before the general failure branch, so an expiry handled here is not prompted a second
    // time as an ordinary error.
    if (account::loginAgainIfExpired(*self, reply)) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    // "0000" with or without data: the application is in.
    if (auto navigation = self->navigationController()) navigation->push(WhiteResultViewController::create(), true);
  });
}

void WhiteResultViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  navigationItem().setLeftBarButtonItem(nullptr);
  // With no left item and no back button, the bar offers no way back to the form already sent.
  navigationItem().setHidesBackButton(true);
  auto box = platform::ui::View::create(Rect{10, 20, 300, 90});
  box->setBackgroundColor(platform::ui::Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = platform::ui::Color::gray(0.8);
  box->layer().cornerRadius = 6;
  auto text = platform::ui::Label::create(Rect{10, 5, 280, 80}, kMessage);
  text->setFont(platform::ui::Font::system(14));
  text->setNumberOfLines(0);
  box->addSubview(text);
  view()->addSubview(box);
  account::addButton(*view(), ButtonCreater::bigButtonWithText(kDone), Rect{9, 130, 302, 44},
                     platform::sharedSelf(this), &WhiteResultViewController::done);
}

void WhiteResultViewController::done() {
  if (auto navigation = navigationController()) navigation->popToRoot(true);
}

}  // namespace nvx
