/*
 * Puts the bills and the mailing choice of one fine order on two tabs under a single pay button.
 * The tabs report back through delegate calls, which enable the button, change the totals or open
 * the address editor. When the user pays, formChecks() states what must hold, sendInquiry() saves
 * the order or reuses the saved one and inquires its amount, and paymentOrder() turns the answer
 * into the pay screen's contents. saved_, savedMail_ and saveMayExist_ carry the result of a save
 * from one tap to the next. The fees must be set before the view loads, since viewDidLoad()
 * already shows a total.
 */
#include "traffic/TVBillCreateViewController.h"

#include <tuple>

#include "app/ui/ButtonCreater.h"
#include "app/ui/NVXTipsView.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "core/shell/AppServices.h"
#include "platform/device/Device.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "traffic/NVXRullDisplayViewController.h"
#include "traffic/TVAddEmailViewController.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficReceipts.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using traffic::localized;

namespace {

// Two missing addresses are the same choice (nothing mailed); one missing and one present are not.
// Two present ones are compared field by field, so an address whose zip code changed under the
// same id counts as another choice and leads to a new order.
bool sameMail(const std::optional<MailAddress>& a, const std::optional<MailAddress>& b) {
  if (!a || !b) return !a && !b;
  auto fields = [](const MailAddress& m) {
    return std::tie(m.id, m.receiver, m.mobile, m.cityCode, m.cityName, m.mailAddress, m.zipCode, m.billTitle);
  };
  return fields(*a) == fields(*b);
}

}  // namespace

std::shared_ptr<TVBillCreateViewController> TVBillCreateViewController::initWithBillToDeal(
    std::vector<Violation> bills, std::string carNumber) {
  auto screen = std::make_shared<TVBillCreateViewController>();
  screen->billArray_ = std::move(bills);
  screen->carNumber_ = std::move(carNumber);
  screen->needRefreshEmail_ = true;
  return screen;
}

std::string TVBillCreateViewController::formTitle() const { return localized("TV_Bill_Detail"); }

void TVBillCreateViewController::viewDidLoad() {
  PaymentForm::viewDidLoad();
  tableView()->setHidden(true);
  auto self = platform::sharedSelf(this);
  // This screen owns the views and buttons below, so their handlers hold it weakly; a strong
  // capture would let its own children keep it alive.
  auto weak = platform::weakSelf(this);

  billInfoView_ = TVBillInfoView::initWithCarNumber(carNumber_, billArray_);
  billInfoView_->setDelegate(std::weak_ptr<TVBillInfoViewDelegate>(self));
  billInfoView_->setOnRules([weak] {
    if (auto screen = weak.lock()) screen->openRules();
  });
  // The box is made unticked, so one click here starts it ticked. The delegate is already set and
  // gets the call, but payButton_ is still null and didCheckButtonClicked() returns at once.
  billInfoView_->checkButtonClick();
  view()->addSubview(billInfoView_);

  emailInfoView_ = TVEmailInfoView::initWithCarNumber(carNumber_, platform::Device::screen().bounds.height);
  emailInfoView_->setHidden(true);
  emailInfoView_->setDelegate(std::weak_ptr<TVEmailInfoViewDelegate>(self));
  view()->addSubview(emailInfoView_);

  segment_ = TVSegmentControl::initwithTarget(
      [weak] {
        if (auto screen = weak.lock()) screen->leftSelected();
      },
      [weak] {
        if (auto screen = weak.lock()) screen->rightSelected();
      },
      localized("TV_Bill_Info"), localized("TV_Email_Info"));
  view()->addSubview(segment_);
  showTotals(false);

  payButton_ = ButtonCreater::barButtonWithText(localized("TV_Pay_Bills"));
  payButton_->setExclusiveTouch(true);
  payButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto screen = weak.lock()) screen->theNextStep();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(payButton_));

  // The tips go on the window, not on this screen's view, so they would outlast the screen;
  // viewWillDisappear() finds them by kTipsTag and removes them.
  if (auto window = AppServices::current().window()) {
    auto tips = NVXTipsView::initWithText(kTips);
    tips->setTag(kTipsTag);
    tips->show(*window);
  }
}

void TVBillCreateViewController::viewWillAppear(bool animated) {
  PaymentForm::viewWillAppear(animated);
  if (needRefreshEmail_) {
    // Lowered before the request goes out, so one raised flag leads to one fetch. Coming back from
    // the rules leaves it down and fetches nothing.
    needRefreshEmail_ = false;
    getEmailList();
  }
}

void TVBillCreateViewController::viewWillDisappear(bool animated) {
  PaymentForm::viewWillDisappear(animated);
  if (auto window = AppServices::current().window()) {
    if (auto tips = window->viewWithTag(kTipsTag)) tips->removeFromSuperview();
  }
}

void TVBillCreateViewController::leftSelected() {
  billInfoView_->setHidden(false);
  emailInfoView_->setHidden(true);
}

void TVBillCreateViewController::rightSelected() {
  billInfoView_->setHidden(true);
  emailInfoView_->setHidden(false);
}

void TVBillCreateViewController::showTotals(bool mailed) {
  // The total is the order's amount as it is sent, never rounded: the label and the order agree.
  const std::string total = trafficmodel::yuanText(fees_.orderFen(mailed));
  const std::string postage = mailed ? trafficmodel::yuanText(fees_.postageFen) : "0";
  billInfoView_->setTotalNumber(total, postage);
  emailInfoView_->setTotalNumber(total, postage);
}

void TVBillCreateViewController::openRules() {
  auto rules = NVXRullDisplayViewController::fineOrderRules(localized("TV_NUVEXA_RULE"));
  rules->setTitle(localized("TV_NUVEXA_RULE_Sim"));
  if (auto navigation = navigationController()) navigation->push(rules, true);
}

// --- the tabs ----------------------------------------------------------------------------------------

void TVBillCreateViewController::didCheckButtonClicked(TVBillInfoView&, bool checked) {
  if (!payButton_) return;
  payButton_->setEnabled(checked);
  payButton_->setTitleColor(checked ? Color::white() : Color::gray(0.5));
}

void TVBillCreateViewController::didAddButtonSelect(TVEmailInfoView&) {
  auto editor = std::make_shared<TVAddEmailViewController>();
  if (emailArray_.empty()) editor->setIsDefault("1");
  openEditor(editor);
}

void TVBillCreateViewController::didEditButtonSelect(TVEmailInfoView&, const MailAddress& address) {
  openEditor(TVAddEmailViewController::initForEdit(address));
}

void TVBillCreateViewController::openEditor(const std::shared_ptr<TVAddEmailViewController>& editor) {
  // The editor just raises the flag; the fetch waits for viewWillAppear(), so several changes made
  // in the editor cost one request.
  editor->setRefreshDelegate([weak = platform::weakSelf(this)] {
    if (auto screen = weak.lock()) screen->setNeedRefreshEmail(true);
  });
  if (auto navigation = navigationController()) navigation->push(editor, true);
}

void TVBillCreateViewController::didPostButtonSelect(TVEmailInfoView&, bool checked) { showTotals(checked); }

void TVBillCreateViewController::getEmailList() {
  auto weak = platform::weakSelf(this);
  TrafficOperations::getNotifyEmail([weak](Reply<std::vector<MailAddress>> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) screen->showPrompt(traffic::listFailureText(reply));
      return;
    }
    screen->emailArray_ = reply.data();
    screen->emailInfoView_->reloadContentViewArray(screen->emailArray_);
  });
}

// --- the payment ---------------------------------------------------------------------------------------

std::vector<FormCheck> TVBillCreateViewController::formChecks() const {
  // The lambdas read the state when they run, not when the list is built, and hold a bare this, so
  // they must not outlive the screen. The first check fails for good after a save of unknown
  // outcome, as nothing lowers saveMayExist_ again. The last asks for an address when the mail box
  // is ticked.
  return {{.prompt = kOrderMayExist, .passes = [this] { return !saveMayExist_; }},
          {.prompt = localized("TV_Read_Rules_Wrong"), .passes = [this] { return billInfoView_->readChecked(); }},
          {.prompt = localized("TV_Email_Select_Wrong"),
           .passes = [this] { return !emailInfoView_->readChecked() || emailInfoView_->getSelectedEmail(); }}};
}

TrafficOperations::FineOrder TVBillCreateViewController::fineOrder() const {
  TrafficOperations::FineOrder order{
      .cityID = cityInfo_.cityID,
      .car = {.plate = carNumber_,
              .carType = violationType_,
              .engineNo = enginNo_.value_or(""),
              .voitureNo = violationNo_.value_or("")},
      .chosen = billArray_,
      .fees = fees_};
  if (emailInfoView_->readChecked()) order.mailTo = emailInfoView_->getSelectedEmail();
  return order;
}

void TVBillCreateViewController::sendInquiry(ReplyCallback<NewFineBill> done) {
  const TrafficOperations::FineOrder order = fineOrder();
  // Say an order was saved without mailing and its inquiry failed: both mail choices are empty, so
  // the next tap inquires that order again. With the box then ticked and an address selected the
  // choices differ, and a new order is saved. saved_ is tested too, because savedMail_ is also
  // empty before the first save.
  if (saved_ && sameMail(savedMail_, order.mailTo)) return inquireBill(*saved_, std::move(done));
  if (order.mailTo) emailInfoView_->updateEmail(*order.mailTo);
  // The reply holds the screen strongly, so the result of the save is recorded even if the user
  // has left meanwhile.
  auto self = platform::sharedSelf(this);
  // The callback is run as an rvalue, for a single use. Behind a shared pointer the lambda can be
  // copied without copying it, and each path below runs it once.
  auto pending = std::make_shared<ReplyCallback<NewFineBill>>(std::move(done));
  TrafficOperations::violationsOrderSave(order, [self, pending, mail = order.mailTo](Reply<SavedFineBill> reply) {
    // Tested ahead of the plain failure, which would leave the way open for another save. Raising
    // the flag makes the first form check fail from here on.
    if (reply.isOutcomeUnknown()) {
      self->saveMayExist_ = true;
      return std::move(*pending)(Reply<NewFineBill>::outcomeUnknown(kOrderMayExist));
    }
    if (!reply.isOk()) return std::move(*pending)(reply.failureAs<NewFineBill>());
    // The order and its mail choice are stored as a pair. The choice is the one that was sent,
    // captured before the request, not what the tab shows now.
    self->saved_ = reply.data();
    self->savedMail_ = mail;
    self->inquireBill(reply.data(), std::move(*pending));
  });
}

void TVBillCreateViewController::inquireBill(SavedFineBill saved, ReplyCallback<NewFineBill> done) {
  auto pending = std::make_shared<ReplyCallback<NewFineBill>>(std::move(done));
  TrafficOperations::queryNewBill(fineOrder(), saved, [pending, saved](Reply<FineQuote> answer) {
    // An inquiry that brought no answer is told in the fines' words for a failed exchange; the
    // order stays saved, so the next tap inquires it again.
    const Reply<FineQuote> reply = traffic::noAnswerAsNetWordFailed(std::move(answer));
    if (!reply.isOk()) return std::move(*pending)(reply.failureAs<NewFineBill>());
    std::move(*pending)(Reply<NewFineBill>::ok({saved, reply.data()}));
  });
}

PaymentOrder TVBillCreateViewController::paymentOrder(const NewFineBill& bill) {
  const TrafficOperations::FineOrder order = fineOrder();
  PaymentOrder payment(TrafficOperations::newBillCommit(order, bill.bill, bill.quote));
  // The amount to pay and the last summary row both come from commitFen(), so the user confirms
  // the same figure that is charged.
  payment.amountFen = bill.quote.commitFen();
  using Row = TransactionInfoLabelSource;
  payment.summary = {
      Row::sourceWithLeftValue(localized("TV_Car_Number"), traffic::plateDisplay(carNumber_)),
      Row::sourceWithLeftValue(localized("TV_Bills_count"),
                               traffic::fill(localized("TV_Bill_Count"), std::to_string(billArray_.size()))),
      Row::sourceWithLeftValue(localized("TV_Pay_Bill_Number"), bill.bill.billID),
      Row::sourceWithLeftValue(localized("TV_Pay_Money"), bill.quote.priceFen),
      Row::sourceWithLeftValue(localized("PayCardAmount"), bill.quote.commitFen(), true),
  };
  payment.texts = TrafficReceipts::payTexts(localized("TV_Pay_Card_And_Password"), localized("TV_Pay_Confirm"));
  payment.traits.businessType = kBusinessType;
  payment.traits.confirmsLeavingTo = "TraficViolationChooseViewController";
  TrafficReceipts::fine(payment.traits);
  payment.display = platform::Json::object({{"CarNumber", carNumber_}});
  return payment;
}

}  // namespace nvx
