/*
 * Collects a card type, a denomination and a mobile number, then turns them into an inquiry and a
 * payment order. The two choice rows open a GameCardItemViewController through choose, and its
 * answer comes back through gameCardItemViewController into choices_. sendInquiry asks for the
 * bill, and paymentOrder joins that bill with the form's fields to make the commit request and the
 * texts shown around the payment. Whether another app is being served changes the reader gate, the
 * inquiry's identity and the payment screen.
 */
#include "bills/GameCardRechargeViewController.h"

#include "bills/BillFormParts.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Text16.h"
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
  // formSections hands these fields to the rows, and the accessors such as rechargeCardName()
  // dereference them, so they must be created before either is used.
  choices_.first = makeChoiceField();
  choices_.second = makeChoiceField();
  phone_ = makePhoneField(Rect{111, 8, 160, 30}, Strings::localized("PleaseEnterMobileNumber"));
  phone_->editOffset = 100;
  nextButton()->setCenter({160, 262});
}

std::vector<FormSection> GameCardRechargeViewController::formSections() {
  // The row handlers hold the form weakly, so a tap that arrives after the form is gone does
  // nothing.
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
  // The conditions read the fields when they are run, not when the list is built. They capture
  // this, so the list must not outlive the form.
  return {{.prompt = kChooseType, .passes = [this] { return !choices_.first->isEmpty(); }},
          {.prompt = kChooseDenomination, .passes = [this] { return !choices_.second->isEmpty(); }},
          {.prompt = Strings::localized("Error_EnterMobileNumber"),
           .passes = [this] { return StringsTool::isPhoneNumber(phoneNumber()); }}};
}

bool GameCardRechargeViewController::needsReaderGate() const { return feature<CallingApp>()->isOtherAppLaunching(); }

void GameCardRechargeViewController::sendInquiry(ReplyCallback<InquiredBill> done) {
  // Paid on the multi-pay screen, the inquiry carries the wallet marker; paid by card here, not.
  const bool called = feature<CallingApp>()->isOtherAppLaunching();
  auto shape = called ? IdentityShape::billInquiry() : IdentityShape::billInquiryForWallet();
  BillsOperations::queryTrans(BillsOperations::inquiry(std::move(shape), "M50007")
                                  .field("billno", rechargeCardCode())
                                  .field("mobileno", phoneNumber()),
                              std::move(done));
}

PaymentOrder GameCardRechargeViewController::paymentOrder(const InquiredBill& bill) {
  // The same question is asked in needsReaderGate and sendInquiry. The three answers belong
  // together: the swipe screen goes with the gate and with the inquiry that has no wallet marker.
  const bool called = feature<CallingApp>()->isOtherAppLaunching();
  // The card code and number are read from the form again here, not from the bill, so they must
  // still be the values the inquiry was sent with.
  PaymentOrder order(BillsOperations::commit(IdentityShape::billCommit(), "M20015")
                         .field("srcsid", bill.sid)
                         .field("billno", rechargeCardCode())
                         .field("mobileno", phoneNumber())
                         .field("issms", "1"));
  // The charge is the price the inquiry returned, in fen, not the denomination chosen, which is a
  // text in yuan. A price of 5000 here means 50 yuan, and the summary below shows the denomination
  // and the price in separate rows.
  order.amountFen = bill.priceFen;
  order.payScreen = called ? PaymentOrder::kSwipeScreen : PaymentOrder::kMultiPayScreen;
  // The last row shows the number as handlePhoneNumber returns it, while the commit above carries
  // the field's own value.
  order.summary = {Row::sourceWithLeftValue(Strings::localized("GameCardName"), rechargeCardName()),
                   Row::sourceWithLeftValue(Strings::localized("CardDenomination"), rechargeMoney()),
                   Row::sourceWithLeftValue(Strings::localized("PaymentAmount"), bill.priceFen),
                   Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), bill.priceFen, true),
                   Row::sourceWithLeftValue(Strings::localized("MobileNumber"), StringsTool::handlePhoneNumber(phoneNumber()))};
  order.prompt = Strings::localized("GameCardMessage2");
  order.texts = PaymentTexts::card("付款银行卡及密码", false);
  order.traits.businessType = 4;
  ReceiptRows::gameCard(order.traits);
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  order.traits.wallet = PaymentTraits::WalletOffer{.redPacketCode = "0501", .ownAppOnly = true};
  result_pages::continueInBusiness(order.traits, "继续购买");
  // Here the mobile number is the field's own value, unlike in the summary.
  order.display = {{"K_TRANSACTION_TARGET", rechargeCardName()},
                   {"K_TRANSACTION_AMOUNT", rechargeMoney()},
                   {"K_TRANSACTION_INFO", phoneNumber()}};
  return order;
}

void GameCardRechargeViewController::gameCardItemViewController(GameCardItemViewController& picker,
                                                                const std::string& itemName,
                                                                const std::string& itemType) {
  // The picker's mode tells which row is being answered, because choose sets a card type only on
  // the denomination picker.
  if (picker.listsDenominations()) {
    choices_.chooseSecond(itemName, itemType);
  } else {
    choices_.chooseFirst(itemName, itemType);
  }
}

void GameCardRechargeViewController::choose(int row) {
  auto picker = std::make_shared<GameCardItemViewController>();
  // The picker keeps its delegate as a weak pointer, so it does not keep this form alive.
  picker->setDelegateData(platform::sharedSelf(this));
  if (row == 0) {
    picker->setGameCardItemTitle(Strings::localized("GameCardName"));
    picker->setDefaultSeletedItem(rechargeCardName());
  } else {
    // Denominations are fetched by card type, so without one the prompt is shown and no picker
    // opens.
    if (choices_.first->isEmpty()) return showPrompt(kChooseTypeFirst);
    picker->setGameCardItemTitle(Strings::localized("GameCardDenomination"));
    // This switches the picker to denominations. It has to happen before the push, since the
    // picker chooses its request when its view loads.
    picker->setGameCardType(rechargeCardNameType());
    picker->setDefaultSeletedItem(rechargeMoney());
  }
  if (auto navigation = navigationController()) navigation->push(picker, true);
}

}  // namespace nvx
