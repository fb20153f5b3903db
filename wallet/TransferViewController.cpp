/*
 * Builds the balance strip and both panes once, then shows one pane at a time by toggling their
 * hidden flags. The value of isTrans_ when the view loads picks the starting pane and the strip's
 * wording, so it has to be set beforehand. Limits and fee rules arrive through asynchronous
 * replies that hold the screen weakly and pass their results to the panes. The panes call back
 * through weak delegates, for instance to swap panes or open the fee page. walletinfo_ is the
 * shared source of the balance and is copied to both panes each time the screen appears.
 */
#include "wallet/TransferViewController.h"

#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "wallet/TransferAmounts.h"
#include "wallet/WalletOperations.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::shared_ptr<TransferViewController> TransferViewController::create() {
  return std::make_shared<TransferViewController>();
}

std::string TransferViewController::stripTitle() const {
  return Strings::localized(isTrans_ ? "钱包可转账金额:" : "钱包可提现金额:");
}

std::string TransferViewController::stripNote() const {
  return Strings::localized(isTrans_ ? "信用卡充值金额不可转账" : "信用卡充值金额不可提现:");
}

// The screen owns the panes and they get only weak references back, so no ownership cycle forms.
// me() needs the object to be held by a shared_ptr already, which create() provides.
void TransferViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const auto bounds = view()->bounds();
  // The top 50 points belong to the strip: a view 480 high leaves a pane of 430 starting at y =
  // 50.
  const Rect paneFrame{0, 50, bounds.width, bounds.height - 50};
  toCardView_ = TransferToCardView::create(paneFrame);
  toWalletView_ = TransferToWalletView::create(paneFrame);
  toCardView_->setWinfo(walletinfo_);
  toWalletView_->setWinfo(walletinfo_);
  toCardView_->setDelegate(std::weak_ptr<TransferToCardViewDelegate>(me()));
  toWalletView_->setDelegate(std::weak_ptr<TransferToWalletViewDelegate>(me()));
  addDoneButtonForNumberPad(*toWalletView_->payeeTF());
  addDoneButtonForDecimalPad(*toCardView_->phoneNumTF());
  view()->addSubview(toCardView_);
  view()->addSubview(toWalletView_);
  buildStrip();
  if (isTrans_) {
    toWallet();
    getWalletAmount();
  } else {
    setTitle(Strings::localized(kCardTitle));
    // Shown before toCard() because that call reveals the pane only once a limit is there; without
    // this the withdrawal pane would stay hidden while the request runs or after it fails.
    toCardView_->setHidden(false);
    toWalletView_->setHidden(true);
    toCard();
  }
}

void TransferViewController::buildStrip() {
  auto strip = platform::ui::View::create(Rect{0, 0, 320, 50});
  strip->setBackgroundColor(Color::rgb255(227, 231, 230));
  auto first = LabelExt::lableFrame(Rect{10, 3, 130, 25}, stripTitle());
  first->setFont(Font::system(16));
  first->setTextColor(Color::gray(0.6));
  strip->addSubview(first);
  // Created empty; viewWillAppear fills in the amount, so a changed walletinfo_ shows without
  // rebuilding the strip.
  monenylb_ = LabelExt::lableFrame(Rect{140, 3, 170, 25}, "");
  monenylb_->setFont(Font::system(14));
  monenylb_->setTextColor(Color::rgb255(255, 0, 0));
  strip->addSubview(monenylb_);
  auto second = LabelExt::lableFrame(Rect{10, 27, 300, 20}, stripNote());
  second->setFont(Font::system(13));
  second->setTextColor(Color::gray(0.6));
  strip->addSubview(second);
  view()->addSubview(strip);
}

void TransferViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  // A wallet account refreshed by a result page shows here.
  monenylb_->setText(walletinfo_ ? walletinfo_->tamount + Strings::localized("元") : std::string());
  toCardView_->setWinfo(walletinfo_);
  toWalletView_->setWinfo(walletinfo_);
}

void TransferViewController::viewDidAppear(bool animated) {
  NVXViewController::viewDidAppear(animated);
  // Runs on every appearance, including a return from a pushed page, but asks for the list only
  // while the withdrawal pane is visible and isCardNoNull() holds.
  if (!toCardView_->isHidden() && toCardView_->isCardNoNull()) toCardView_->getBankListRequest();
}

void TransferViewController::toWallet() {
  toCardView_->setHidden(true);
  toWalletView_->setHidden(false);
}

// With a limit already held the panes swap at once. Otherwise the current pane stays until the
// reply arrives, and a failed load leaves it in place, so a later call tries again.
void TransferViewController::toCard() {
  if (toCardView_->hasMaxArray()) {
    toCardView_->setHidden(false);
    toWalletView_->setHidden(true);
    return;
  }
  loadLimit(true);
}

// Despite its name this requests the wallet-transfer limit; the balance on the strip comes from
// walletinfo_.
void TransferViewController::getWalletAmount() { loadLimit(false); }

void TransferViewController::loadLimit(bool withdrawal) {
  if (withdrawal) {
    // Repeated taps on the way to the withdrawal pane share one request. The transfer limit has no
    // such guard.
    if (loadingCardLimit_) return;
    loadingCardLimit_ = true;
  }
  auto weak = platform::weakSelf(this);
  // The limit depends on the user's level, appended to the prefix: a custlev of "2" asks for
  // "QBTXXE2" or "QBZZXE2".
  const std::string key = std::string(withdrawal ? "QBTXXE" : "QBZZXE") + User::currentUser().custlev();
  WalletAccountOperations::getParameter(key, [weak, withdrawal](Reply<std::vector<MaxAmount>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the outcome is examined, so an error or an empty answer does not block the
    // next attempt.
    if (withdrawal) self->loadingCardLimit_ = false;
    if (!reply.isOk() || reply.data().empty()) {
      // The pane keeps no limit: it refuses every positive amount.
      if (reply.isOk()) {
        self->showPrompt(Strings::localized("ReturnDataIsNil"));
      } else if (reply.shouldPrompt()) {
        self->showPrompt(reply.text());
      }
      return;
    }
    // Only the first row is used; the emptiness test above is what makes front() valid.
    auto fields = transferamounts::splitBars(reply.data().front().dictValue);
    if (withdrawal) {
      self->toCardView_->setMaxArray(std::move(fields));
      self->toCardView_->setHidden(false);
      self->toWalletView_->setHidden(true);
      self->toCardView_->reloadTable();
    } else {
      self->toWalletView_->setMaxArray(std::move(fields));
      self->toWalletView_->reloadTable();
    }
  });
}

void TransferViewController::httpRequest() {
  auto weak = platform::weakSelf(this);
  WalletOperations::queryWithdrawalFeeRules(kFeeRulesType, [weak](Reply<std::vector<CheckRule>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk() || reply.data().empty()) {
      // The rules stay as they were.
      if (reply.isOk()) {
        self->showPrompt(Strings::localized("ReturnDataIsNil"));
      } else if (reply.shouldPrompt()) {
        self->showPrompt(reply.text());
      }
      return;
    }
    // The list is moved out of the reply, which is not read again, and the pane is then given its
    // rules from the member. Both therefore hold the same rules.
    self->rules_ = std::move(reply).data();
    self->toCardView_->setRules(self->rules_);
    self->toCardView_->reloadTable();
  });
}

// The picked number goes to whichever pane is visible; if both or neither were visible it would be
// dropped.
void TransferViewController::getPhoneNumberSuccess(const std::string& phoneNumber) {
  if (toCardView_->isHidden() && !toWalletView_->isHidden()) {
    auto& field = *toWalletView_->payeeTF();
    field.setText(phoneNumber);
    // Reads the text back from the field and replaces it with the form phoneNumberFieldEndEditing
    // gives. The withdrawal pane's field receives the number as picked.
    field.setText(StringsTool::phoneNumberFieldEndEditing(field.text()));
  } else if (!toCardView_->isHidden() && toWalletView_->isHidden()) {
    toCardView_->phoneNumTF()->setText(phoneNumber);
  }
}

void TransferViewController::toCheckRules() {
  auto page = NVXBaseProtocolViewController::create();
  page->setTitle(Strings::localized(kFeeScaleTitle));
  page->setRemoteUrl(DownloadServerConfig::current().securePageUrl(kFeeScalePath));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

}  // namespace nvx
