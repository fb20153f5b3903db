#include "bills/GameCardRechargeViewController.h"

#include "bills/BillFormParts.h"
#include "bills/BillPayScreen.h"
#include "bills/BillsOperations.h"
#include "core/shell/CallingApp.h"
#include "core/text/StringsTool.h"
#include "pay/PaymentOrder.h"
#include "pay/SwipeViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::Strings;
using platform::ui::Font;
using platform::ui::Rect;
using Row = TransactionInfoLabelSource;

std::string GameCardRechargeViewController::formTitle() const { return Strings::localized("GameCardRecharge"); }

void GameCardRechargeViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  choices_.first = makeChoiceField();
  choices_.second = makeChoiceField();
  phone_ = makePhoneField(Rect{111, 8, 160, 30}, Strings::localized("PleaseEnterMobileNumber"));
  phone_->editOffset = 100;
  nextButton()->setCenter({160, 262});
}

std::vector<FormSection> GameCardRechargeViewController::formSections() {
  auto weak = platform::weakSelf(this);
  auto chooser = [weak](int r) {
    return [weak, r] {
      if (auto form = weak.lock()) form->choose(r);
    };
  };
  const Rect label{20, 8, 90, 30};
  return {{.header = Strings::localized("GameCardMessage1"),
           .headerHeight = 50,
           .rows = {{.label = Strings::localized("CardName"), .labelFrame = label, .field = choices_.first,
                     .onSelect = chooser(0)},
                    {.label = Strings::localized("Denomination"), .labelFrame = label, .field = choices_.second,
                     .onSelect = chooser(1)}}},
          {.header = Strings::localized("ToMobileSMSNumber"),
           .headerHeight = 36,
           .rows = {{.label = Strings::localized("MobileNumber"), .labelFrame = label, .field = phone_,
                     .contactPicker = true}}}};
}

std::vector<FormCheck> GameCardRechargeViewController::formChecks() const {
  return {{.prompt = kChooseType, .passes = [this] { return !choices_.first->isEmpty(); }},
          {.prompt = kChooseDenomination, .passes = [this] { return !choices_.second->isEmpty(); }},
          {.prompt = Strings::localized("Error_EnterMobileNumber"),
           .passes = [this] { return StringsTool::isPhoneNumber(phoneNumber()); }}};
}

bool GameCardRechargeViewController::needsReaderGate() const { return feature<CallingApp>()->isOtherAppLaunching(); }

void GameCardRechargeViewController::sendInquiry(ReplyCallback<Json> done) {
  // Paid on the multi-pay screen, the inquiry carries the wallet marker; paid by card here, not.
  const bool called = feature<CallingApp>()->isOtherAppLaunching();
  auto shape = called ? IdentityShape::billInquiry() : IdentityShape::billInquiryForWallet();
  BillsOperations::queryTrans(BillsOperations::inquiry(std::move(shape), "M50007")
                                  .field("billno", rechargeCardCode())
                                  .field("mobileno", phoneNumber()),
                              std::move(done));
}

void GameCardRechargeViewController::handOff(const Json& data) {
  const TradeInquiryReturnData inquiry = TradeInquiryReturnData::initWithDic(data);
  const bool called = feature<CallingApp>()->isOtherAppLaunching();
  const int64_t price = fenOfYuan(inquiry.price()).value_or(0);
  BillPayScreen pay;
  pay.className = called ? SwipeViewController::kClassName : PaymentOrder::kMultiPayScreen;
  pay.rows = {Row::sourceWithLeftValue(Strings::localized("GameCardName"), rechargeCardName()),
              Row::sourceWithLeftValue(Strings::localized("CardDenomination"), rechargeMoney()),
              Row::sourceWithLeftValue(Strings::localized("PaymentAmount"), price),
              Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), price, true),
              Row::sourceWithLeftValue(Strings::localized("MobileNumber"), StringsTool::handlePhoneNumber(phoneNumber()))};
  pay.prompt = Strings::localized("GameCardMessage2");
  pay.cardTexts("付款银行卡及密码", false);
  pay.businessType = 4;
  pay.transactionData = {{"K_TRANSACTION_TARGET", rechargeCardName()},
                         {"K_TRANSACTION_AMOUNT", rechargeMoney()},
                         {"K_TRANSACTION_INFO", phoneNumber()}};
  pay.commit = BillsOperations::commit(IdentityShape::billCommit(), "M20015")
                   .field("srcsid", inquiry.sid().value_or(""))
                   .field("billno", rechargeCardCode())
                   .field("mobileno", phoneNumber())
                   .field("issms", "1");
  pay.open(*this);
}

void GameCardRechargeViewController::gameCardItemViewController(GameCardItemViewController& picker,
                                                                const std::string& itemName,
                                                                const std::string& itemType) {
  if (picker.listsDenominations()) {
    choices_.chooseSecond(itemName, itemType);
  } else {
    choices_.chooseFirst(itemName, itemType);
  }
}

void GameCardRechargeViewController::choose(int row) {
  auto picker = std::make_shared<GameCardItemViewController>();
  picker->setDelegateData(platform::sharedSelf(this));
  if (row == 0) {
    picker->setGameCardItemTitle(Strings::localized("GameCardName"));
    picker->setDefaultSeletedItem(rechargeCardName());
  } else {
    if (choices_.first->isEmpty()) return showPrompt(kChooseTypeFirst);
    picker->setGameCardItemTitle(Strings::localized("GameCardDenomination"));
    picker->setGameCardType(rechargeCardNameType());
    picker->setDefaultSeletedItem(rechargeMoney());
  }
  if (auto navigation = navigationController()) navigation->push(picker, true);
}

}  // namespace nvx
