/*
 * Shows a points collection for confirmation and carries out its commit. viewDidLoad() turns the
 * inquiry's reply and the form's values into text once, so values set later do not reach the
 * labels. A press on the button runs next(), the reader gate and then commit(), whose reply opens
 * the result page, opens the time-out page, prompts here or passes in silence. Two flags steer
 * this: commitRunning_ spans the time from sending to the reply, and outcomeOpen_ closes the
 * screen to further commits for good.
 */
#include "bills/TradeDetailViewController.h"

#include <cstring>

#include "app/ui/ButtonCreater.h"
#include "bills/SwipeVariantOperations.h"
#include "bills/TradeResultViewController.h"
#include "core/text/MoneyFormat.h"
#include "net/PaymentJournal.h"
#include "pay/PayMoney.h"
#include "pay/ResultRows.h"
#include "pay/SwipeTimeOutViewController.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kCurrencySuffix = " 元";

}  // namespace

std::string TradeDetailViewController::formatPoints(int64_t hundredths) {
  // The money text's grouping and decimals, without the currency: these are points.
  std::string text = ResultRows::moneyText(hundredths);
  // The length is in bytes: in UTF-8 the suffix takes four, one for the space and three for the
  // character.
  if (text.ends_with(kCurrencySuffix)) text.resize(text.size() - std::strlen(kCurrencySuffix));
  return text;
}

std::string TradeDetailViewController::formatPoints(std::optional<int64_t> hundredths) {
  return hundredths ? formatPoints(*hundredths) : text::kUnreadableAmount;
}

std::optional<int64_t> TradeDetailViewController::replyPoints(const Json& retData, std::string_view key) {
  if (!retData.is_object()) return std::nullopt;
  auto it = retData.find(key);
  if (it == retData.end() || it->is_null()) return 0;
  if (it->is_string()) {
    std::string text = it->get<std::string>();
    // "1,234" becomes "1234", hundredths that the screen shows as 12.34.
    std::erase(text, ',');
    return text::shownFenOfText(text, 1);
  }
  return text::shownFen(*it, 1);
}

void TradeDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  // The quantity goes through hundredths, "5.00" to 500 and back to "5.00", so that it has the
  // same shape as the reply's points below it.
  const std::vector<std::pair<std::string, std::string>> rows{
      {"归集账号：", account_},
      {"账户姓名：", accountName_},
      {"付款会员卡：", ResultRows::text(retData_, "pan")},
      {"归集数量：", formatPoints(PayMoney::fenFromYuanText(chargeMoney_).value_or(0))},
      {"服务积分：", formatPoints(replyPoints(retData_, "fee"))},
      {"刷卡积分：", formatPoints(replyPoints(retData_, "price"))},
  };
  double y = 20;
  valueLabels_.clear();
  for (const auto& [caption, value] : rows) {
    auto left = platform::ui::Label::create(Rect{0, y, 120, 30}, caption);
    left->setFont(Font::system(16));
    left->setTextAlignment(platform::ui::TextAlignment::Right);
    left->setBackgroundColor(platform::ui::Color::clear());
    root->addSubview(left);
    auto right = platform::ui::Label::create(Rect{120, y, 200, 30}, value);
    right->setFont(Font::system(16));
    right->setBackgroundColor(platform::ui::Color::clear());
    root->addSubview(right);
    valueLabels_.push_back(right);
    y += 35;
  }
  sureButton_ = ButtonCreater::bigButtonWithText("确定");
  auto frame = sureButton_->frame();
  // Six rows of 35 from 20 leave y at 230, so the button sits at 250 and moves down with an added
  // row.
  sureButton_->setFrame(Rect{frame.x, y + 20, frame.width, frame.height});
  auto weak = platform::weakSelf(this);
  sureButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](auto&) {
    if (auto s = weak.lock()) s->next();
  });
  root->addSubview(sureButton_);
}

void TradeDetailViewController::next() {
  // One commit at a time; after a lost answer the points may have moved: never again from here.
  if (commitRunning_ || outcomeOpen_) return;
  auto weak = platform::weakSelf(this);
  swiperValid([weak](bool ready) {
    auto self = weak.lock();
    if (self && ready) self->commit();
  });
}

void TradeDetailViewController::commit() {
  // Checked again because two presses can both pass next() while the gate has not answered; the
  // first to arrive sets the flag and the second stops here.
  if (commitRunning_ || outcomeOpen_) return;
  commitRunning_ = true;
  auto weak = platform::weakSelf(this);
  const auto sid = ResultRows::text(retData_, "sid");
  // An empty serial number becomes none, so neither the commit nor the time-out page is handed an
  // empty string as a number.
  const auto queryNumber = sid.empty() ? std::nullopt : std::optional<std::string>(sid);
  // The commit's record is on offer while its reply is judged: the page that tells of it takes it
  // and lets it go when the user leaves it; untaken, it stays for the next start when the points
  // may have moved.
  SwipeVariantOperations::commitPoints(postDatas_, queryNumber, [weak, queryNumber](Reply<platform::Json> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared whatever the outcome, so after a refusal the button can send again; after a lost
    // answer outcomeOpen_ alone bars it.
    self->commitRunning_ = false;
    auto navigation = self->navigationController();
    if (reply.isOk()) {
      auto result = TradeResultViewController::create();
      result->setRetData(reply.data());
      result->setAccount(self->account_);
      result->holdRecord(PaymentJournal::takeJudged());
      if (navigation) navigation->push(result, true);
    } else if (reply.isOutcomeUnknown()) {
      self->outcomeOpen_ = true;
      self->sureButton_->setEnabled(false);
      auto page = SwipeTimeOutViewController::create(queryNumber, std::nullopt);
      page->holdRecord(PaymentJournal::takeJudged());
      if (navigation) navigation->push(page, true);
    } else if (!reply.shouldPrompt()) {
      return;
    } else if (reply.wasNotStarted()) {
      self->showPrompt(reply.text());
    } else if (reply.isNotSent()) {
      self->showPrompt(platform::Strings::localized("NetWord_Failed"));
    } else {
      self->showPrompt(reply.text().empty() ? platform::Strings::localized("Error_Unknown") : reply.text());
    }
  });
}

}  // namespace nvx
