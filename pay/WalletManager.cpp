/*
 * Runs the wallet queries as a chain of callbacks, each starting the next only on success, and
 * builds the row views from what they left behind. Balances go into the shared User and are read
 * back from it on each call, while flags, red packets and the allowed methods stay in the manager.
 * The views are snapshots: after a delegate call or a changed selection they have to be built
 * again to show the new state. A failed wallet query shows up as a row whose button runs the later
 * part of the chain again.
 */
#include "pay/WalletManager.h"

#include "app/ui/HudExt.h"
#include "core/session/User.h"
#include "core/text/MoneyFormat.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kGrey = Color::rgb255(128, 128, 128);
const Color kBlue = Color::rgb255(0, 0, 255);
const Color kOrange = Color::rgb255(255, 128, 0);

std::shared_ptr<platform::ui::Label> label(Rect frame, std::string text, double size, Color colour) {
  auto l = platform::ui::Label::create(frame, std::move(text));
  l->setFont(Font::system(size));
  l->setTextColor(colour);
  // Clear, because rows lay labels and buttons over one another within one box.
  l->setBackgroundColor(Color::clear());
  return l;
}

// What a failed pay-method query tells the user: the reply's own text, as the wallet queries do (the
// server's refusal, the network's failure), but the query's own words where that text says only
// that nothing could be read: an empty list, data that cannot be read, a refusal without words.
std::string payTypeFailureText(const Reply<std::vector<PaySupportTypeEntity>>& reply) {
  // A reply that is ok comes here only for an empty list, so its text is not looked at.
  if (reply.isOk()) return WalletManager::kPayTypeFailed;
  const std::string& text = reply.text();
  if (text.empty() || text == unreadableDataText() || text == platform::Strings::localized("Error_Unknown")) {
    return WalletManager::kPayTypeFailed;
  }
  return text;
}

// Money shown in the wallet rows (display only: the fen amount is exact in a double).
std::string money(int64_t fen) { return text::formatCNMoney(static_cast<double>(fen) / 100.0); }

}  // namespace

// The constructor is private, so std::make_shared could not call it. The object must be owned by a
// shared_ptr, since the callbacks rely on weak_from_this().
std::shared_ptr<WalletManager> WalletManager::create() { return std::shared_ptr<WalletManager>(new WalletManager()); }

void WalletManager::queryPayInfosWithBusid(const std::string& busid, const std::string& lpmercd) {
  std::weak_ptr<WalletManager> weak = weak_from_this();
  // The callback holds only a weak pointer: a pending query does not keep the manager alive, and a
  // reply that comes after its end is dropped.
  MultiPayOperations::queryPayTypeWithBusid(busid, lpmercd, [weak, lpmercd](Reply<std::vector<PaySupportTypeEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk() || reply.data().empty()) {
      // A failure that should not prompt stays silent, but the delegate is still told below.
      if (reply.isOk() || reply.shouldPrompt()) HudExt::prompt(payTypeFailureText(reply));
      if (auto d = self->delegate()) d->onQueryPayInfosFailed();
      return;
    }
    // Only the first entry counts. It must be stored before the next query, whose reply reads
    // giftPay from it.
    self->supportedPayType_ = reply.data().front();
    // Card only ends the chain here: no wallet query runs, so onQueryWalletInfosCompleted does not
    // follow.
    if (self->isSwipePayOnly()) {
      if (auto d = self->delegate()) d->onOnlySwipePay();
      return;
    }
    self->queryWalletInfos(lpmercd);
  });
}

void WalletManager::queryWalletInfos(const std::string& lpmercd) {
  // Kept before the request goes out, so that refreshNetStatus() can repeat it after a failure.
  giftReqType_ = lpmercd;
  std::weak_ptr<WalletManager> weak = weak_from_this();
  MultiPayOperations::getGifMessageType(lpmercd, [weak](Reply<RedPagerEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      // The chain stops here without asking for the balance; the delegate tells this completion
      // from a good one by isNetErr().
      self->isNetErr_ = true;
      if (auto d = self->delegate()) d->onQueryWalletInfosCompleted();
      return;
    }
    self->redPacketEntity_ = std::move(reply).data();
    self->hasRedPackets_ = self->redPacketEntity_->giftCount() >= 1 && self->supportedPayType_.giftPay;
    self->updateCurrentUserWalletInfos();
  });
}

void WalletManager::updateCurrentUserWalletInfos() {
  // Until a new balance arrives, and after a failure, the balance row shows its caption without a
  // figure.
  isShowInitAmount_ = false;
  std::weak_ptr<WalletManager> weak = weak_from_this();
  MultiPayOperations::getWalletInfoIsNeedMPBHOD([weak](Reply<WalletInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      self->isNetErr_ = true;
    } else {
      User& user = User::currentUser();
      user.setAmount(reply.data().amount);
      user.setTamount(reply.data().tamount);
      self->isShowInitAmount_ = true;
      // Cleared only once the balance has arrived, the chain's last step; red packets alone do not
      // clear it.
      self->isNetErr_ = false;
    }
    if (auto d = self->delegate()) d->onQueryWalletInfosCompleted();
  });
}

// Starts again at the red packets; the pay methods already stored are kept.
void WalletManager::refreshNetStatus() { queryWalletInfos(giftReqType_); }

void WalletManager::walletCharge() {
  if (auto d = delegate()) d->onWalletRecharge();
}

bool WalletManager::isPayPwd() const { return User::currentUser().hasPwd(); }

bool WalletManager::isShowWalletPassword() const {
  const User& user = User::currentUser();
  return user.hasPwd() && user.isAsk();
}

// With a password set, exactly one of this and isShowWalletPassword() is true; without one, both
// are false.
bool WalletManager::isLowLimit() const {
  const User& user = User::currentUser();
  return user.hasPwd() && !user.isAsk();
}

// Ids "a" and "b" give "a|b"; no selection gives an empty string.
std::string WalletManager::giftIds() const {
  std::string joined;
  for (size_t i = 0; i < selectedGiftIdArray_.size(); ++i) {
    if (i) joined += "|";
    joined += selectedGiftIdArray_[i];
  }
  return joined;
}

int64_t WalletManager::usableBalanceFen() const {
  const User& user = User::currentUser();
  return PayMoney::fenFromYuanText(isValidTransferAmount_ ? user.tamount() : user.amount()).value_or(0);
}

// Equality is enough: 3000 fen of balance and 500 of red packets cover 3500, not 3501.
bool WalletManager::isWalletPayOk(int64_t amountFen) const {
  return amountFen <= usableBalanceFen() + selectedRedPacketsAmount_;
}

// The network error comes first and hides the password hints. Returns nullptr when there is
// nothing to say, so callers must check.
std::shared_ptr<platform::ui::View> WalletManager::walletStatusView() {
  if (isNetErr_) {
    auto box = platform::ui::View::create(Rect{45, 0, 280, 40});
    // The run of spaces leaves room for the button laid over the label; text, font size and button
    // frame have to change together.
    box->addSubview(label(Rect{20, 0, 260, 40}, "   网络通讯异常，请         ！", 13, kGrey));
    auto refresh = platform::ui::Button::create(Rect{125, 0, 60, 40});
    refresh->setTitle("刷新");
    refresh->setTitleColor(kBlue);
    std::weak_ptr<WalletManager> weak = weak_from_this();
    refresh->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) self->refreshNetStatus();
    });
    box->addSubview(refresh);
    return box;
  }
  if (!isPayPwd()) return label(Rect{45, 0, 280, 40}, "   为了保障交易安全，请在密码管理中设置支付密码", 13, kGrey);
  if (isLowLimit()) return label(Rect{45, 0, 280, 40}, "   您已开启免输密码支付功能，可在密码管理中关闭", 13, kGrey);
  return nullptr;
}

std::shared_ptr<platform::ui::View> WalletManager::redPacketChooseView() const {
  auto box = platform::ui::View::create(Rect{35, 0, 280, 40});
  if (selectedGiftIdArray_.empty()) {
    // Zero until a red-packet reply has been stored.
    const int count = redPacketEntity_ ? redPacketEntity_->giftCount() : 0;
    box->addSubview(label(Rect{0, 0, 280, 40}, std::to_string(count) + "张可用红包，使用红包支付", 14, kGrey));
  } else {
    box->addSubview(label(Rect{0, 0, 280, 40}, "使用" + std::to_string(selectedGiftIdArray_.size()) + "张红包，抵现金",
                          14, kGrey));
    // A separate label over the same row, so that the amount can have its own colour.
    box->addSubview(label(Rect{140, 0, 100, 40}, money(selectedRedPacketsAmount_), 14, kOrange));
  }
  return box;
}

std::shared_ptr<platform::ui::View> WalletManager::walletPayViewWithPayAmount(int64_t amountFen) {
  auto box = platform::ui::View::create(Rect{30, 0, 280, 60});
  box->addSubview(label(Rect{5, 5, 65, 30}, "余额支付", 16, kGrey));
  // Red packets may exceed the price: 2000 fen with 3000 chosen shows 0, not -1000; 10000 with
  // 3000 shows 7000.
  const int64_t fromBalance = std::max<int64_t>(0, amountFen - selectedRedPacketsAmount_);
  box->addSubview(label(Rect{75, 5, 100, 30}, money(fromBalance), 16, kOrange));
  std::string line = isValidTransferAmount_ ? "钱包可用汇款余额 " : "钱包可用余额 ";
  if (isShowInitAmount_) line += money(usableBalanceFen());
  auto balance = label(Rect{-15, 35, 300, 30}, line, 14, kGrey);
  balance->setTextAlignment(platform::ui::TextAlignment::Center);
  box->addSubview(balance);
  if (usableBalanceFen() < amountFen) {
    auto charge = platform::ui::Button::create(Rect{210, 25, 45, 20});
    charge->setTitle("充值");
    charge->setTitleColor(kBlue);
    std::weak_ptr<WalletManager> weak = weak_from_this();
    charge->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) self->walletCharge();
    });
    box->addSubview(charge);
  }
  return box;
}

}  // namespace nvx
