/*
 * Collects a holder's name, a bank and a card number typed twice, and saves them through two
 * server calls in a row. viewDidLoad() creates the fields and cellForRow() places them in cells,
 * so the input belongs to the controller and not to a cell. save() asks firstRefusal() for a
 * reason to stop, then has the number checked against the bank; saveCard() follows when that
 * succeeds, informs the delegate and pops the screen. saving_ covers both calls. Card numbers are
 * grouped for display and cleaned before they are compared or sent.
 */
#include "wallet/AddBankViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/FontExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/TableCellExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/NavigationController.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// Measured with u16len() and not in bytes, so a Chinese name is not cut short by its UTF-8 length.
// A length of 32 passes and 33 is refused.
constexpr size_t kNameLimit = 32;
// Applied to the text in the field: "1234 5678" has length 9 and is refused, "1234 5678 9" has
// length 11 and passes.
constexpr size_t kShortestCard = 10;

}  // namespace

std::shared_ptr<AddBankViewController> AddBankViewController::create() {
  return std::make_shared<AddBankViewController>();
}

void AddBankViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  // Reset together with the new, empty bankLB_ below, so that a view loaded again does not pair an
  // empty label with the code of an earlier bank.
  bankinfo_ = BankInfos();
  nameTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 8, 200, 30}, Strings::localized(kNamePlaceholder));
  nameTF_->setKeyboardType(platform::ui::KeyboardType::Default);
  cardNoTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 8, 200, 30}, Strings::localized(kCardPlaceholder));
  reCardNoTF_ = TextFieldExt::textFieldWithFrame(Rect{100, 8, 200, 30}, Strings::localized(kCardAgainPlaceholder));
  // The name is left out because it needs the ordinary keyboard; the pad is for the two number
  // fields.
  for (const auto& field : {cardNoTF_, reCardNoTF_}) {
    field->setInputView(NVXSafeKeyboardView::numberPadWithInputField(field, NVXSafeKeyboardView::kCardNumberStyle));
  }
  // The three fields share one delegate, so shouldBeginEditing() and didEndEditing() have to
  // compare pointers to know which field is meant.
  for (const auto& field : {nameTF_, cardNoTF_, reCardNoTF_}) {
    field->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(me()));
  }
  bankLB_ = LabelExt::lableFrame(Rect{100, 8, 180, 30}, "");
  tableview_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, 320, view()->bounds().height});
  tableview_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(me()));
  tableview_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(me()));
  tableview_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(me()));
  view()->addSubview(tableview_);
  // Comes last because the cells take the text fields and bankLB_, which must exist by then.
  tableview_->reloadData();
}

// Section 1 is the save button alone and returns early; the code after it deals with the four form
// rows of section 0.
std::shared_ptr<platform::ui::TableViewCell> AddBankViewController::cellForRow(platform::ui::TableView&,
                                                                             platform::ui::IndexPath indexPath) {
  auto cell = TableCellExt::defaultGroupTableCell();
  cell->setBackgroundColor(Color::white());
  if (indexPath.section == 1) {
    auto save = ButtonCreater::bigButtonWithText(Strings::localized(kSave));
    save->setCenter(platform::ui::Point{150, 22});
    std::weak_ptr<AddBankViewController> weak = me();
    save->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto s = weak.lock()) s->save();
    });
    cell->contentView()->addSubview(save);
    cell->setBackgroundColor(Color::clear());
    return cell;
  }
  // Indexed by row without a check, so its order and length must follow the switch below and the
  // row count in numberOfRows(). Row 3, the repeated number, is the switch's default case.
  static constexpr const char* kLabels[] = {kNamePlaceholder, kBankRow, "卡号", "确认卡号"};
  auto label = LabelExt::lableFrame(Rect{10, 8, 90, 30}, Strings::localized(kLabels[indexPath.row]));
  label->setFont(Font::system(16));
  cell->contentView()->addSubview(label);
  switch (indexPath.row) {
    case 0: cell->contentView()->addSubview(nameTF_); break;
    case 1:
      cell->contentView()->addSubview(bankLB_);
      // The arrow and the grey highlight mark the one row that reacts to a tap in didSelectRow().
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::Gray);
      break;
    case 2: cell->contentView()->addSubview(cardNoTF_); break;
    default: cell->contentView()->addSubview(reCardNoTF_); break;
  }
  return cell;
}

void AddBankViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == 0 && indexPath.row == 1) chooseBank();
}

// The choice comes back through cbvcd(). Leaving the chooser without a choice keeps the bank
// picked earlier.
void AddBankViewController::chooseBank() {
  auto chooser = ChooseBankViewController::create();
  chooser->setBusId(std::string(kBusId));
  chooser->setDelegate(std::weak_ptr<ChooseBankViewControllerDelegate>(me()));
  if (auto navigation = navigationController()) navigation->push(chooser, true);
}

// A null bank leaves the former choice in place. A bank without a name empties the label, and
// firstRefusal() then treats the bank as not chosen.
void AddBankViewController::cbvcd(ChooseBankViewController*, const std::shared_ptr<BankInfos>& bankInfo) {
  if (!bankInfo) return;
  bankinfo_ = *bankInfo;
  bankLB_->setText(bankinfo_.bankName().value_or(""));
}

// Puts a card number into its editing form; didEndEditing() is the counterpart. The name is
// skipped, since card formatting is not meant for it.
std::optional<bool> AddBankViewController::shouldBeginEditing(platform::ui::TextField& field) {
  if (&field != nameTF_.get()) field.setText(StringsTool::cardNumberFieldBeginEditing(field.text()));
  return true;
}

void AddBankViewController::didEndEditing(platform::ui::TextField& field) {
  if (&field == nameTF_.get()) return;
  // Grouped in fours, a long card number is wider than its field: the font shrinks until the whole
  // number shows, starting again from the field's own size so that a shorter one is not left small.
  field.setFont(FontExt::defaultTextFieldFont());
  field.setText(StringsTool::cardNumberFieldEndEditing(field.text()));
  // Has to follow setText(), because the fit depends on the grouped text and not on the shorter
  // one typed.
  TextFieldExt::shrinkFontToFit(field);
}

void AddBankViewController::touchUpInsideEndedCustomTableView(CustomTableView&) { closeKeyboards(); }

void AddBankViewController::closeKeyboards() {
  for (const auto& field : {nameTF_, cardNoTF_, reCardNoTF_}) field->resignFirstResponder();
}

// Tests the rules in the order of the form and returns the first one broken, so the user gets one
// prompt at a time. The result is a text key that save() localizes; nullopt means the form may be
// sent.
std::optional<std::string> AddBankViewController::firstRefusal() const {
  const std::string& name = nameTF_->text();
  if (name.empty()) return kEnterName;
  if (platform::u16len(name) > kNameLimit) return kNameTooLong;
  if (bankLB_->text().empty()) return kChooseBank;
  // The number as shown, grouping spaces counted.
  if (platform::u16len(cardNoTF_->text()) < kShortestCard) return kEnterCard;
  if (reCardNoTF_->text().empty()) return kEnterCardAgain;
  // Both numbers are cleaned first, so a difference in grouping alone is not reported as a
  // mismatch.
  if (StringsTool::clearCardNumber(cardNoTF_->text()) != StringsTool::clearCardNumber(reCardNoTF_->text())) {
    return kCardsDiffer;
  }
  const std::string cardNo = StringsTool::clearCardNumber(cardNoTF_->text());
  // Without a list from setAllBankCradList() this rule is skipped. The comparison uses the cleaned
  // number, the same form that saveCard() puts into a new card.
  if (allBankCradList_) {
    for (const auto& card : *allBankCradList_) {
      if (card.cardNo == cardNo) return kAlreadySaved;
    }
  }
  return std::nullopt;
}

void AddBankViewController::save() {
  // Done before the checks so that a card field still being edited can pass through
  // didEndEditing() first.
  closeKeyboards();
  if (auto refusal = firstRefusal()) {
    showPrompt(Strings::localized(*refusal));
    return;
  }
  if (saving_) return;
  saving_ = true;
  // Copied into the callback, so the number saved is the one that was checked, even if the field
  // is edited while the request runs.
  const std::string cardNo = StringsTool::clearCardNumber(cardNoTF_->text());
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::getbankByCardNo(cardNo, bankinfo_.bankCode().value_or(""),
                                           [weak, cardNo](Reply<QuertDetailReport> reply) {
                                             auto self = weak.lock();
                                             // If the screen goes away before the answer, the
                                             // chain ends here and no card is saved.
                                             if (!self) return;
                                             if (!reply.isOk()) {
                                               self->saving_ = false;
                                               if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                               return;
                                             }
                                             // saving_ stays true on purpose: saveCard() is the
                                             // second half of the same operation and clears it.
                                             self->saveCard(cardNo);
                                           });
}

void AddBankViewController::saveCard(const std::string& cardNo) {
  // Filled before the request and captured by value, so the delegate gets what was sent and not
  // what the fields hold later. The four values set here are all it carries over; the reply's data
  // is not read.
  GetUserCardRecordEntity card;
  card.accountName = nameTF_->text();
  card.bankName = bankLB_->text();
  card.cardNo = cardNo;
  card.bankCode = bankinfo_.bankCode().value_or("");
  auto weak = platform::weakSelf(this);
  WalletAccountOperations::addUserCard(card.accountName, card.bankName, card.cardNo, "7", card.bankCode,
                                       [weak, card](Reply<platform::Json> reply) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         self->saving_ = false;
                                         if (!reply.isOk()) {
                                           if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                           return;
                                         }
                                         // The delegate hears of the card before the pop, and self
                                         // keeps the controller alive until both are done.
                                         if (auto delegate = self->delegate_.lock()) delegate->addBank(card);
                                         if (auto navigation = self->navigationController()) navigation->pop(true);
                                       });
}

}  // namespace nvx
