/*
 * Collects a bank, a card number typed twice and the holder's name, verifies the card with the
 * bank and then asks the server to open it for large transfers. The bank comes from a pushed
 * chooser that answers through cbvcd, which stores the record the later steps read.
 * limitApplyOpenSurely checks the form and sends the verification, whose good reply leads to open;
 * success there ends in successTOback. The business body has to be set before submitting, since
 * open takes the customer's id and type from it.
 */
#include "transfer/CMBLimitServiceOpenViewController.h"

#include "app/ui/HudExt.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "transfer/TransferOperations.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::ui::Rect;

// The four fields share this frame: x runs from 110 to 300, and 8 + 30 = 38 stays inside the 50
// point row.
constexpr Rect kOpenFieldFrame{110, 8, 190, 30};
constexpr double kRowHeight = 50;

// An empty text is blank too, since the search finds nothing in it.
bool isBlankText(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::shared_ptr<CMBLimitServiceOpenViewController> CMBLimitServiceOpenViewController::create() {
  return std::make_shared<CMBLimitServiceOpenViewController>();
}

void CMBLimitServiceOpenViewController::viewDidLoad() {
  BusinessFormViewController::viewDidLoad();
  bankNameTf_ = makeChoiceField(kOpenFieldFrame);
  bankNameTf_->textField()->setPlaceholder(localized("请输入开户银行"));
  bankAccountTf_ = makeTextField(kOpenFieldFrame, localized("请输入卡号"), FormField::Kind::Card);
  reBankAccountTf_ = makeTextField(kOpenFieldFrame, localized("请输入卡号"), FormField::Kind::Card);
  accountNameTf_ = makeTextField(kOpenFieldFrame, localized("请输入名字"));
  accountNameTf_->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
  accountNameTf_->editOffset = 50;
  // The intro stands 20 points in, over the rows (a table's header is laid out at its left edge).
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  header->setBackgroundColor(std::nullopt);
  auto intro = platform::ui::Label::create(Rect{20, 5, 300, 30}, kIntro);
  intro->setFont(platform::ui::Font::system(14));
  intro->setBackgroundColor(std::nullopt);
  header->addSubview(intro);
  tableView()->setTableHeaderView(header);
  auto footer = platform::ui::View::create(Rect{0, 0, 300, 140});
  nextButton()->setTitle(std::string(kOpen));
  nextButton()->setFrame(Rect{10, 20, 300, 40});
  footer->addSubview(nextButton());
  tableView()->setTableFooterView(footer);
  // Comes last because formSections hands out the four fields made above.
  reloadForm();
}

std::vector<FormSection> CMBLimitServiceOpenViewController::formSections() {
  auto weak = platform::weakSelf(this);
  FormSection section;
  section.rows.push_back({.label = "转出银行", .labelFrame = {20, 7, 120, 30}, .field = bankNameTf_, .onSelect = [weak] {
                            if (auto me = weak.lock()) me->chooseBank();
                          }, .height = kRowHeight});
  section.rows.push_back({.label = "转出卡卡号", .labelFrame = {20, 7, 120, 30}, .field = bankAccountTf_, .height = kRowHeight});
  // The repeat entry, under the same caption; limitApplyOpenSurely compares it with the row above.
  section.rows.push_back({.label = "转出卡卡号", .labelFrame = {20, 7, 120, 30}, .field = reBankAccountTf_, .height = kRowHeight});
  section.rows.push_back({.label = "开户姓名", .labelFrame = {20, 7, 120, 30}, .field = accountNameTf_, .height = kRowHeight});
  return {section};
}

void CMBLimitServiceOpenViewController::chooseBank() {
  auto chooser = ChooseBankViewController::create();
  chooser->setTitle(platform::Strings::localized(kChooserTitle));
  chooser->setBusId(std::string(TransferOperations::kPartnerChannel));
  // The reference is weak, so the chooser does not keep this form alive.
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(
      platform::sharedSelf(this)));
  chooser->setDefaultSelectedItem(bankNameTf_->textField()->text());
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// A null choice leaves the form as it was. Otherwise the record is copied, so later changes to the
// chooser's object do not reach this form, and the card numbers and name are emptied even when the
// same bank is picked again.
void CMBLimitServiceOpenViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  choosenBankInfo_ = std::make_shared<BankInfos>(*bankInfo);
  bankNameTf_->choose(bankInfo->bankName().value_or(""), bankInfo->bankCode().value_or(""));
  bankAccountTf_->clear();
  reBankAccountTf_->clear();
  accountNameTf_->clear();
  reloadForm();
}

void CMBLimitServiceOpenViewController::limitApplyOpenSurely() {
  closeKeyboards();
  // The record is tested besides the text because the code below and open dereference it; cbvcd is
  // the one place that sets it.
  if (isBlankText(bankNameTf_->textField()->text()) || !choosenBankInfo_) {
    HudExt::prompt(kNoBank);
    return;
  }
  const std::string shown = bankAccountTf_->textField()->text();
  const size_t length = platform::u16len(shown);
  // The length is that of the text as shown, so separators count: 16 digits in groups of four with
  // spaces make 19. Both 10 and 32 are still accepted.
  if (length < 10 || length > 32 || !StringsTool::isLegalCardNumber(shown)) {
    auto weak = platform::weakSelf(this);
    showPrompt(kBadCard, [weak] {
      if (auto me = weak.lock()) me->bankAccountTf_->textField()->becomeFirstResponder();
    });
    return;
  }
  // Both entries get the same cleaning first, so a difference it removes is no mismatch.
  if (StringsTool::clearCardNumber(shown) != StringsTool::clearCardNumber(reBankAccountTf_->textField()->text())) {
    HudExt::prompt(kCardsDiffer);
    return;
  }
  if (isBlankText(accountNameTf_->textField()->text())) {
    HudExt::prompt(kNoName);
    return;
  }
  // Captured by value below, so the number opened is the one verified, even if the field is edited
  // while the request runs.
  const std::string pan = StringsTool::clearCardNumber(shown);
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::verifyWithAccount(pan, choosenBankInfo_->bankCode().value_or(""),
                                             [weak, pan](Reply<VerifyBankEntity> reply) {
                                               auto me = weak.lock();
                                               if (!me) return;
                                               if (!reply.isOk()) {
                                                 HudExt::hide();
                                                 if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                                 return;
                                               }
                                               me->open(pan);
                                             });
}

// Expects choosenBankInfo_ to be set and pan to be the cleaned number; limitApplyOpenSurely sees
// to both.
void CMBLimitServiceOpenViewController::open(const std::string& pan) {
  QueryTransParams params;
  params.chncode = TransferOperations::kPartnerChannel;
  params.bkcustid = businessBody_.userID;
  params.bkcustlev = businessBody_.userType;
  // The names travel escaped once, as the bank's channel reads them.
  params.ebkname = StringsTool::encodeURL(choosenBankInfo_->bankName().value_or(""));
  params.ebkcode = choosenBankInfo_->bankCode().value_or("");
  params.blname = StringsTool::encodeURL(accountNameTf_->textField()->text());
  params.pan = pan;
  auto weak = platform::weakSelf(this);
  TransferOperations::queryTransWithBusid(TransferOperations::kLargeOpenBusid, params, [weak](Reply<PartnerAnswer> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) HudExt::prompt(reply.text());
      return;
    }
    HudExt::prompt(reply.data().serverText);
    // Leaves 2 seconds to read the server's text. The controller may be released meanwhile, so it
    // is locked again when the delay ends.
    platform::dispatchAfter(platform::secs(kBackSeconds), [weak] {
      if (auto again = weak.lock()) again->successTOback();
    });
  });
}

// The executor runs before the pop, while this page is still on the stack; if none was set, the
// page just closes.
void CMBLimitServiceOpenViewController::successTOback() {
  if (openOkExecutor_) openOkExecutor_();
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
