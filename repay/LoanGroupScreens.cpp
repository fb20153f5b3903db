/*
 * Lets the user add a loan group, choose one to repay, change its name or reminder day, and delete
 * it. The two forms build on LoanGroupFormBase, which supplies the reminder row and the save
 * section; each has its own formSections, formChecks, sendInquiry and handOff. Requests go through
 * LoanOperations, and a callback that needs its screen holds it weakly. Changes travel back
 * through weak links: an edit or deletion makes the group list reload, and the list or the
 * new-loan form hands the groups to loanPayController_. Reminders are keyed by group id, which
 * ties them to the server's groups.
 */
#include "repay/LoanGroupScreens.h"

#include "app/ui/AlertViewExt.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/GHPickerView.h"
#include "app/ui/HudExt.h"
#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "records/ReminderManager.h"
#include "repay/LoanInfoCell.h"
#include "repay/LoanOperations.h"
#include "repay/LoanRepayViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Rect;

constexpr Rect kLoanFieldFrame{130, 7, 170, 30};
constexpr Rect kLoanChoiceFrame{110, 7, 175, 30};
constexpr Rect kLoanLabelFrame{20, 8, 110, 30};
constexpr const char* kLoanAddedText = "今天是您的还贷日期";
constexpr const char* kLoanEditedText = "您有还贷项目提醒";

std::string loanLocalized(const char* key) { return platform::Strings::localized(key); }

// A header label over a section: 16 points, as high as its text.
FormSection loanSection(std::string header) {
  FormSection section;
  // The height is worked out before the move below, which leaves header in an unspecified state.
  section.headerHeight = header.empty() ? 0 : 30;
  section.header = std::move(header);
  return section;
}

}  // namespace

// --- reminders -----------------------------------------------------------------------------------

namespace loan {

// Builds the reminder from the current year and month with the day and hour replaced: day 15 and
// hour 9, asked for on 20 March, give 15 March 09:00:00, which has already passed, and the entry
// is marked as repeating. A day below 1 means no reminder and gives null.
std::shared_ptr<ReminderEntity> reminderFor(const std::string& groupId, int day, int hour, std::string text) {
  if (day < 1) return nullptr;
  auto fields = platform::calendar::components(platform::clock().wallNow());
  fields.day = day;
  fields.hour = hour;
  fields.minute = 0;
  fields.second = 0;
  auto reminder = std::make_shared<ReminderEntity>();
  reminder->reminderID = kReminderPrefix + groupId;
  reminder->category = kReminderCategory;
  reminder->reminderTime = platform::calendar::date(fields);
  reminder->isRepeat = true;
  reminder->isOpenReminder = true;
  reminder->isOpenCustomInput = true;
  reminder->customContent = std::move(text);
  return reminder;
}

void deleteReminder(const std::string& groupId) {
  ReminderEntity reminder;
  reminder.reminderID = kReminderPrefix + groupId;
  ReminderManager::deleteReminderEntity(reminder);
}

// Deletes before adding, so a group does not gather a second reminder under the same id. With day
// 0 reminderFor gives null and only the deletion remains.
void replaceReminder(const std::string& groupId, int day, int hour, std::string text) {
  deleteReminder(groupId);
  if (auto reminder = reminderFor(groupId, day, hour, std::move(text))) ReminderManager::addReminderEntity(reminder);
}

}  // namespace loan

// --- the forms' shared rows ----------------------------------------------------------------------

std::weak_ptr<LoanGroupFormBase> LoanGroupFormBase::weakSelf() {
  return platform::sharedSelf(this);
}

// Must run before the first reloadForm, because remindRow and saveSection hand out remind_ and
// footer_. The day is applied again here since setEditGroup may have stored it before the field
// existed.
void LoanGroupFormBase::makeRemindField() {
  remind_ = makeChoiceField(kLoanChoiceFrame);
  setRemindDay(remindDay_);
  footer_ = platform::ui::View::create(Rect{0, 0, 320, 70});
  footer_->addSubview(nextButton());
  nextButton()->setTitle(localized("Save"));
  nextButton()->setCenter({160, 40});
}

void LoanGroupFormBase::configTextField(FormField& field) { field.editCentre = kEditCentre; }

void LoanGroupFormBase::nameKeyboard(FormField& field) {
  field.textField()->setKeyboardType(platform::ui::KeyboardType::Default);
}

void LoanGroupFormBase::promptLong(const std::string& text) { HudExt::prompt(text); }

// Stores the day even while there is no field yet. It leaves remindChosen_ alone, so a day set by
// code is not taken for the user's choice.
void LoanGroupFormBase::setRemindDay(int day) {
  remindDay_ = day;
  if (remind_) remind_->choose(loan::remindDayText(day), std::to_string(day));
}

FormRow LoanGroupFormBase::remindRow() {
  auto weak = weakSelf();
  return {.label = "还贷提醒日期", .labelFrame = kLoanLabelFrame, .field = remind_, .onSelect = [weak] {
            if (auto me = weak.lock()) me->chooseRemindDay();
          }};
}

FormSection LoanGroupFormBase::saveSection() {
  FormSection save;
  save.footer = footer_;
  save.footerHeight = 70;
  return save;
}

void LoanGroupFormBase::chooseRemindDay() {
  closeKeyboards();
  auto days = loan::remindDays();
  // The index is the day itself, which relies on entry n of remindDays standing for day n from 0
  // to 28. A day of 31 would preselect entry 28, while remindDay_ stays 31 until the user
  // confirms. The entry is copied before the list is moved into the picker.
  const auto chosen = days[static_cast<size_t>(std::clamp(remindDay_, 0, 28))];
  auto picker = GHPickerView<loan::RemindDay>::create(Rect{0, 0, 320, 320}, std::move(days));
  picker->setTitleGeter([](const loan::RemindDay& day) { return day.text; });
  picker->setSelectedItem(chosen);
  auto weak = weakSelf();
  picker->setDoneAction([weak](const loan::RemindDay& day) {
    auto me = weak.lock();
    if (!me) return;
    me->setRemindDay(std::stoi(day.value));
    // Marks a real choice: picking day 0 then differs from a day that was left untouched at 0.
    me->remindChosen_ = true;
    me->reloadForm();
  });
  picker->showInView(*view());
}

// --- new loan ------------------------------------------------------------------------------------

std::shared_ptr<NewLoanViewController> NewLoanViewController::create() {
  return std::make_shared<NewLoanViewController>();
}

void NewLoanViewController::viewDidLoad() {
  LoanGroupFormBase::viewDidLoad();
  tableView()->setTag(kTableTag);
  tableView()->setBackgroundColor(platform::ui::Color::clear());
  tableView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  groupName_ = makeTextField(kLoanFieldFrame, "如房贷,车贷");
  bank_ = makeChoiceField(kLoanChoiceFrame);
  bank_->textField()->setPlaceholder("请选择贷款银行");
  cardNo_ = makeTextField(kLoanFieldFrame, "银行账号", FormField::Kind::Card);
  reCardNo_ = makeTextField(kLoanFieldFrame, "重新输入银行账号", FormField::Kind::Card);
  accountName_ = makeTextField(kLoanFieldFrame, "真实姓名");
  for (const auto& field : {groupName_, accountName_}) nameKeyboard(*field);
  for (const auto& field : {groupName_, cardNo_, reCardNo_, accountName_}) configTextField(*field);
  makeRemindField();
  reloadForm();
}

std::string NewLoanViewController::text(const std::shared_ptr<FormField>& field) const {
  // A field not built yet counts as empty, so the checks fail instead of reading through a null
  // pointer.
  if (!field) return {};
  // An account is shown grouped in fours; the form holds its digits.
  if (field->kind() == FormField::Kind::Card) return StringsTool::clearCardNumber(field->textField()->text());
  return field->textField()->text();
}

std::vector<FormSection> NewLoanViewController::formSections() {
  auto weak = std::weak_ptr<NewLoanViewController>(platform::sharedSelf(this));
  FormSection name;
  name.rows = {{.label = "贷款项目名称", .labelFrame = kLoanLabelFrame, .field = groupName_}};
  FormSection bank = loanSection("贷款银行信息");
  bank.rows = {{.label = "贷款银行", .labelFrame = kLoanLabelFrame, .field = bank_, .onSelect = [weak] {
                  if (auto me = weak.lock()) me->openBankList();
                }},
               {.label = "贷款银行账号", .labelFrame = kLoanLabelFrame, .field = cardNo_},
               {.label = "确认银行账号", .labelFrame = kLoanLabelFrame, .field = reCardNo_},
               {.label = "贷款人姓名", .labelFrame = kLoanLabelFrame, .field = accountName_}};
  FormSection remind = loanSection("*不支持存折及信用卡还贷");
  remind.rows = {remindRow()};
  return {name, bank, remind, saveSection()};
}

void NewLoanViewController::openBankList() {
  closeKeyboards();
  auto chooser = BankListViewController::create();
  chooser->setBusid(loan::kBusid);
  chooser->setDelegate(platform::sharedSelf(this));
  chooser->setSelectedBankCode(bankCode_);
  if (auto nav = navigationController()) nav->push(chooser, true);
}

// Takes over a bank only when it has both a name and a code and differs from the current one in
// both. Choosing the same bank again therefore keeps the account and borrower already typed.
void NewLoanViewController::bankListController(BankListViewController&, const Json& bank) {
  auto name = platform::json::text(bank, "bankname");
  auto code = platform::json::text(bank, "bankcode");
  if (!name || !code) return;
  if (*code == bankCode_ || *name == bankName_) return;
  bankCode_ = *code;
  bankName_ = *name;
  bank_->choose(*name, *code);
  // An account of another bank is typed again, with its borrower.
  for (const auto& field : {accountName_, cardNo_, reCardNo_}) field->clear();
  reloadForm();
}

// Each check reads the live fields through this, so the list must not outlive the screen. Two
// empty account fields would count as equal, so the mismatch check relies on the completeness
// check to catch them. The account numbers are compared as text() returns them, without their
// grouping.
std::vector<FormCheck> NewLoanViewController::formChecks() const {
  return {
      {"请输入项目名称", [this] { return !text(groupName_).empty(); }},
      {"请选择贷款银行", [this] { return !bankCode_.empty() && !bankName_.empty(); }},
      {"请填写完整账户信息",
       [this] { return !text(accountName_).empty() && !text(cardNo_).empty() && !text(reCardNo_).empty(); }},
      {"两次输入的账号不一致", [this] { return text(cardNo_) == text(reCardNo_); }},
      {loanLocalized("Error_NameLength"), [this] { return platform::u16len(text(accountName_)) <= kNameMaxChars; }},
  };
}

void NewLoanViewController::sendInquiry(ReplyCallback<Done> done) {
  // The shared pointer lets the lambda be copied without copying the callback. Each path through
  // the reply calls it once, as an rvalue.
  auto shared = std::make_shared<ReplyCallback<Done>>(std::move(done));
  // A copy from the moment of sending: the card is compared with the bank chosen then, and the
  // lambda needs nothing from the screen.
  const std::string bankCode = bankCode_;
  LoanOperations::checkCard(text(cardNo_), [shared, bankCode](Reply<BankCardEntity> reply) {
    auto refuse = [&](std::string prompt) { std::move(*shared)(Reply<Done>::refused({}, std::move(prompt))); };
    if (!reply.isOk()) {
      // The general text for missing data is replaced by one about the card number. The match is
      // on the exact text, so a change in the wording of that reply would let it through
      // unchanged.
      if (reply.shouldPrompt() && reply.text() == "获取数据失败") return refuse("输入的卡号有误");
      return std::move(*shared)(reply.failureAs<Done>());
    }
    const BankCardEntity& card = reply.data();
    if (card.cardType() == "0001") {
      if (card.bankCode() != bankCode) return refuse("卡号与所选银行不匹配");
      return std::move(*shared)(Reply<Done>::ok({}));
    }
    if (card.cardType() == "0002") return refuse("还贷账号不支持信用卡");
    if (card.cardType() == "0003") return refuse("还贷账号不支持预付卡");
    refuse("还贷账号只支持借记卡");
  });
}

// The length error is recognised by its text, so it must come from the same key as in formChecks.
// Other texts go to promptLong.
void NewLoanViewController::promptUser(const std::string& text) {
  if (text == loanLocalized("Error_NameLength")) return showPrompt(text);
  promptLong(text);
}

void NewLoanViewController::handOff(const Done&) { save(); }

void NewLoanViewController::save() {
  LoanOperations::NewGroup group{text(groupName_), bankCode_, bankName_, text(accountName_), text(cardNo_), {}};
  // The day goes once the user has chosen one, "无提醒" ("0") included.
  if (remindChosen_) group.remindDay = std::to_string(remindDay_);
  // The day is copied because the reply may come after the screen has gone; the reminder is stored
  // even then, and only the steps on the screen need me.
  const int day = remindDay_;
  auto weak = platform::weakSelf(this);
  LoanOperations::addGroup(group, [weak, day](Reply<std::optional<std::string>> reply) {
    auto me = weak.lock();
    if (!reply.isOk()) {
      if (me && reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    const auto& id = reply.data();
    // Without an id there is no key for a reminder and no group to select, so nothing further
    // happens and the form stays open.
    if (!id) return;
    // The server has the group: its reminder may be kept now.
    if (day >= 1) loan::replaceReminder(*id, day, 5, kLoanAddedText);
    if (me) me->reloadGroupsWithSelectedGroup(*id);
  });
}

void NewLoanViewController::reloadGroupsWithSelectedGroup(const std::string& groupId) {
  auto weak = platform::weakSelf(this);
  LoanOperations::queryGroups(true, [weak, groupId](Reply<std::vector<LoanGroup>> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (reply.isOk()) {
      if (auto pay = me->loanPayController_.lock()) {
        const auto& groups = reply.data();
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const LoanGroup& g) { return LoanGroup::sameId(g.groupId, groupId); });
        // If the new id is not in the list, the repayment screen keeps the group it had and only
        // receives the new list.
        if (it != groups.end()) pay->setRepayGroup(*it);
        pay->setRepayGroups(groups);
      }
    } else if (reply.shouldPrompt()) {
      // The group is added all the same: the form gives way, and the repayment screen it leaves
      // the user on (its groups as they were) would otherwise not say why the new one is missing.
      me->showPrompt(reply.text());
    }
    // The form gives way; a login screen an expired login brought over it stays on top.
    auto nav = me->navigationController();
    if (nav && nav->topViewController() == me) nav->pop(true);
  });
}

void NewLoanViewController::backButtonPressed() {
  auto nav = navigationController();
  if (!nav) return;
  auto pay = loanPayController_.lock();
  // A user without a loan never sees an empty repayment screen.
  if (pay && pay->repayGroup()) {
    nav->pop(true);
  } else {
    nav->popToRoot(true);
  }
}

// --- the group list ------------------------------------------------------------------------------

std::shared_ptr<GroupListViewController> GroupListViewController::create() {
  auto screen = std::make_shared<GroupListViewController>();
  screen->setTitle(kTitle);
  return screen;
}

void GroupListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setEditButton();
  const auto& screen = platform::Device::screen().bounds;
  groupListView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  auto self = platform::sharedSelf(this);
  // The table is owned by this screen, so it gets the screen as a weak delegate and data source;
  // strong ones would form a cycle.
  groupListView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  groupListView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(groupListView_);
}

// Builds a new button for the current mode, so edit must flip editing_ before calling it.
void GroupListViewController::setEditButton() {
  auto button = ButtonCreater::barButtonWithText(loanLocalized(editing_ ? "Complete" : "Edit"));
  button->setExclusiveTouch(true);
  auto weak = platform::weakSelf(this);
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->edit();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(button));
}

void GroupListViewController::edit() {
  editing_ = !editing_;
  setEditButton();
  if (groupListView_) groupListView_->reloadData();
}

// Each group is a section with a single row, so path.section, not path.row, is the index into
// groups_ in the methods below. While groups_ is unset, during a reload or after a failed one, the
// table has no sections.
std::optional<int> GroupListViewController::numberOfSections(platform::ui::TableView&) {
  return groups_ ? static_cast<int>(groups_->size()) : 0;
}

int GroupListViewController::numberOfRows(platform::ui::TableView&, int) { return 1; }

std::optional<double> GroupListViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return LoanInfoCell::kHeight;
}

std::shared_ptr<platform::ui::TableViewCell> GroupListViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  auto cell = LoanInfoCell::create("CellID");
  if (!groups_ || path.section < 0 || static_cast<size_t>(path.section) >= groups_->size()) return cell;
  cell->updateWithGroupInfo((*groups_)[static_cast<size_t>(path.section)]);
  cell->setAccessoryType(editing_ ? platform::ui::TableViewCellAccessoryType::DetailDisclosureButton
                                  : platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void GroupListViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  if (!groups_ || path.section < 0 || static_cast<size_t>(path.section) >= groups_->size()) return;
  // A copy, so the group stays valid even if groups_ is replaced while the calls below run.
  const LoanGroup group = (*groups_)[static_cast<size_t>(path.section)];
  if (editing_) return openEdit(group);
  if (auto pay = loanPayController_.lock()) pay->setRepayGroup(group);
  if (auto nav = navigationController()) nav->pop(true);
}

void GroupListViewController::accessoryButtonTapped(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (!groups_ || path.section < 0 || static_cast<size_t>(path.section) >= groups_->size()) return;
  openEdit((*groups_)[static_cast<size_t>(path.section)]);
}

void GroupListViewController::openEdit(const LoanGroup& group) {
  auto editor = LoanGroupEditViewController::create();
  editor->setEditGroup(group);
  editor->setGroupList(platform::sharedSelf(this));
  if (auto nav = navigationController()) nav->push(editor, true);
}

void GroupListViewController::backButtonPressed() {
  auto nav = navigationController();
  if (!nav) return;
  auto pay = loanPayController_.lock();
  if (pay && pay->repayGroup()) {
    nav->pop(true);
    return;
  }
  // With no group to repay, the list leaves without animation and newLoan is called on the
  // repayment screen. The pop may release this screen, so only the local pay is used after it.
  nav->pop(false);
  if (pay) pay->newLoan();
}

// Clears the table at once, so rows of the old groups cannot be tapped while the request runs.
// After a failure it stays empty.
void GroupListViewController::reloadGroups() {
  groups_.reset();
  if (groupListView_) groupListView_->reloadData();
  auto weak = platform::weakSelf(this);
  LoanOperations::queryGroups(true, [weak](Reply<std::vector<LoanGroup>> reply) {
    auto me = weak.lock();
    if (!me) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    auto groups = std::move(reply).data();
    auto pay = me->loanPayController_.lock();
    // The current group is kept if its id is still there, taken from the new list so that a
    // changed name comes along; otherwise the first group is used. With B chosen from A, B and C,
    // deleting B selects A.
    std::optional<LoanGroup> chosen;
    if (pay && pay->repayGroup()) {
      const std::string current = pay->repayGroup()->groupId;
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const LoanGroup& g) { return LoanGroup::sameId(g.groupId, current); });
      if (it != groups.end()) chosen = *it;
    }
    if (!chosen && !groups.empty()) chosen = groups.front();
    me->groups_ = groups;
    if (pay) {
      pay->setRepayGroups(groups);
      // For an empty list chosen is empty, which leaves the repayment screen without a group;
      // backButtonPressed then takes its newLoan path.
      pay->setRepayGroup(chosen);
    }
    if (me->groupListView_) me->groupListView_->reloadData();
  });
}

// --- a group's settings --------------------------------------------------------------------------

std::shared_ptr<LoanGroupEditViewController> LoanGroupEditViewController::create() {
  return std::make_shared<LoanGroupEditViewController>();
}

// Can be called before or after the view is loaded: the name waits in editedName_ and the day in
// remindDay_ until viewDidLoad makes the fields. Both are read before group is moved away.
void LoanGroupEditViewController::setEditGroup(LoanGroup group) {
  editedName_ = group.groupName;
  remindDay_ = group.remindDay;
  editGroup_ = std::move(group);
  if (groupName_) groupName_->setValue(editedName_);
  setRemindDay(remindDay_);
}

void LoanGroupEditViewController::viewDidLoad() {
  LoanGroupFormBase::viewDidLoad();
  tableView()->setBackgroundColor(platform::ui::Color::clear());
  tableView()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  groupName_ = makeTextField(kLoanFieldFrame, "如房贷,车贷");
  groupName_->setValue(editedName_);
  nameKeyboard(*groupName_);
  configTextField(*groupName_);
  makeRemindField();
  auto remove = ButtonCreater::barButtonWithText(localized("Delete"));
  remove->setExclusiveTouch(true);
  auto weak = platform::weakSelf(this);
  remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->deleteGroup();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(remove));
  reloadForm();
}

std::vector<FormSection> LoanGroupEditViewController::formSections() {
  FormSection group;
  // An empty row that holds the place of the group's summary. It must stay in section 0, where
  // cellForRow and heightForRow treat it apart.
  group.rows = {FormRow{}};
  FormSection name;
  name.rows = {{.label = "贷款项目名称", .labelFrame = kLoanLabelFrame, .field = groupName_}};
  FormSection remind;
  remind.rows = {remindRow()};
  return {group, name, remind, saveSection()};
}

std::shared_ptr<platform::ui::TableViewCell> LoanGroupEditViewController::cellForRow(platform::ui::TableView& table,
                                                                                     platform::ui::IndexPath path) {
  if (path.section == 0) {
    auto cell = LoanInfoCell::create("loanInfo");
    if (editGroup_) cell->updateWithGroupInfo(*editGroup_);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  return LoanGroupFormBase::cellForRow(table, path);
}

std::optional<double> LoanGroupEditViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  return path.section == 0 ? LoanInfoCell::kHeight : 44.0;
}

std::vector<FormCheck> LoanGroupEditViewController::formChecks() const {
  return {{"请输入项目名称", [this] { return groupName_ && !groupName_->textField()->text().empty(); },
           [] { promptLong("请输入项目名称"); }}};
}

void LoanGroupEditViewController::sendInquiry(ReplyCallback<Done> done) {
  // Refusing here matters to handOff as well, which uses editGroup_ without a test.
  if (!editGroup_) return std::move(done)(Reply<Done>::refused({}, localized("Error_Data")));
  // The group's day, or the one the user chose ("无提醒" is "0": the server forgets the day too).
  std::optional<std::string> day;
  // The day is left out only if it was 0, still is 0 and was not picked. A group at 15 left
  // untouched sends "15", one set to none sends "0", and one that had none and was not touched
  // sends no day.
  if (remindChosen_ || remindDay_ > 0 || editGroup_->remindDay > 0) day = std::to_string(remindDay_);
  LoanOperations::updateGroup(editGroup_->groupId, groupName_->textField()->text(), day, std::move(done));
}

// The reminder is written again even if only the name changed. The list is told to reload before
// this screen is popped.
void LoanGroupEditViewController::handOff(const Done&) {
  if (auto list = groupList_.lock()) list->reloadGroups();
  // The old reminder goes first, so a day set back to none leaves no reminder.
  loan::replaceReminder(editGroup_->groupId, remindDay_, 9, kLoanEditedText);
  if (auto nav = navigationController()) nav->pop(true);
}

void LoanGroupEditViewController::deleteGroup() {
  closeKeyboards();
  auto weak = platform::weakSelf(this);
  AlertViewExt::alertWithTitle(
      kDeleteQuestion, "", [] {},
      [weak] {
        if (auto me = weak.lock()) me->deleteCommit();
      });
}

void LoanGroupEditViewController::deleteCommit() {
  if (!editGroup_) return;
  auto weak = platform::weakSelf(this);
  // The id is copied, so the reminder can be removed even if the screen has gone by the time the
  // reply comes.
  const std::string groupId = editGroup_->groupId;
  LoanOperations::deleteGroup(groupId, [weak, groupId](Reply<Done> reply) {
    auto me = weak.lock();
    // A group the server did not delete keeps its reminder.
    if (!reply.isOk()) {
      if (me && reply.shouldPrompt()) me->showPrompt(reply.text());
      return;
    }
    loan::deleteReminder(groupId);
    if (!me) return;
    if (auto list = me->groupList_.lock()) list->reloadGroups();
    if (auto nav = me->navigationController()) nav->pop(true);
  });
}

}  // namespace nvx
