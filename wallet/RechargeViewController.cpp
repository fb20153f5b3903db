/*
 * Takes a card recharge from the amount field to the pay screen. viewDidLoad builds the views and
 * sends two parameter requests, whose replies come in either order and fill maxArray_ and
 * retArray_, each reloading the table. On Next the form's checks read the field and maxArray_;
 * sendInquiry then makes sure the session's User holds the account number, and
 * initSwipeViewController takes it from there, not from the inquiry's result, to build and open
 * the order. Apart from that road, links of the explanation page pass through
 * webViewShouldStartLoad and may push a page by goToDetail.
 */
#include "wallet/RechargeViewController.h"

#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/FontExt.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/PaymentOrder.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "wallet/OtherPaymengTypeView.h"
#include "wallet/RechargeLink.h"
#include "wallet/WalletOperations.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// How long getMaxLimit leaves its prompt on screen before it goes back.
constexpr auto kLeaveDelay = std::chrono::milliseconds(1000);

// Keeps empty parts so that positions hold: "note|5000" gives {"note", "5000"}, "a||b" gives three
// parts, and an empty text gives one empty part, so the result has at least one element.
std::vector<std::string> splitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t bar = text.find('|', at);
    parts.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return parts;
    at = bar + 1;
  }
}

}  // namespace

std::shared_ptr<RechargeViewController> RechargeViewController::create() {
  return std::make_shared<RechargeViewController>();
}

// Held weakly, so the opener is not kept alive; its class name is read only when the order is
// built, and only if it still exists then.
void RechargeViewController::initWithPreviousController(std::weak_ptr<platform::ui::ViewController> previous) {
  previousController_ = std::move(previous);
}

void RechargeViewController::viewDidLoad() {
  InquiryForm<WalletInfo>::viewDidLoad();
  // Typed as it stays: the amount is read from the text when Next is tapped.
  money_ = makeTextField(Rect{110, 5, 160, 30}, "充值金额");
  auto& money = *money_->textField();
  money.setFont(FontExt::defaultTextFieldFont());
  money.setInputAccessoryView(nullptr);
  money.setInputView(NVXSafeKeyboardView::numberPadWithInputField(money_->textField(), NVXSafeKeyboardView::kAmountStyle));
  tableView()->setFrame(Rect{10, 0, 300, view()->bounds().height});

  tipWebView_ = platform::ui::WebView::create(Rect{20, 5, 260, 230});
  tipWebView_->setBackgroundColor(Color::white());
  tipWebView_->setOpaque(false);
  // Set before the request goes out, so the delegate is in place when the first load begins.
  // sharedSelf needs this screen to be owned by a shared_ptr, as create() makes it.
  tipWebView_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(platform::sharedSelf(this)));
  tipWebView_->loadRequest(platform::ui::WebRequest{DownloadServerConfig::current().securePageUrl(kExplanationPath)});

  limitFooter_ = platform::ui::View::create(Rect{0, 0, 300, 40});
  limitNote_ = LabelExt::lableFrame(Rect{20, 0, 280, 40}, std::string());
  limitNote_->setFont(Font::system(14));
  limitNote_->setTextColor(Color::gray(0.67));
  limitNote_->setNumberOfLines(2);
  limitFooter_->addSubview(limitNote_);
  nextFooter_ = platform::ui::View::create(Rect{0, 0, 300, 100});
  nextButton()->setCenter(platform::ui::Point{150, 55});
  nextFooter_->addSubview(nextButton());

  getmaxAndPayType("QBSMPZ");
  getMaxLimit();
}

// Uses views that viewDidLoad builds, so it must not run before them. The note is filled here,
// which is why the reload after the limit's reply is enough to show it; until then it is blank.
std::vector<FormSection> RechargeViewController::formSections() {
  limitNote_->setText(maxArray_.empty() ? std::string() : maxArray_[0]);
  return {{.rows = {{.label = "充值金额", .labelFrame = {10, 5, 90, 30}, .field = money_, .height = 40}},
           .footer = limitFooter_,
           .footerHeight = 40},
          {.rows = {{.views = {tipWebView_}, .height = 240}}, .footer = nextFooter_, .footerHeight = 100}};
}

// The key ends in the user's service level: level "1" asks for "QBCZXE1". Any outcome without a
// limit ends in leaving the screen, whether or not a prompt was shown.
void RechargeViewController::getMaxLimit() {
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getParameter("QBCZXE" + User::currentUser().custlev(),
                                        [weak](Reply<std::vector<MaxAmount>> reply) {
                                          auto self = weak.lock();
                                          if (!self) return;
                                          if (!reply.isOk() || reply.data().empty()) {
                                            // A successful but empty reply gets the fixed text; a
                                            // failed one speaks only if it says it should.
                                            if (reply.isOk()) {
                                              HudExt::prompt(Strings::localized("ReturnDataIsNil"));
                                            } else if (reply.shouldPrompt()) {
                                              HudExt::prompt(reply.text());
                                            }
                                            // Without its limit the screen cannot check an amount.
                                            std::weak_ptr<RechargeViewController> weak = self;
                                            // Weak once more: a strong pointer would keep a screen
                                            // the user has already left alive for the second and
                                            // then press back again.
                                            platform::dispatchAfter(kLeaveDelay, [weak] {
                                              if (auto s = weak.lock()) s->backButtonPressed();
                                            });
                                            return;
                                          }
                                          // Only the first entry counts. Part 0 is the note under
                                          // the amount, part 1 the maximum in yuan; a value
                                          // without a bar leaves no part 1, and so no maximum.
                                          self->maxArray_ = splitBars(reply.data().front().dictValue);
                                          if (auto table = self->tableView()) table->reloadData();
                                        });
}

void RechargeViewController::getmaxAndPayType(const std::string& key) {
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getParameter(key, "0002", [weak](Reply<std::vector<GetParamterEntity>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Unlike a missing limit, missing recharge ways leave the screen open: no check reads them, so
    // the recharge can go on.
    if (!reply.isOk() || reply.data().empty()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    self->paramEntity_ = reply.data().front();
    self->retArray_ = self->paramEntity_->retList;
    if (auto table = self->tableView()) table->reloadData();
  });
}

void RechargeViewController::backButtonPressed() {
  // Opened from the lottery's account screen, this one is dismissed as a modal; otherwise the
  // form's own way back is used.
  if (previousClass_ == kLotteryAccountClass) {
    if (auto navigation = navigationController()) navigation->dismissModal(true);
    return;
  }
  InquiryForm<WalletInfo>::backButtonPressed();
}

// Grouping commas are dropped before parsing: "5,000" is read as "5000" and gives 500000.
int64_t RechargeViewController::amountFen() const {
  std::string text = money_ ? money_->textField()->text() : std::string();
  std::erase(text, ',');
  return PayMoney::fenFromYuanText(text).value_or(0);
}

// The 0 returned without a readable maximum makes formChecks refuse every positive amount.
// "note|5000" gives 500000.
int64_t RechargeViewController::maxFen() const {
  if (maxArray_.size() < 2) return 0;
  return walletjson::fenOfYuan(maxArray_[1]).value_or(0);
}

// A screen that is no ActivationWalletScreen is still pushed, only without the title; if the
// registry gives none, nothing opens.
void RechargeViewController::openActivation() const {
  auto screen = ScreenRegistry::shared().create("ActivationWalletViewController");
  if (auto activation = std::dynamic_pointer_cast<ActivationWalletScreen>(screen)) activation->setCtrTitle("ChargeView");
  if (screen && navigationController()) navigationController()->push(screen, true);
}

std::vector<FormCheck> RechargeViewController::formChecks() const {
  // Compared in whole fen: the maximum reads 0 until the limit has come (or when it has none).
  return {{.passes = [] { return User::currentUser().status(); }, .refused = [this] { openActivation(); }},
          {.prompt = kOverLimit, .passes = [this] { return amountFen() <= maxFen(); }},
          {.prompt = kEnterAmount, .passes = [this] { return amountFen() > 0; }}};
}

// Calls done once on each path, and at once, without a request, when the session already has the
// number.
void RechargeViewController::sendInquiry(ReplyCallback<WalletInfo> done) {
  if (!User::currentUser().pan().empty()) return std::move(done)(Reply<WalletInfo>::ok({.pan = User::currentUser().pan()}));
  // A wallet activated since the login has its account number only in the wallet's own reply.
  auto shared = std::make_shared<ReplyCallback<WalletInfo>>(std::move(done));
  // The shared pointer keeps the lambda copyable while still letting it move the callback out.
  WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, [shared](Reply<WalletInfo> reply) {
    // A success without a number is turned into a refusal, so no order is built for an empty
    // account.
    if (reply.isOk() && reply.data().pan.empty()) {
      return std::move(*shared)(Reply<WalletInfo>::refused({}, Strings::localized("Error_Data")));
    }
    // Must come before the callback: initSwipeViewController reads the number from the session.
    if (reply.isOk()) User::currentUser().setPan(reply.data().pan);
    std::move(*shared)(std::move(reply));
  });
}

void RechargeViewController::initSwipeViewController() {
  const int64_t fen = amountFen();
  // The field's value, not its text: the request layer sends the amount as fen either way, and a
  // text with grouping commas would reach it as no amount at all.
  const std::string yuan = PayMoney::yuanFromFen(fen);
  // Filled when no commit comes back; the branch below reads it on that promise without a check of
  // its own.
  std::optional<Reply<Json>> refusal;
  auto commit = WalletOperations::rechargeCommit(User::currentUser().pan(), yuan, refusal);
  if (!commit) {
    // A full disk stops the recharge as every payment is stopped whose record cannot be written.
    if (refusal->wasNotStarted()) {
      platform::ui::AlertView::create("", refusal->text(), "确定")->show();
    } else {
      showPrompt(refusal->text());
    }
    return;
  }
  // The commit moves into the order, so it is not to be used after this line.
  PaymentOrder order(std::move(*commit));
  order.amountFen = fen;
  // Both lines carry the same fen: the card pays exactly what the wallet is to receive.
  order.summary = {TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("RechargeAmount"), fen),
                   TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("PayCardAmount"), fen, true)};
  order.prompt = "";
  order.texts = PaymentTexts::card(std::nullopt, /*debitCard=*/false, "确认充值");
  order.traits.businessType = kBusinessType;
  ReceiptRows::walletRecharge(order.traits);
  result_pages::homeOnly(order.traits);
  order.traits.pin = PaymentTraits::PinRule::Required;
  // The text as typed, for display; the amount that is sent was normalised above.
  order.display = Json{{"K_TRANSACTION_AMOUNT", money_->textField()->text()}};
  // The live opener is written second and so wins over the class name given by initWithClass; with
  // neither, the key stays out.
  if (!previousClass_.empty()) order.display["POP_CONTROLER"] = previousClass_;
  if (auto previous = previousController_.lock()) order.display["POP_CONTROLER"] = previous->className();
  order.open(*this);
}

bool RechargeViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                    platform::ui::WebNavigationType) {
  RechargeLink link = RechargeLink::read(request.url);
  if (!link.detailAddress.empty()) {
    auto weak = platform::weakSelf(this);
    // Queued on the main loop, so the page is not pushed from inside the web view's question. The
    // weak pointer covers a screen closed in between.
    platform::dispatchMain([weak, address = std::move(link.detailAddress)] {
      if (auto s = weak.lock()) s->goToDetail(address);
    });
  }
  // Still valid after the move above, which took only the address.
  return link.load;
}

void RechargeViewController::goToDetail(const std::string& address) {
  auto page = NVXBaseProtocolViewController::create();
  page->setRemoteUrl(address);
  // The title is everything after the last "title=": "a?title=说明" gives "说明". Parameters placed
  // behind it would become part of the title.
  if (const size_t at = address.rfind("title="); at != std::string::npos) page->setTitle(address.substr(at + 6));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void RechargeViewController::otherPayType(int tag) {
  // The tag is an index into retArray_: negative or too large ones, which means all of them before
  // the ways arrive, and null entries open nothing.
  if (tag < 0 || tag >= static_cast<int>(retArray_.size()) || !retArray_[tag]) return;
  auto page = OtherPaymengTypeView::create();
  page->initWithtitle(retArray_[tag]->name, retArray_[tag]->url);
  if (auto navigation = navigationController()) navigation->push(page, true);
}

}  // namespace nvx
