/*
 * Builds a withdrawal form, fills it from the server, checks the input and sends the withdrawal.
 * With a uid in the session, a fresh login updates the account while the notice is fetched, and
 * the bank list is asked for only after the notice has answered. A bank or card already known from
 * the controller passed in is shown as text; its input widgets then stay null, which later steps
 * rely on. The request handles stub_ and accountStub_ double as the lock on submitting. A
 * withdrawal whose outcome is unknown leads to a second page, which leaves only towards the root.
 */
#include "lottery/core/AccountGetMoneyThreeController.h"

#include <algorithm>

#include "core/text/StringsTool.h"
#include "lottery/core/AccountGetMoneyTwoController.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryLogin.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryTextPage.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

using platform::Strings;
using platform::ui::Rect;

namespace {

// A bound card is shown masked, never whole: the first six and the last four digits of a card of
// usual length, only the last four of a shorter number.
std::string shownBoundCard(const std::string& card) {
  // boundCard lets numbers through from 10 characters, so those of 10 to 12 take the second form
  // and a 16-digit card the first.
  return platform::u16len(card) >= 13 ? StringsTool::bankCardHalfDisplay(card) : StringsTool::hideDetailNum(card);
}

}  // namespace

// A null controller is accepted: boundBank and boundCard are then both false, and the form asks
// for bank and card itself.
AccountGetMoneyThreeController::AccountGetMoneyThreeController(std::shared_ptr<AccountGetMoneyTwoController> agt2c)
    : agt2c_(std::move(agt2c)) {}

// Cancels the two requests whose handles are kept. The notice and bank list requests have no
// handle here; their callbacks find the weak pointer empty and do nothing.
AccountGetMoneyThreeController::~AccountGetMoneyThreeController() {
  if (stub_) stub_->cancel();
  if (accountStub_) accountStub_->cancel();
}

// Four characters are the least that count as a bank: a text of three or fewer is treated as not
// bound, and the picker is offered.
bool AccountGetMoneyThreeController::boundBank() const { return agt2c_ && platform::u16len(agt2c_->bankStr()) > 3; }

// This decides both which widgets viewDidLoad creates and which ones checkedWithdrawal reads. The
// answer must therefore not turn from true to false while the form is open, or checkedWithdrawal
// would reach for a cardField_ that was never created.
bool AccountGetMoneyThreeController::boundCard() const { return agt2c_ && platform::u16len(agt2c_->bankNumStr()) > 9; }

void AccountGetMoneyThreeController::viewDidLoad() {
  addLotteryBackground(*view());
  setTitle(Strings::localized("立即提款"));
  // The buttons belong to the view and the view to this controller, so a strong pointer in their
  // callbacks would form a cycle and keep the controller alive.
  const std::weak_ptr<AccountGetMoneyThreeController> weak = platform::weakSelf(this);
  // Behind every row: a tap on the background closes the keyboard (the amount's number pad has no
  // key of its own for it).
  auto background = platform::ui::Button::create(view()->bounds());
  background->setBackgroundColor(platform::ui::Color::clear());
  background->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->shouKebord();
  });
  // Added before the rows so that they lie above it and receive their own taps first.
  view()->addSubview(background);
  setBackAndSubmitButtons(
      *this, [weak] { if (auto self = weak.lock()) self->cancelOne(); },
      [weak] { if (auto self = weak.lock()) self->submit(); });

  const auto& state = StaticVariable::shared();
  view()->addSubview(clearCaption(Rect{15, 15, 80, 30}, Strings::localized("可提金额")));
  withdrawableLabel_ = clearCaption(Rect{100, 15, 200, 30}, "");
  withdrawableLabel_->setTextColor(platform::ui::Color::gray(0.5));
  view()->addSubview(withdrawableLabel_);
  view()->addSubview(clearCaption(Rect{15, 55, 80, 30}, Strings::localized("提款金额")));
  amountField_ = accountFormField(*view(), 55, "请填写提款金额", platform::weakSelf(this));
  amountField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);

  view()->addSubview(clearCaption(Rect{15, 95, 80, 30}, Strings::localized("开户银行")));
  // With a bound bank bankButton_ stays null, which is why banklist and bankChoice test it before
  // setting a title.
  if (boundBank()) {
    view()->addSubview(clearCaption(Rect{100, 95, 200, 30}, agt2c_->bankStr()));
  } else {
    bankButton_ = platform::ui::Button::create(Rect{100, 95, 200, 30});
    bankButton_->setImage(platform::ui::Image::named("expand.png"));
    bankButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) self->bankPopPicker();
    });
    view()->addSubview(bankButton_);
  }
  view()->addSubview(clearCaption(Rect{15, 135, 80, 30}, Strings::localized("银行卡号")));
  // A bound card leaves both cardField_ and repeatField_ null; they are created together or not at
  // all.
  if (boundCard()) {
    view()->addSubview(clearCaption(Rect{100, 135, 200, 30}, shownBoundCard(agt2c_->bankNumStr())));
  } else {
    cardField_ = accountFormField(*view(), 135, "请填银行卡号", platform::weakSelf(this));
    view()->addSubview(clearCaption(Rect{15, 175, 80, 30}, Strings::localized("重复卡号")));
    repeatField_ = accountFormField(*view(), 175, "请再输一遍", platform::weakSelf(this));
  }

  const std::string hotline = Strings::localized("ServicePhoneNumber");
  // Below the repeat row (175 to 205) where there is one.
  auto change = clearCaption(Rect{15, 210, 290, 20}, Strings::localized("如需变更绑定信息，请致电24小时热线：") + hotline);
  change->setTextColor(platform::ui::Color::gray(0.5));
  view()->addSubview(change);
  view()->addSubview(clearCaption(Rect{15, 232, 80, 20}, Strings::localized("提醒")));
  auto tel = platform::ui::Button::create(Rect{10, 395, 300, 36}, platform::ui::ButtonType::RoundedRect);
  tel->setTitle(Strings::localized("诺维萨客服热线：") + hotline);
  tel->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->telAction();
  });
  view()->addSubview(tel);
  noticeView_ = platform::ui::WebView::create(Rect{10, 254, 300, 136});
  noticeView_->setBackgroundColor(platform::ui::Color::clear());
  noticeView_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  view()->addSubview(noticeView_);

  // The panel is 220 high: 44 for the button strip and 176 for the picker. Its position here is
  // provisional, since slideBankPanel moves it to the view's real bottom edge before showing it.
  pickerPanel_ = platform::ui::View::create(Rect{0, 480, 320, 220});
  picker_ = platform::ui::PickerView::create(Rect{0, 44, 320, 176});
  picker_->setDataSource(platform::weakSelf(this));
  picker_->setDelegate(platform::weakSelf(this));
  pickerPanel_->addSubview(picker_);
  auto cancel = platform::ui::Button::create(Rect{5, 7, 60, 30}, platform::ui::ButtonType::RoundedRect);
  cancel->setTitle(Strings::localized("返回"));
  cancel->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->bankCancel();
  });
  auto choose = platform::ui::Button::create(Rect{255, 7, 60, 30}, platform::ui::ButtonType::RoundedRect);
  choose->setTitle(Strings::localized("确定"));
  choose->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->bankChoice();
  });
  pickerPanel_->addSubview(cancel);
  pickerPanel_->addSubview(clearCaption(Rect{110, 7, 100, 30}, Strings::localized("请选择银行")));
  pickerPanel_->addSubview(choose);
  pickerPanel_->setHidden(true);
  // Added last, so that the panel covers the form's rows when it slides up.
  view()->addSubview(pickerPanel_);

  // With a uid the amount label stays blank until the login has answered. Without one the stored
  // amount is shown at once, and neither the notice nor the bank list is requested.
  if (state.uid()) {
    refreshAccount();
    send();
  } else {
    showWithdrawable();
  }
}

void AccountGetMoneyThreeController::showWithdrawable() {
  // A session without an amount shows the literal text ￥null, while checkedWithdrawal counts the
  // same missing amount as 0.
  withdrawableLabel_->setText("￥" + StaticVariable::shared().keTiMoney().value_or("null"));
}

void AccountGetMoneyThreeController::refreshAccount() {
  accountLoading_ = LoadingView::loadingViewInView(*view(), "加载中...");
  const auto& session = StaticVariable::shared();
  const std::weak_ptr<AccountGetMoneyThreeController> weak = platform::weakSelf(this);
  // The handle stays set until accountArrived clears it, and submit does nothing in the meantime.
  accountStub_ = LotteryOperations::login(session.finalUserName().value_or(""), session.finalPassWord().value_or(""),
                                          session.finalTokenid(), [weak](Reply<LotteryLoginReply> reply) {
                                            if (auto self = weak.lock()) self->accountArrived(std::move(reply));
                                          });
}

void AccountGetMoneyThreeController::accountArrived(Reply<LotteryLoginReply> reply) {
  // A cancelled reply leaves everything as it is, including the handle and the loading view.
  if (reply.wasCancelled()) return;
  // Cleared on failure as well as success, so a failed refresh does not block the form; the amount
  // stored earlier is then shown and used.
  accountStub_.reset();
  if (accountLoading_) {
    accountLoading_->removeView();
    accountLoading_.reset();
  }
  if (!reply.isOk()) {
    showLotteryAlert(reply.text());
  } else if (!reply.data().accepted()) {
    showLotteryAlert(LotteryOperations::kLoginRefusedText);
  } else {
    const LotteryLoginReply& login = reply.data();
    auto& session = StaticVariable::shared();
    // The login uid only fills a gap, while the account uid replaces whatever is there. With A
    // stored, a reply carrying only login uid B keeps A; one that also carries account uid C ends
    // with C.
    if (!session.uid()) session.setUid(login.loginUid);
    if (login.accountUid) session.setUid(login.accountUid);
    storeLotteryLogin(login);
  }
  // Comes after storeLotteryLogin because the label is read from the session, not from the reply.
  showWithdrawable();
}

void AccountGetMoneyThreeController::send() {
  const std::weak_ptr<AccountGetMoneyThreeController> weak = platform::weakSelf(this);
  // The bank list waits for this answer. A notice that fails for a reason other than an expired
  // login still lets banklist run, since the form can be used without the notice.
  LotteryAccountOperations::notice(LotteryAccountOperations::kWithdrawalFormNotice, [weak](Reply<LotteryNotice> reply) {
    auto self = weak.lock();
    if (!self) return;
    LotteryTextPage::showOrTell(reply, *self->noticeView_);
    // An expired login, taken over or told, is not told again by the bank list, which would only
    // find it expired again.
    if (reply.isExpired()) return;
    self->banklist();
  });
}

bool AccountGetMoneyThreeController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                            platform::ui::WebNavigationType type) {
  // Only a tapped link leaves the page, handed to the system with the web view told not to follow
  // it. Other loads, such as the notice's own, go ahead in place.
  if (type != platform::ui::WebNavigationType::LinkClicked) return true;
  platform::ui::Application::shared().openURL(request.url);
  return false;
}

void AccountGetMoneyThreeController::banklist() {
  const std::weak_ptr<AccountGetMoneyThreeController> weak = platform::weakSelf(this);
  LotteryAccountOperations::bankList([weak](Reply<std::vector<LotteryBank>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // An expired login has been told by the login handling: nothing more here.
    if (reply.isExpired()) return;
    if (!reply.isOk()) {
      // A refusal without a text of the server's own carries net's stand-in text; the bank list
      // names it as a server error instead.
      const bool serverSaidNothing =
          reply.text().empty() || (reply.isRefused() && reply.text() == Strings::localized("Error_Unknown"));
      AlertManager::alertMessage(serverSaidNothing ? Strings::localized("服务器请求错误") : reply.text());
      // banks_ and bankStr_ keep their earlier values; if no bank was set before,
      // checkedWithdrawal stops at its missing bank code.
      if (self->bankButton_) self->bankButton_->setTitle(Strings::localized("请选择银行"));
      return;
    }
    if (reply.data().empty()) return;
    self->banks_ = reply.data();
    // The first bank becomes the choice at once, so the form can be submitted without opening the
    // picker. The code is what is kept; the name appears only on the button.
    self->bankStr_ = self->banks_.front().code;
    // banks_ must be filled before this, since titleForRow reads the row titles from it.
    self->picker_->reloadAllComponents();
    if (self->bankButton_) self->bankButton_->setTitle(self->banks_.front().name);
  });
}

void AccountGetMoneyThreeController::bankPopPicker() {
  // The keyboard is closed first because it would share the bottom of the screen with the panel.
  shouKebord();
  slideBankPanel(true);
}

void AccountGetMoneyThreeController::bankCancel() { slideBankPanel(false); }

// Going up, the panel is placed just below the visible area, then shown and moved: in a view 416
// high it travels from 416 to 196. Going down, it is hidden only when the animation has ended,
// otherwise the slide would not be seen.
void AccountGetMoneyThreeController::slideBankPanel(bool up) {
  const double bottom = view()->frame().height;
  if (up) {
    pickerPanel_->setFrame(Rect{0, bottom, 320, 220});
    pickerPanel_->setHidden(false);
  }
  const std::weak_ptr<platform::ui::View> panel = pickerPanel_;
  platform::ui::animate(
      0.3, [panel, bottom, up] {
        if (auto p = panel.lock()) p->setFrame(Rect{0, up ? bottom - 220 : bottom, 320, 220});
      },
      [panel, up](bool) {
        if (auto p = panel.lock(); p && !up) p->setHidden(true);
      });
}

void AccountGetMoneyThreeController::webViewDidStartLoad(platform::ui::WebView&) {
  // An earlier loading view is taken down first; overwriting its pointer would leave it on screen
  // with nothing able to remove it.
  removeNoticeLoading();
  noticeLoading_ = LoadingView::loadingViewInView(*view(), "加载中...");
}

void AccountGetMoneyThreeController::removeNoticeLoading() {
  if (noticeLoading_) noticeLoading_->removeView();
  noticeLoading_.reset();
}

void AccountGetMoneyThreeController::bankChoice() {
  // With an empty list or a row outside it the earlier choice stands. The panel closes in either
  // case.
  if (pickerRow_ >= 0 && pickerRow_ < static_cast<int>(banks_.size())) {
    bankStr_ = banks_[pickerRow_].code;
    if (bankButton_) bankButton_->setTitle(banks_[pickerRow_].name);
  }
  bankCancel();
}

std::optional<std::string> AccountGetMoneyThreeController::titleForRow(platform::ui::PickerView&, int row, int) {
  if (row < 0 || row >= static_cast<int>(banks_.size())) return std::nullopt;
  return banks_[row].name;
}

// Checks run in the order of the form and stop at the first failure, so one alert is shown per
// attempt. The comma in the returns shows the alert and then yields nullopt, which tells submit to
// send nothing.
std::optional<LotteryWithdrawal> AccountGetMoneyThreeController::checkedWithdrawal() {
  const auto& state = StaticVariable::shared();
  const std::string amountText = amountField_->text();
  if (amountText.empty()) return showLotteryAlert("请填写提款金额"), std::nullopt;
  const auto amount = wholeYuanOf(amountText);
  // A dot is refused even where the text would parse, so 100.00 has to be typed as 100. The
  // account's own amount below is not held to this.
  if (!amount || amountText.find('.') != std::string::npos) return showLotteryAlert("请填写提款金额"), std::nullopt;
  if (*amount == 0) return showLotteryAlert("提款金额应该大于0元"), std::nullopt;
  // A missing or unreadable account amount counts as 0 yuan.
  const int64_t withdrawable = wholeYuanOf(state.keTiMoney().value_or("")).value_or(0);
  if (!leavesFeeReserve(*amount, withdrawable)) return showLotteryAlert("可提金额不足,需预留手续费"), std::nullopt;
  // The card is asked for every amount: a large withdrawal is no reason to skip it.
  LotteryWithdrawal w;
  if (boundCard()) {
    w.card = agt2c_->bankNumStr();
  } else {
    if (cardField_->text().empty()) return showLotteryAlert("请填写银行卡号"), std::nullopt;
    if (repeatField_->text().empty()) return showLotteryAlert("请再输入一遍卡号"), std::nullopt;
    // Compared as plain text, so a space in one of the two entries already makes them differ.
    if (cardField_->text() != repeatField_->text()) return showLotteryAlert("两次输入的卡号不一致"), std::nullopt;
    w.card = cardField_->text();
  }
  if (boundBank()) {
    w.bankName = agt2c_->bankStr();
    // A bound bank is known by name only, so its code is looked up by exact name. If the list has
    // not arrived or lacks that name, the code stays empty and the check below refuses the form.
    auto bank = std::find_if(banks_.begin(), banks_.end(), [&](const LotteryBank& b) { return b.name == w.bankName; });
    if (bank != banks_.end()) w.bankCode = bank->code;
  } else if (!bankStr_.empty()) {
    w.bankCode = bankStr_;
    // The reverse lookup: here the code is known and the name is added if found. A missing name
    // does not stop the withdrawal, a missing code does.
    auto bank = std::find_if(banks_.begin(), banks_.end(), [&](const LotteryBank& b) { return b.code == bankStr_; });
    if (bank != banks_.end()) w.bankName = bank->name;
  }
  if (w.bankCode.empty()) return showLotteryAlert("请选择银行"), std::nullopt;
  w.uid = state.uid().value_or(std::string());
  w.trueName = state.trueName().value_or(std::string());
  w.amountYuan = *amount;
  return w;
}

void AccountGetMoneyThreeController::submit() {
  // A withdrawal is judged against the account's amount now: not before it has come.
  if (stub_ || accountStub_) return;
  // Recorded before the input is checked, so attempts that fail the checks count as well.
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_9"));
  shouKebord();
  auto withdrawal = checkedWithdrawal();
  if (!withdrawal) return;
  loadingView_ = LoadingView::loadingViewInView(*view(), "信息审核中...");
  // Back is disabled while the request runs; requestFinishedNew enables it again for every reply
  // that was not cancelled.
  setBackEnabled(false);
  const std::weak_ptr<AccountGetMoneyThreeController> weak = platform::weakSelf(this);
  // A set stub_ makes a second tap on submit return at once, so one form has at most one
  // withdrawal under way.
  stub_ = LotteryOperations::withdraw(*withdrawal, [weak](Reply<LotteryWithdrawalResult> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  });
}

void AccountGetMoneyThreeController::requestFinishedNew(Reply<LotteryWithdrawalResult> reply) {
  if (reply.wasCancelled()) return;
  if (loadingView_) {
    loadingView_->removeView();
    loadingView_.reset();
  }
  // Enabled before the outcome is examined, so the user can leave the form even when it stays
  // locked.
  setBackEnabled(true);
  if (reply.kind() == ReplyKind::OutcomeUnknown) {
    // The server may have booked it: only the pending page, and the form stays locked (stub_
    // kept) so the same withdrawal is not sent again from here.
    if (auto nav = navigationController()) nav->push(std::make_shared<WithdrawalPendingController>(), true);
    return;
  }
  // Must stay below the branch for the unknown outcome, which relies on the handle being kept.
  // Other outcomes free the form for another attempt.
  stub_.reset();
  if (!reply.isOk()) {
    showLotteryAlert(reply.isRefused() ? LotteryOperations::kRefusedText : LotteryOperations::kTimeoutText);
    return;
  }
  const int result = reply.data().result;
  // Result 1 marks the session and tags the alert so that closing it leads to the root. Other
  // results get tag 0, and the form stays open with its input.
  if (result == 1) StaticVariable::shared().setShuaxin(true);
  showLotteryAlert(withdrawalResultText(result), result == 1 ? kWithdrawnAlertTag : 0, platform::weakSelf(this));
}

void AccountGetMoneyThreeController::setBackEnabled(bool on) {
  auto item = navigationItem().leftBarButtonItem();
  if (!item) return;
  item->setEnabled(on);
  // The lottery's back button is the item's own view, which the item's state does not reach.
  if (auto button = std::dynamic_pointer_cast<platform::ui::Control>(item->customView())) button->setEnabled(on);
}

void AccountGetMoneyThreeController::telAction() { showLotteryHotlineSheet(platform::weakSelf(this)); }

// Receives the choice from the sheet telAction opens; index 0 places the call and other indexes do
// nothing.
void AccountGetMoneyThreeController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) {
  if (index == 0) callLotteryHotline();
}

void AccountGetMoneyThreeController::cancelOne() {
  if (auto nav = navigationController()) nav->pop(true);
}

void AccountGetMoneyThreeController::shouKebord() {
  // The card fields are null when a card is bound, hence the test on each pointer.
  for (const auto& f : {amountField_, cardField_, repeatField_}) {
    if (f) f->resignFirstResponder();
  }
}

std::optional<bool> AccountGetMoneyThreeController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void AccountGetMoneyThreeController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  // Alerts for unsuccessful results also report here, with tag 0, and must not close the form.
  if (alert.tag() != kWithdrawnAlertTag) return;
  if (auto nav = navigationController()) nav->popToRoot(true);
}

void WithdrawalPendingController::viewDidLoad() {
  addLotteryBackground(*view());
  setTitle(Strings::localized("提款结果未知"));
  auto text = clearCaption(Rect{15, 30, 290, 90}, Strings::localized("提款请求已发出，结果暂未返回，请勿重复提交。请稍后在提款记录中查看处理结果。"));
  text->setNumberOfLines(0);
  view()->addSubview(text);
  const std::weak_ptr<WithdrawalPendingController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    // Goes to the root rather than one page back, because the form underneath is still locked by
    // its kept stub_ and could not submit again.
    if (auto nav = self ? self->navigationController() : nullptr) nav->popToRoot(true);
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
}

}  // namespace nvx::lottery
