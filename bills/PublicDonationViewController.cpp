/*
 * Builds a form of two dependent choices and an amount, then turns it into an inquiry and a
 * payment order. A tap on a choice row goes through choose, which pushes a picker with this screen
 * as its delegate; the answer comes back in donationItemViewController and is kept in choices_.
 * The codes in choices_ go into the requests, the names into the summary and the display values.
 * The inquiry's reply supplies the sid and the price for the order, while the project and amount
 * are read from the form again.
 */
#include "bills/PublicDonationViewController.h"

#include "bills/BillFormParts.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "platform/foundation/Text16.h"
#include "bills/BillsOperations.h"
#include "core/text/StringsTool.h"
#include "pay/PaymentOrder.h"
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

std::string PublicDonationViewController::formTitle() const { return Strings::localized("PublicDonation"); }

void PublicDonationViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  choices_.first = makeChoiceField();
  choices_.second = makeChoiceField();
  money_ = makeAmountField(Rect{115, 8, 195, 30}, Strings::localized("EnterDonationAmount"), FormField::AmountKeys::DecimalPad);
  money_->editOffset = 100;
  nextButton()->setCenter({160, 262});
}

std::vector<FormSection> PublicDonationViewController::formSections() {
  // The row handlers hold the screen weakly, so rows kept by the form do not keep the form itself
  // alive.
  auto weak = platform::weakSelf(this);
  auto row = [&](const char* key, std::shared_ptr<FormField> field, std::function<void()> onSelect = {}) {
    return FormRow{.label = Strings::localized(key),
                   .labelFrame = Rect{5, 8, 100, 30},
                   .labelAlignment = platform::ui::TextAlignment::Right,
                   .field = std::move(field),
                   .onSelect = std::move(onSelect)};
  };
  // Binds a row number into a handler: 0 opens the agencies and 1 the projects, the same numbers
  // choose tests. The amount row gets no handler and so opens nothing.
  auto chooser = [weak](int r) {
    return [weak, r] {
      if (auto form = weak.lock()) form->choose(r);
    };
  };
  return {{.header = Strings::localized("DonationMessage1"),
           .headerHeight = 50,
           .rows = {row("DonorAgencies", choices_.first, chooser(0)), row("DonorProject", choices_.second, chooser(1))}},
          {.header = Strings::localized("DonationAmount"), .headerHeight = 36, .rows = {row("DonationAmount", money_)}}};
}

std::vector<FormCheck> PublicDonationViewController::formChecks() const {
  // Each test reads its field when it is run, so a list built earlier still judges what the form
  // holds now.
  return {{.prompt = Strings::localized("Error_DonationAgencies"), .passes = [this] { return !choices_.first->isEmpty(); }},
          {.prompt = Strings::localized("Error_DonationProject"), .passes = [this] { return !choices_.second->isEmpty(); }},
          {.prompt = Strings::localized("Error_AmountNotNull"), .passes = [this] { return isPositiveYuan(donationMoneys()); }}};
}

void PublicDonationViewController::sendInquiry(ReplyCallback<InquiredBill> done) {
  BillsOperations::queryTrans(BillsOperations::inquiry(IdentityShape::billInquiryForWallet(), "M50008")
                                  .field("billno", donationProjectId())
                                  .field("amount", donationMoneys()),
                              std::move(done));
}

PaymentOrder PublicDonationViewController::paymentOrder(const InquiredBill& bill) {
  // The sid from the inquiry's reply ties this commit to that inquiry.
  PaymentOrder order(BillsOperations::commit(IdentityShape::billCommit(), "M20016")
                         .field("srcsid", bill.sid)
                         .field("billno", donationProjectId())
                         .field("amount", donationMoneys()));
  // The form holds yuan as text and the order needs fen: "12.50" becomes 1250. Text that cannot be
  // converted gives 0.
  order.amountFen = PayMoney::fenFromYuanText(donationMoneys()).value_or(0);
  order.payScreen = PaymentOrder::kMultiPayScreen;
  // The name is cut by UTF-16 units, so a project name of 20 Chinese characters shows its first
  // 14. The donation shown is the typed amount, while the card amount is the price the inquiry
  // returned, and the two may differ.
  order.summary = {
      Row::sourceWithLeftValue(Strings::localized("DonationAgencies"), donationOrganization()),
      Row::sourceWithLeftValue(Strings::localized("DonationProject"), platform::u16substr(donationProject(), 0, kSummaryChars)),
      Row::sourceWithLeftValue(Strings::localized("DonationAmount"), order.amountFen),
      Row::sourceWithLeftValue(Strings::localized("PayCardAmount"), bill.priceFen, true)};
  order.texts = PaymentTexts::card("付款银行卡及密码", false, "确定付款", Strings::localized("PublicDonation"));
  order.traits.businessType = 5;
  ReceiptRows::donation(order.traits);
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  // These values carry the project's full name and the amount as typed in yuan, unlike the
  // shortened name and the fen of the summary.
  order.display = {{"K_TRANSACTION_TARGET", donationOrganization()},
                   {"K_TRANSACTION_AMOUNT", donationMoneys()},
                   {"K_TRANSACTION_INFO", donationProject()}};
  return order;
}

void PublicDonationViewController::donationItemViewController(DonationItemViewController& picker,
                                                              const std::string& itemName, const std::string& itemId) {
  // One delegate method serves both rows, so the picker itself has to say which list it showed.
  if (picker.listsProjects()) {
    choices_.chooseSecond(itemName, itemId);
  } else {
    choices_.chooseFirst(itemName, itemId);
  }
}

void PublicDonationViewController::choose(int row) {
  auto picker = std::make_shared<DonationItemViewController>();
  picker->setDelegateData(platform::sharedSelf(this));
  if (row == 0) {
    picker->setDonationItemTitle(Strings::localized("DonorAgencies"));
    picker->setDefaultSeletedItem(choices_.first->textField()->text());
  } else {
    // Projects are listed for an agency, so without one the method prompts and returns before
    // anything is pushed.
    if (choices_.first->isEmpty()) return showPrompt(Strings::localized("Error_DonationAgenciesNotNul"));
    picker->setDonationItemTitle(Strings::localized("DonorProject"));
    // Passes the agency's code, not its name, to choose whose projects are listed.
    picker->setDonationOganizationId(donationOrganizationId());
    picker->setDefaultSeletedItem(choices_.second->textField()->text());
  }
  if (auto navigation = navigationController()) navigation->push(picker, true);
}

}  // namespace nvx
