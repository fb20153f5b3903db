/*
 * Shows one receipt as a fixed column of labelled rows, filled from two sources. Most values come
 * from the trade record given to create, which viewDidLoad reads once, so the record must be in
 * place before the view loads. Three labels start empty and get their text from the account query
 * that viewDidLoad sends last. If that query fails, they stay empty and the rest of the page
 * remains readable.
 */
#include "collect/RecoderDetailViewController.h"

#include "core/text/StringsTool.h"
#include "core/text/TextNumber.h"
#include "pay/PayMoney.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> detailLabel(Rect frame, const std::string& text) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(14));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<RecoderDetailViewController> RecoderDetailViewController::create(TradeHisEntity trade) {
  auto screen = create();
  screen->hisEntity_ = std::move(trade);
  return screen;
}

// The limit has fifteen digits, so a larger number such as "1e300" also gives an empty text. The
// original text, not the parsed number, goes on to the formatting, which may still decline it.
std::string RecoderDetailViewController::tradeTime(const std::string& milliseconds, bool withSeconds) {
  // Only a number makes a time: anything else would show as 1970. The server may write it as a
  // float ("1.37E12", "1370000000000.0"): the moment it states.
  if (!text::millisecondsOf(milliseconds, 999'999'999'999'999)) return {};
  return StringsTool::dateTransformation(milliseconds, withSeconds).value_or("");
}

// Adding whole fen avoids the rounding of fractions. If either part can't be read the result is
// empty, so an amount without its fee is never shown as the total.
std::string RecoderDetailViewController::swipedAmount(const TradeHisEntity& trade) {
  auto amount = walletjson::fenOfYuan(trade.dealAmount);
  auto fee = walletjson::fenOfYuan(trade.handlingCharge);
  if (!amount || !fee) return {};
  return PayMoney::yuanFromFen(*amount + *fee);
}

void RecoderDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  // Eleven rows of 30 take up 330, which fits the box on screens at least 444 high.
  const double height = platform::Device::screen().bounds.height - 114;
  auto box = platform::ui::View::create(Rect{10, 10, 300, height});
  box->setBackgroundColor(platform::ui::Color::white());
  box->layer().cornerRadius = 6;
  box->layer().borderWidth = 1;
  box->layer().borderColor = platform::ui::Color{0.79, 0.8, 0.8, 1};
  view()->addSubview(box);
  // These three labels are placed by hand at 30 times their row's index: 0, 5 and 10 give 0, 150
  // and 300. Inserting or moving a row means changing these positions and the indexes in the loop
  // together.
  stateLb_ = detailLabel(Rect{110, 0, 200, 30}, "");
  receipCardLb_ = detailLabel(Rect{110, 150, 200, 30}, "");
  markLb_ = detailLabel(Rect{110, 300, 200, 30}, "");
  const std::string yuan = " " + Strings::localized("元");
  const std::pair<const char*, std::string> rows[] = {
      {"交易状态:", {}},
      {"交易流水号:", hisEntity_.sysSeq},
      {"交易时间:", tradeTime(hisEntity_.dealStartDateTime, false)},
      {"收款人姓名:", hisEntity_.collectionAccountOwnerName},
      {"收款银行:", hisEntity_.collectionBankName},
      {"收款银行卡:", {}},
      {"付款银行卡:", hisEntity_.paymentAccount},
      {"收款金额", hisEntity_.dealAmount + yuan},
      {"手续费:", hisEntity_.handlingCharge + yuan},
      {"刷卡金额:", swipedAmount(hisEntity_) + yuan},
      {"收款描述:", {}},
  };
  double y = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto label = detailLabel(Rect{15, y, 90, 30}, Strings::localized(rows[i].first));
    label->setTextAlignment(platform::ui::TextAlignment::Right);
    box->addSubview(label);
    if (i == 0) {
      box->addSubview(stateLb_);
    } else if (i == 5) {
      box->addSubview(receipCardLb_);
    } else if (i == 10) {
      box->addSubview(markLb_);
    } else {
      box->addSubview(detailLabel(Rect{110, y, 200, 30}, rows[i].second));
    }
    y += 30;
  }
  // Sent after the labels exist, because the answer writes straight into them.
  getAccountInfo();
}

void RecoderDetailViewController::getAccountInfo() {
  // The answer may come after the user has left; the weak reference lets the screen go and the
  // answer is then dropped.
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getAccountInfo(hisEntity_.collectionMobile, [weak](Reply<AccountInfo> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    self->receipCardLb_->setText(reply.data().cardNo);
    self->stateLb_->setText(reply.data().transMsg);
    self->markLb_->setText(reply.data().remark);
  });
}

}  // namespace nvx
