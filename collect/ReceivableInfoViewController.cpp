/*
 * Runs the form that starts a group collection: a receiving account, a total and a number of
 * payers go in, and a newly created group comes out on the next screen. Loading the view builds
 * the controls and asks for the limits per payer; each appearance asks for the account again. Both
 * answers arrive asynchronously and are kept in members that the start button's checks read, so
 * those checks depend on what has arrived by then. Once the server accepts the group, its entries
 * and the account are passed on and the following screen is pushed.
 */
#include "collect/ReceivableInfoViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXSafeKeyboardView.h"
#include "app/ui/ViewTool.h"
#include "collect/CollectOperations.h"
#include "collect/ReceivableViewController.h"
#include "core/shell/ScreenRegistry.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/CheckRuleViewController.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string infoText(const char* key) { return Strings::localized(key); }

// Zero lines means no line limit, so a long holder and bank name may wrap instead of being held to
// a single line.
std::shared_ptr<platform::ui::Label> rightLabel(Rect frame, const std::string& title, double size) {
  auto label = platform::ui::Label::create(frame, title);
  label->setTextAlignment(platform::ui::TextAlignment::Right);
  label->setTextColor(Color::black());
  label->setFont(Font::system(size));
  label->setNumberOfLines(0);
  label->setBackgroundColor(std::nullopt);
  return label;
}

std::shared_ptr<platform::ui::TextField> fieldWithTip(const std::string& placeholder) {
  auto field = platform::ui::TextField::create(Rect{111, 7, 190, 30});
  field->setFont(Font::system(16));
  field->setPlaceholder(placeholder);
  field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  return field;
}

// The name line: "holder-bank", or both joined when there is no bank name.
std::string nameLineOf(const BankAccount& account) {
  if (account.bankName) return StringsTool::xNULL(account.accountName) + "-" + *account.bankName;
  return StringsTool::xNULL(account.accountName) + StringsTool::xNULL(account.bankName);
}

// An absent value and an empty one count alike, since an account field can be either.
bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

std::shared_ptr<ReceivableInfoViewController> ReceivableInfoViewController::create() {
  return std::make_shared<ReceivableInfoViewController>();
}

// Masks by position in the grouped text: of its last nine characters the first four become
// asterisks and the final five stay. In a grouped text of 19 characters, positions 10 to 13 are
// replaced. Nine characters or fewer come back grouped but unmasked, and an empty number gives an
// empty text.
std::string ReceivableInfoViewController::handelAccount(const std::string& cardNo) {
  if (cardNo.empty()) return {};
  std::string grouped = StringsTool::handleCardNumber(cardNo);
  if (grouped.size() <= 9) return grouped;
  return grouped.replace(grouped.size() - 9, 4, "****");
}

// The item must be set before the view loads, because the title and both prefilled fields are read
// from it here and not again. The account labels have to exist before showAccount runs near the
// end, as it returns early without them.
void ReceivableInfoViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(item_.name);
  auto self = me();
  // The button handlers live inside views this screen owns, so they capture a weak pointer; a
  // strong one would form a cycle and keep the screen alive.
  std::weak_ptr<ReceivableInfoViewController> weak = self;
  const auto& screen = platform::Device::screen().bounds;
  auto table = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  table->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
  table_ = table;
  table_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(table_);

  auto records = ButtonCreater::barButtonWithText(infoText("RecordeOfReceivable"));
  records->setExclusiveTouch(true);
  records->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto me = weak.lock();
    // The records screen is made through the registry by its key, so this code needs no header of
    // it. Nothing is pushed when the registry returns none or the screen has left its navigation
    // stack.
    auto screen = ScreenRegistry::shared().create(kRecordsScreen);
    if (me && screen && me->navigationController()) me->navigationController()->push(screen, true);
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(records));

  amountField_ = fieldWithTip(infoText("InputAllMoneysOfReceivable"));
  amountField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  NVXSafeKeyboardView::numberPadWithInputField(amountField_, NVXSafeKeyboardView::kAmountStyle);
  // A zero amount is left out so that the field stays empty and shows its placeholder; the payer
  // count below is treated the same way.
  if (item_.amountFen > 0) amountField_->setText(collect_money::yuan(item_.amountFen));
  payersField_ = fieldWithTip(infoText("InputPeopleCoutsOfReceivable"));
  payersField_->setTextColor(Color::black());
  payersField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  addDoneButtonForNumberPad(*payersField_);
  if (item_.count != 0) payersField_->setText(std::to_string(item_.count));

  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto info = platform::ui::Label::create(Rect{20, 20, 200, 20}, infoText("InfoOfReceivable"));
  info->setBackgroundColor(std::nullopt);
  info->setTextColor(Color{0.2, 0.2, 0.2, 1});
  header->addSubview(info);
  table_->setTableHeaderView(header);

  auto footer = platform::ui::View::create(Rect{0, 0, 320, 94});
  auto rule = platform::ui::Label::create(Rect{20, 0, 300, 30}, infoText("SeeFeeRules"));
  rule->setBackgroundColor(std::nullopt);
  rule->setFont(Font::system(16));
  rule->setTextColor(Color{6 / 255.0, 156 / 255.0, 205 / 255.0, 1});
  footer->addSubview(rule);
  // This button has no text of its own: it lies over the left 115 points of the rule label and is
  // added after it, so it receives the taps there.
  auto ruleButton = platform::ui::Button::create(Rect{20, 0, 115, 30});
  ruleButton->setExclusiveTouch(true);
  ruleButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->checkRule();
  });
  footer->addSubview(ruleButton);
  auto start = ButtonCreater::bigButtonWithText(infoText("StartReceive"));
  // Centring at half the height plus 40 puts the button's top edge at 40 whatever its height, ten
  // points below the rule line, which ends at 30.
  start->setCenter({160, start->frame().height / 2 + 40});
  start->setExclusiveTouch(true);
  start->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->begin();
  });
  footer->addSubview(start);
  table_->setTableFooterView(footer);

  // Both labels are members rather than parts of a cell, so their text survives a table reload and
  // can be changed without one.
  cardLine_ = rightLabel(Rect{100, 2, 170, 20}, "", 14);
  nameLine_ = rightLabel(Rect{100, 22, 170, 20}, "", 14);
  showAccount();
  getReceiveItemMaxMoneys();
}

// Asking on every appearance picks up an account changed elsewhere, and repeats the setup alert
// while there is none. The reload does not wait for the answer, which writes straight into the
// labels.
void ReceivableInfoViewController::viewWillAppear(bool animated) {
  NVXViewController::viewWillAppear(animated);
  getReceivableBankNo();
  if (table_) table_->reloadData();
}

// With no account known the labels keep what they show. An account that arrives before the labels
// exist is merely stored, and the call at the end of viewDidLoad displays it.
void ReceivableInfoViewController::showAccount() {
  if (!cardLine_ || !nameLine_) return;
  if (!bankAcount_) return;
  cardLine_->setText(handelAccount(bankAcount_->cardNo.value_or("")));
  nameLine_->setText(nameLineOf(*bankAcount_));
}

// Three outcomes are kept apart: a failure, prompted only if the reply asks for it; a success
// without an account, which offers to set one up; and an account, which replaces the stored one.
// The first two leave the stored account untouched.
void ReceivableInfoViewController::getReceivableBankNo() {
  auto weak = platform::weakSelf(this);
  CollectOperations::queryAccount([weak](Reply<std::optional<BankAccount>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    if (!reply.data()) {
      // Each showing asks again while the server has no account.
      if (self->accountAlert_ && self->accountAlert_->isVisible()) return;
      // Cancel comes first, so the setup button is index 1, the value
      // alertViewClickedButtonAtIndex tests. The alert is kept in a member so that its clicks can
      // be told from those of other alerts and a second one is not stacked on it.
      self->accountAlert_ = platform::ui::AlertView::create("", infoText("SettingAccountTip"), infoText("Cancel"), {infoText("NowSetting")});
      // The limits are asked beside the account: their failure, answered while this alert is up,
      // is told all the same rather than depending on which answer came first.
      self->accountAlert_->setTag(HudExt::kPromptFriendlyAlertTag);
      self->accountAlert_->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(self));
      self->accountAlert_->show();
      return;
    }
    self->bankAcount_ = *reply.data();
    self->showAccount();
  });
}

// The base class sees every click first, as this screen is also the delegate for alerts other than
// its own; the comparison by address then lets only the account alert through.
void ReceivableInfoViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  NVXViewController::alertViewClickedButtonAtIndex(alert, index);
  if (&alert != accountAlert_.get() || index != 1) return;
  // Starts the account screen from a blank account. If the user returns without saving, begin
  // still refuses it, because holder and bank name are both empty.
  bankAcount_ = BankAccount();
  openAccountScreen();
}

void ReceivableInfoViewController::openAccountScreen() {
  auto screen = ReceivableAccountViewController::create();
  screen->setBankAccount(bankAcount_.value_or(BankAccount()));
  screen->setDelegate(std::weak_ptr<ReceivableAccountDelegate>(me()));
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

// Shows the saved account at once, without waiting for the query that the next appearance sends.
void ReceivableInfoViewController::receivableAccountSaved(const BankAccount& account) {
  bankAcount_ = account;
  showAccount();
}

// Asked once per loaded view, unlike the account. A limit missing from the reply leaves the
// earlier value in place, and until one arrives begin counts it as 0.
void ReceivableInfoViewController::getReceiveItemMaxMoneys() {
  auto weak = platform::weakSelf(this);
  CollectOperations::queryLimits([weak](Reply<BusinessLimits> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    if (reply.data().maxFen) self->maxFen_ = reply.data().maxFen;
    if (reply.data().minFen) self->minFen_ = reply.data().minFen;
  });
}

// The checks run in a fixed order and the first failure alone is prompted: account, payer count
// present, readable numbers, maximum, minimum. Only then is the request sent.
void ReceivableInfoViewController::begin() {
  // The fields stay as they are: a total still being typed goes out as typed ("100"), not as the
  // end of its editing writes it.
  if (!bankAcount_ || (isEmpty(bankAcount_->accountName) && isEmpty(bankAcount_->bankName))) {
    return showPrompt(infoText("Error_SetReceivableAccount"));
  }
  if (payersField_->text().empty()) return showPrompt(infoText("Error_InputReceiversCounts"));
  const std::string totalText = amountField_->text();
  // An empty total counts as 0 and goes on to the limit checks, while text that cannot be read as
  // yuan becomes -1 and is stopped just below.
  const int64_t totalFen = totalText.empty() ? 0 : collect_money::fenOfYuanText(totalText).value_or(-1);
  const int payers = std::atoi(payersField_->text().c_str());
  // Requiring at least one payer also protects the division by the payer count further down; text
  // without a leading number reads as 0 and ends here.
  if (totalFen < 0 || payers < 1 || payers > kMaxPayers) return showPrompt(infoText("Error_InputReceiversCounts"));
  // Each payer's share is compared unrounded with the maximum (total / payers > max) and, rounded
  // to the fen, must lie above the minimum.
  const int64_t maxFen = maxFen_.value_or(0);
  const int64_t minFen = minFen_.value_or(0);
  // Multiplying the limit avoids rounding: with a maximum of 1000 fen and 3 payers, 3001 fen is
  // refused although the share would round to 1000. While no maximum is known, every positive
  // total is refused here.
  if (totalFen > maxFen * payers) {
    return showPrompt(collect_money::withAmount(infoText("Error_ReceivableAmountRule_Per1"), maxFen));
  }
  // The share rounded to the fen, half a fen up (6.03 for 6 is 1.01), must exceed the minimum,
  // compared exactly in fen. Rounded from a binary fraction, half a fen would go up or down by how
  // the total happens to be stored (2.01 for 2 down, 6.03 for 6 up); read back in single
  // precision, a share at the minimum itself would pass for about half of all limits (0.10 reads
  // as 0.100000001) and, from 262144 yuan, one fen more could be refused: fen have none of these.
  const int64_t shareFen = (2 * totalFen + payers) / (2 * payers);
  // Equality is refused. With a minimum of 101 fen, 6.03 yuan for 6 gives (1206 + 6) / 12 = 101
  // and is stopped; 6.09 gives (1218 + 6) / 12 = 102 and passes.
  if (shareFen <= minFen) return showPrompt(collect_money::withAmount(infoText("Error_ReceivableAmountRule_Per2"), minFen));
  auto weak = platform::weakSelf(this);
  CollectOperations::addGroup(item_.name, bankAcount_->cardID.value_or(""), totalText, payersField_->text(),
                              [weak](Reply<NewReceivableGroup> reply) {
                                auto self = weak.lock();
                                if (!self) return;
                                if (!reply.isOk()) {
                                  if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                  return;
                                }
                                self->created(reply.data());
                              });
}

// Refills the list behind entries_ in place instead of replacing it, so whoever holds that pointer
// sees the new group's entries. A reply without a group id leaves the item's earlier id standing.
void ReceivableInfoViewController::created(const NewReceivableGroup& group) {
  entries_->clear();
  for (const auto& entry : group.entries) entries_->push_back(std::make_shared<ReceivableEntry>(entry));
  if (group.groupId) item_.iid = *group.groupId;
  ReceivableItem made;
  made.iid = item_.iid;
  made.name = item_.name;
  made.amountFen = collect_money::fenOfYuanText(amountField_->text()).value_or(0);
  made.count = std::atoi(payersField_->text().c_str());
  auto screen = ReceivableViewController::create();
  screen->setBankAccount(bankAcount_);
  screen->setItem(std::move(made));
  screen->setEntries(entries_);
  // The value handed over is the maximum per payer in fen, or 0 if none has arrived, not the total
  // typed here.
  screen->setTotalMoneys(maxFen_.value_or(0));
  if (auto navigation = navigationController()) navigation->push(screen, true);
}

void ReceivableInfoViewController::checkRule() {
  auto page = CheckRuleViewController::create();
  if (auto navigation = navigationController()) navigation->push(page, true);
  page->setTitle(infoText("FeeOfReceivable"));
}

// Each call makes a new cell and moves the long-lived labels or field into it, as a view has one
// parent at a time. What was typed therefore survives the reload on each appearance.
std::shared_ptr<platform::ui::TableViewCell> ReceivableInfoViewController::cellForRow(platform::ui::TableView&,
                                                                                     platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "Receivable");
  cell->setBackgroundColor(Color::white());
  cell->textLabel()->setFont(Font::system(16));
  switch (path.row) {
    case 0:
      cell->textLabel()->setText(infoText("AccountOfReceivable"));
      cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
      if (cardLine_) cell->contentView()->addSubview(cardLine_);
      if (nameLine_) cell->contentView()->addSubview(nameLine_);
      break;
    case 1:
      cell->textLabel()->setText(infoText("AllMoneysOfReceivable"));
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
      if (amountField_) cell->contentView()->addSubview(amountField_);
      break;
    default:
      cell->textLabel()->setText(infoText("PeopleCoutsOfReceivable"));
      cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
      if (payersField_) cell->contentView()->addSubview(payersField_);
      break;
  }
  return cell;
}

void ReceivableInfoViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row != 0) return;
  if (!bankAcount_) bankAcount_ = BankAccount();
  openAccountScreen();
}

// Judges the text as it would be after the edit. The work is done in UTF-16 because the range
// counts UTF-16 units, which differ from byte positions in the field's string.
std::optional<bool> ReceivableInfoViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                         platform::Range16 range,
                                                                         const std::string& replacement) {
  std::u16string text = platform::toUtf16(field.text());
  // A start beyond the end is refused, since replacing from there would throw.
  if (range.location > text.size()) return false;
  text.replace(range.location, std::min<size_t>(range.length, text.size() - range.location),
               platform::toUtf16(replacement));
  const std::string result = platform::fromUtf16(text);
  if (&field == payersField_.get()) {
    // Emptying the field must be allowed, or the last digit could not be deleted; begin catches a
    // count left empty.
    if (result.empty()) return true;
    return StringsTool::isInt(result) && result.size() <= 2 && std::atoi(result.c_str()) <= kMaxPayers;
  }
  // The ceiling applies only to text that already reads as an amount; anything else is left to the
  // format check below.
  if (auto fen = collect_money::fenOfYuanText(result); fen && *fen > kMaxTypedFen) return false;
  return StringsTool::isMoneyField(field.text(), range, replacement);
}

void ReceivableInfoViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  amountField_->resignFirstResponder();
  payersField_->resignFirstResponder();
}

// Both fields use the same scroll offset, so moving between them leaves the table where it is.
void ReceivableInfoViewController::didBeginEditing(platform::ui::TextField&) {
  auto table = table_;
  if (!table) return;
  platform::ui::animate(kOffsetSeconds, [table] { table->setContentOffset({0, kEditingOffset}); });
}

// Rewrites a finished total into its normal written form, but leaves an empty one alone so that
// the placeholder shows again.
void ReceivableInfoViewController::didEndEditing(platform::ui::TextField& field) {
  if (&field == amountField_.get() && !field.text().empty()) {
    field.setText(StringsTool::handleInputMoneysEndEditField(field.text()));
  }
  // Moving from one field to the other ends one editing before the next begins: the keyboard has
  // gone only when none is up once the move is over.
  platform::dispatchMain([weak = platform::weakSelf(this)] {
    // By the time this queued block runs the screen may be gone, or the other field may have
    // brought the keyboard up again; in either case the table is not scrolled back.
    auto self = weak.lock();
    if (self && !platform::ui::Keyboard::isVisible()) self->cancelKeyboard();
  });
}

void ReceivableInfoViewController::cancelKeyboard() {
  auto table = table_;
  if (!table) return;
  platform::ui::animate(kOffsetSeconds, [table] { table->setContentOffset({0, 0}); });
}

}  // namespace nvx
