/*
 * Builds the bank-app variant of the transfer form on top of TransferRemittanceViewController: the
 * payee comes from the business body, some rows are removed, and the bank, history and fee pages
 * open under this screen's query code. viewDidLoad installs an executor through which the partner
 * keys are written into the outgoing order. The business body has to be set before viewDidLoad,
 * because the payee fields are filled from it there once; the order and the large-transfer page
 * read it later, when they are needed. The cmbtransfer helpers take the form or screen as an
 * argument and hold it only weakly while they wait for an answer.
 */
#include "transfer/CMBTransferViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/HudExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "transfer/CMBLimitApplyServiceViewController.h"
#include "transfer/TransferPages.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace cmbtransfer {

// Overwrites these five fields whatever they held. An absent user id or level is written as an
// empty text, so no value from earlier stays in the order.
void addPartnerKeys(TransferOrder& order, const CMBBodyBody& body, const char* queryBusid, const char* submitBusid) {
  order.inquiryBusid = queryBusid;
  order.commitBusid = submitBusid;
  order.chncode = TransferOperations::kPartnerChannel;
  order.bkcustid = body.userID.value_or("");
  order.bkcustlev = body.userType.value_or("");
}

void loadFeeRules(TransferRemittanceViewController& form, const std::string& busid) {
  auto weak = platform::weakSelf(&form);
  TransferOperations::getFeeWithBusid(busid, std::string(TransferOperations::kPartnerFeeChannel),
                                      [weak](Reply<std::vector<CheckRule>> reply) {
                                        // The reply can arrive after the user has left the form;
                                        // it is then dropped.
                                        auto me = weak.lock();
                                        if (!me) return;
                                        // A failed reply leaves the form's present rules alone,
                                        // and one that should not prompt ends without a word.
                                        if (reply.isOk()) {
                                          me->setCheckRuleArray(std::move(reply).data());
                                        } else if (reply.shouldPrompt()) {
                                          // The window's prompt, shown even while another
                                          // request's alert is up.
                                          HudExt::prompt(reply.text());
                                        }
                                      });
}

std::shared_ptr<platform::ui::View> largeTransferNotice(const void* owner, std::function<void()> open) {
  auto footer = platform::ui::View::create(platform::ui::Rect{0, 0, 320, 60});
  auto label = platform::ui::Label::create(platform::ui::Rect{10, 0, 300, 40}, kNotice);
  label->setNumberOfLines(2);
  label->setFont(platform::ui::Font::system(12));
  label->setTextColor(platform::ui::Color{1, 0, 0, 1});
  label->setBackgroundColor(std::nullopt);
  footer->addSubview(label);
  // The button (x 82 to 182, y 14 to 44) overlaps the label (x 10 to 310, y 0 to 40), so the
  // frames and the order of adding them belong together.
  footer->addSubview(ButtonExt::buttonWithFrame(platform::ui::Rect{82, 14, 100, 30}, kOpenManage,
                                                platform::ui::Color{0, 0, 1, 1}, 12, owner,
                                                [open = std::move(open)](platform::ui::Control&) { open(); }));
  return footer;
}

// The screen must already be owned by a shared_ptr, since shared_from_this throws otherwise. The
// body is captured by value because the caller's reference need not outlive the wait for the
// reader.
void pushToOpenBigMoney(NVXViewController& screen, const CMBBodyBody& body) {
  std::weak_ptr<NVXViewController> weak = std::static_pointer_cast<NVXViewController>(screen.shared_from_this());
  screen.swiperValid([weak, body](bool ready) {
    auto me = weak.lock();
    // Without a ready reader nothing opens, and no message is given here.
    if (!me || !ready) return;
    auto open = CMBLimitApplyServiceViewController::create();
    // The body is handed over before the push, so the new page has its customer by the time it
    // appears.
    open->setBusinessBody(body);
    if (auto navigation = me->navigationController()) navigation->push(open, true);
  });
}

}  // namespace cmbtransfer

std::shared_ptr<CMBTransferViewController> CMBTransferViewController::create() {
  return std::make_shared<CMBTransferViewController>();
}

void CMBTransferViewController::viewDidLoad() {
  TransferRemittanceViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  // Without a first account the field keeps what the base form put there, whereas a missing name
  // clears the name field.
  if (auto account = businessBody_.firstAccount()) accountField()->textField()->setText(*account);
  nameField()->setValue(businessBody_.userName.value_or(""));
  auto weak = platform::weakSelf(this);
  // The form itself holds this executor; a strong capture would make the screen keep itself alive.
  setBeforePushVerityCtrlExecutor([weak](TransferOrder& order) {
    if (auto me = weak.lock()) me->updatePushDic(order);
  });
  reloadForm();
}

// Uses the same query code that check() gives to the rule page, so the form and that page ask
// about the same business.
void CMBTransferViewController::httpRequest() { cmbtransfer::loadFeeRules(*this, kQueryBusid); }

// formSections removes the second-entry row, so the user cannot fill it. The copy has to come
// before the base step, which would otherwise work with a stale second entry. The base method is
// called by its qualified name because theNextStep is overridden to call next(), and a plain call
// would recurse without end.
void CMBTransferViewController::next() {
  reAccountField()->textField()->setText(accountField()->textField()->text());
  TransferRemittanceViewController::theNextStep();
}

void CMBTransferViewController::gotoBankCardNumberListView() {
  auto chooser = ChooseBankViewController::create();
  chooser->setBusId(std::string(kQueryBusid));
  // The chooser gets only a weak reference to this screen; the chosen bank comes back through
  // cbvcd.
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(
      platform::sharedSelf(this)));
  chooser->setDefaultSelectedItem(bankNameField()->textField()->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

void CMBTransferViewController::historyTransferInfo() {
  auto list = HistoryTransferViewControllerViewController::create();
  list->setBusid(std::string(kQueryBusid));
  list->setDelegate(std::weak_ptr<ChooseBankAccountViewControllerDelegate>(
      platform::sharedSelf(this)));
  if (auto navigation = navigationController()) navigation->push(list, true);
}

void CMBTransferViewController::check() {
  auto page = FeeRuleViewController::create();
  page->setBusid(kQueryBusid);
  if (auto navigation = navigationController()) navigation->push(page, true);
}

void CMBTransferViewController::pushToOpenBigMoney() { cmbtransfer::pushToOpenBigMoney(*this, businessBody_); }

// The payee of this screen is the bank customer's own account and name, sent by the bank: choosing
// its bank keeps them. (The form's own bank choice starts the payee afresh, which here would wipe
// the preset payee at the one step every transfer takes, leaving the customer to type again what
// the bank sent.)
void CMBTransferViewController::cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) {
  // Both texts are copied before the base call, which resets the payee; reading them afterwards
  // would restore the emptied fields.
  const std::string account = accountField()->textField()->text();
  const std::string name = nameField()->textField()->text();
  TransferRemittanceViewController::cbvcd(chooser, bankInfo);
  accountField()->textField()->setText(account);
  nameField()->setValue(name);
}

// Takes the base form's sections and filters them, so a row added to the base form shows up here
// too unless it is removed by its field.
std::vector<FormSection> CMBTransferViewController::formSections() {
  auto sections = TransferRemittanceViewController::formSections();
  std::vector<FormSection> shown;
  auto weak = platform::weakSelf(this);
  for (auto& section : sections) {
    // The card number stands for its second entry; there is no note.
    std::erase_if(section.rows, [&](const FormRow& row) {
      return row.field == reAccountField() || row.field == noteField();
    });
    // A section whose rows were all removed is dropped, so no empty group is left.
    if (section.rows.empty()) continue;
    // Has to run before the section is moved into the result. The notice's callback is weak
    // because the screen's own form holds the footer.
    if (holds(section, amountField())) {
      section.footer = cmbtransfer::largeTransferNotice(this, [weak] {
        if (auto me = weak.lock()) me->pushToOpenBigMoney();
      });
    }
    shown.push_back(std::move(section));
  }
  return shown;
}

void CMBTransferViewController::updatePushDic(TransferOrder& order) const {
  cmbtransfer::addPartnerKeys(order, businessBody_, kQueryBusid, kSubmitBusid);
}

}  // namespace nvx
