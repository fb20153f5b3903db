#include "wallet/RechargeViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/DownloadServerConfig.h"
#include "app/ui/HudExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXBaseProtocolViewController.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/TextFieldExt.h"
#include "core/session/User.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/UrlEscaping.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/PaymentOrder.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/NavigationController.h"
#include "wallet/OtherPaymengTypeView.h"
#include "wallet/WalletOperations.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr auto kLeaveDelay = std::chrono::milliseconds(1000);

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

void RechargeViewController::initWithPreviousController(std::weak_ptr<platform::ui::ViewController> previous) {
  previousController_ = std::move(previous);
}

void RechargeViewController::viewDidLoad() {
  NVXTableViewController::viewDidLoad();
  setTitle(kTitle);
  moneyTf_ = TextFieldExt::textFieldWithFrame(Rect{110, 5, 160, 30}, TextFieldType::Amount, "充值金额");
  moneyTf_->setInputAccessoryView(nullptr);
  moneyTf_->setInputView(NVXSafeKeyboardView::numberPadWithInputField(moneyTf_, NVXSafeKeyboardView::kAmountStyle));
  addGroupTableView();
  tableView()->setFrame(Rect{10, 0, 300, view()->bounds().height});

  tipWebView_ = platform::ui::WebView::create(Rect{20, 5, 260, 230});
  tipWebView_->setBackgroundColor(Color::white());
  tipWebView_->setOpaque(false);
  tipWebView_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(me()));
  tipWebView_->loadRequest(platform::ui::WebRequest{DownloadServerConfig::current().pageUrl(kExplanationPath)});

  getmaxAndPayType("QBSMPZ");
  getMaxLimit();
}

void RechargeViewController::getMaxLimit() {
  auto self = me();
  WalletAccountOperations::getParameter("QBCZXE" + User::currentUser().custlev(),
                                        [self](Reply<std::vector<MaxAmount>> reply) {
                                          if (!reply.isOk() || reply.data().empty()) {
                                            if (reply.isOk()) {
                                              HudExt::prompt(Strings::localized("ReturnDataIsNil"));
                                            } else if (reply.shouldPrompt()) {
                                              HudExt::prompt(reply.text());
                                            }
                                            // Without its limit the screen cannot check an amount.
                                            std::weak_ptr<RechargeViewController> weak = self;
                                            platform::dispatchAfter(kLeaveDelay, [weak] {
                                              if (auto s = weak.lock()) s->backButtonPressed();
                                            });
                                            return;
                                          }
                                          self->maxArray_ = splitBars(reply.data().front().dictValue);
                                          if (auto table = self->tableView()) table->reloadData();
                                        });
}

void RechargeViewController::getmaxAndPayType(const std::string& key) {
  auto self = me();
  WalletAccountOperations::getParameter(key, "0002", [self](Reply<std::vector<GetParamterEntity>> reply) {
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
  if (previousClass_ == kLotteryAccountClass) {
    if (auto navigation = navigationController()) navigation->dismissModal(true);
    return;
  }
  NVXTableViewController::backButtonPressed();
}

int64_t RechargeViewController::amountFen() const {
  std::string text = moneyTf_ ? moneyTf_->text() : std::string();
  std::erase(text, ',');
  return PayMoney::fenFromYuanText(text).value_or(0);
}

int64_t RechargeViewController::maxFen() const {
  if (maxArray_.size() < 2) return 0;
  return walletjson::fenOfYuan(maxArray_[1]).value_or(0);
}

void RechargeViewController::nextStep() {
  if (moneyTf_) moneyTf_->resignFirstResponder();
  if (!User::currentUser().status()) {
    auto screen = ScreenRegistry::shared().create("ActivationWalletViewController");
    if (auto activation = std::dynamic_pointer_cast<ActivationWalletScreen>(screen)) activation->setCtrTitle("ChargeView");
    if (screen && navigationController()) navigationController()->push(screen, true);
    return;
  }
  // Compared in whole fen: the maximum reads 0 until the limit has come (or when it has none).
  const int64_t fen = amountFen();
  if (fen > maxFen()) {
    showPrompt(kOverLimit);
    return;
  }
  if (fen <= 0) {
    showPrompt(kEnterAmount);
    return;
  }
  std::weak_ptr<RechargeViewController> weak = me();
  swiperValid([weak](bool ready) {
    auto self = weak.lock();
    if (!self || !ready) return;
    if (!User::currentUser().pan().empty()) {
      self->initSwipeViewController();
      return;
    }
    // A wallet activated since the login has its account number only in the wallet's own reply.
    WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, [self](Reply<WalletInfo> reply) {
      if (!reply.isOk() || reply.data().pan.empty()) {
        if (reply.shouldPrompt() || reply.isOk()) {
          self->showPrompt(reply.isOk() ? Strings::localized("Error_Data") : reply.text());
        }
        return;
      }
      User::currentUser().setPan(reply.data().pan);
      self->initSwipeViewController();
    });
  });
}

void RechargeViewController::initSwipeViewController() {
  const int64_t fen = amountFen();
  const std::string yuan = PayMoney::yuanFromFen(fen);
  auto commit = WalletOperations::rechargeCommit(User::currentUser().pan(), yuan);
  if (!commit) {
    showPrompt(Strings::localized("Error_SeriesLost"));
    return;
  }
  PaymentOrder order(std::move(*commit));
  order.amountFen = fen;
  order.summary = {TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("RechargeAmount"), fen),
                   TransactionInfoLabelSource::sourceWithLeftValue(Strings::localized("PayCardAmount"), fen, true)};
  order.prompt = "";
  order.texts = PaymentTexts::card(std::nullopt, /*debitCard=*/false, "确认充值");
  order.traits.businessType = kBusinessType;
ReceiptRows::walletRecharge(order.traits);
  result_pages::homeOnly(order.traits);
  order.traits.pin = PaymentTraits::PinRule::Required;
  order.display = Json{{"K_TRANSACTION_AMOUNT", moneyTf_->text()}};
  if (!previousClass_.empty()) order.display["POP_CONTROLER"] = previousClass_;
  if (auto previous = previousController_.lock()) order.display["POP_CONTROLER"] = previous->className();
  order.open(*this);
}

bool RechargeViewController::webViewShouldStartLoad(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                    platform::ui::WebNavigationType) {
  const std::string& link = request.url;
  const size_t colon = link.find(':');
  if (colon == std::string::npos || link.compare(0, 3, "nvx") != 0) return true;
  // The client's own links never load; one of type "1" opens its page in the client.
  const size_t at = link.find("params=");
  if (at == std::string::npos) return false;
  auto decoded = text::originalURLString(link.substr(at + 7));
  if (!decoded || decoded->empty()) return false;
  auto json = platform::json::parse(*decoded);
  if (!json || !json->is_object()) return false;
  if (platform::json::textOnly(*json, "type") != "1") return false;
  auto suffix = platform::json::textOnly(*json, "url_suffix");
  if (!suffix || suffix->empty()) return false;
  std::weak_ptr<RechargeViewController> weak = me();
  platform::dispatchMain([weak, address = *suffix] {
    if (auto s = weak.lock()) s->goToDetail(address);
  });
  return false;
}

void RechargeViewController::goToDetail(const std::string& address) {
  auto page = NVXBaseProtocolViewController::create();
  page->setRemoteUrl(address);
  if (const size_t at = address.rfind("title="); at != std::string::npos) page->setTitle(address.substr(at + 6));
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void RechargeViewController::otherPayType(int tag) {
  if (tag < 0 || tag >= static_cast<int>(retArray_.size()) || !retArray_[tag]) return;
  auto page = OtherPaymengTypeView::create();
  page->initWithtitle(retArray_[tag]->name, retArray_[tag]->url);
  if (auto navigation = navigationController()) navigation->push(page, true);
}

int RechargeViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::shared_ptr<platform::ui::TableViewCell> RechargeViewController::cellForRow(platform::ui::TableView&,
                                                                               platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setBackgroundColor(Color::white());
  if (indexPath.section == 0) {
    cell->contentView()->addSubview(LabelExt::lableFrame(Rect{10, 5, 90, 30}, "充值金额"));
    cell->contentView()->addSubview(moneyTf_);
  } else {
    cell->contentView()->addSubview(tipWebView_);
  }
  return cell;
}

std::optional<double> RechargeViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
  return indexPath.section == 0 ? 40.0 : 240.0;
}

std::optional<double> RechargeViewController::heightForFooter(platform::ui::TableView&, int section) {
  return section == 0 ? 40.0 : 100.0;
}

std::shared_ptr<platform::ui::View> RechargeViewController::viewForFooter(platform::ui::TableView&, int section) {
  auto footer = platform::ui::View::create(Rect{0, 0, 300, section == 0 ? 40.0 : 100.0});
  if (section == 0) {
    auto note = LabelExt::lableFrame(Rect{20, 0, 280, 40}, maxArray_.empty() ? std::string() : maxArray_[0]);
    note->setFont(Font::system(14));
    note->setTextColor(Color::gray(0.67));
    note->setNumberOfLines(2);
    footer->addSubview(note);
    return footer;
  }
  auto next = ButtonCreater::bigButtonWithText("下一步");
  next->setCenter(platform::ui::Point{150, 55});
  std::weak_ptr<RechargeViewController> weak = me();
  next->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto s = weak.lock()) s->nextStep();
  });
  footer->addSubview(next);
  return footer;
}

}  // namespace nvx
