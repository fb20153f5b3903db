// The loan-group screens, all on behalf of the repayment screen (known weakly: it lies below them on
// the stack), whose groups and chosen group they set when they finish:
//   - NewLoanViewController ("新建还贷项目"): name, bank, the account twice, the borrower, the
//     reminder day; the account is checked by the server (only a debit card of the chosen bank),
//     the group added, the list reloaded with the new group chosen;
//   - GroupListViewController ("贷款项目"): picks the group to repay, or in edit mode opens one;
//   - LoanGroupEditViewController ("还贷项目设置"): renames a group, changes its reminder day,
//     deletes it.
// A group with a reminder day has a monthly local reminder "loan_<group id>" in the reminder store.
// The reminder names only the group: no account number is kept in it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/BusinessFormViewController.h"
#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/TableView.h"
#include "records/ReminderEntity.h"
#include "repay/LoanModels.h"
#include "repay/LoanPages.h"

namespace nvx {

class RepayloanViewController;

namespace loan {
inline constexpr const char* kReminderPrefix = "loan_";
inline constexpr const char* kReminderCategory = "个人还贷";
// The reminder of a group on its day of this month, at the hour, repeating monthly; nothing for no
// day.
std::shared_ptr<ReminderEntity> reminderFor(const std::string& groupId, int day, int hour, std::string text);
// Replaces the group's reminder (none for day 0).
void replaceReminder(const std::string& groupId, int day, int hour, std::string text);
void deleteReminder(const std::string& groupId);
}  // namespace loan

// Shared by the new-loan and edit forms: the reminder-day row and its picker.
class LoanGroupFormBase : public InquiryForm<Done> {
 public:
  int remindDay() const { return remindDay_; }
  // Shows the picker of the 29 choices with the current day chosen.
  void chooseRemindDay();
  const std::shared_ptr<FormField>& remindField() const { return remind_; }
  // Where a text field's centre is brought below the table's top while it is edited.
  static constexpr double kEditCentre = 100;

 protected:
  bool needsReaderGate() const override { return false; }
  // A text field of the form: while edited, its centre stands kEditCentre below the table's top.
  static void configTextField(FormField& field);
  // A loan's name and the borrower's are words: typed on the letters keyboard, not the numbers one
  // the form's fields start with.
  static void nameKeyboard(FormField& field);
  // The forms' refusals before anything is sent stay 2 s (the server's failures, the base's 1.4 s).
  static void promptLong(const std::string& text);
  // The reminder-day field (made in viewDidLoad by the form).
  void makeRemindField();
  void setRemindDay(int day);
  FormRow remindRow();
  FormSection saveSection();
  std::weak_ptr<LoanGroupFormBase> weakSelf();

  int remindDay_ = 0;
  // The user chose a day on the picker ("无提醒" too): the form then holds one to send.
  bool remindChosen_ = false;
  std::shared_ptr<FormField> remind_;
  std::shared_ptr<platform::ui::View> footer_;
};

class NewLoanViewController : public LoanGroupFormBase, public BankListViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "NewLoanViewController";
  static constexpr const char* kTitle = "新建还贷项目";
  static constexpr int kTableTag = 111;
  static constexpr size_t kNameMaxChars = 32;

  static std::shared_ptr<NewLoanViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void backButtonPressed() override;

  void setLoanPayController(std::weak_ptr<RepayloanViewController> pay) { loanPayController_ = std::move(pay); }
  const std::string& bankCode() const { return bankCode_; }
  const std::string& bankName() const { return bankName_; }
  const std::shared_ptr<FormField>& groupNameField() const { return groupName_; }
  const std::shared_ptr<FormField>& cardNoField() const { return cardNo_; }
  const std::shared_ptr<FormField>& reCardNoField() const { return reCardNo_; }
  const std::shared_ptr<FormField>& accountNameField() const { return accountName_; }

  void bankListController(BankListViewController& chooser, const platform::Json& bank) override;
  // The save row: the checks in order, the card check, then save.
  void checkCardNo() { theNextStep(); }
  // Adds the group as the form holds it; its reminder once the server has it.
  void save();
  // The list asked again; the group of the identifier becomes the repayment screen's, then pop.
  void reloadGroupsWithSelectedGroup(const std::string& groupId);

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // Its checks and the card check's refusals are 2 s prompts (the name's length excepted).
  void promptUser(const std::string& text) override;
  // The card check: a debit card of the chosen bank passes, anything else is refused here.
  void sendInquiry(ReplyCallback<Done> done) override;
  // The card passed: the group is added.
  void handOff(const Done& checked) override;

 private:
  void openBankList();
  std::string text(const std::shared_ptr<FormField>& field) const;

  std::weak_ptr<RepayloanViewController> loanPayController_;
  std::string bankCode_;
  std::string bankName_;
  std::shared_ptr<FormField> groupName_;
  std::shared_ptr<FormField> bank_;
  std::shared_ptr<FormField> cardNo_;
  std::shared_ptr<FormField> reCardNo_;
  std::shared_ptr<FormField> accountName_;
};

class GroupListViewController : public NVXViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "GroupListViewController";
  static constexpr const char* kTitle = "贷款项目";

  static std::shared_ptr<GroupListViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void backButtonPressed() override;

  const std::optional<std::vector<LoanGroup>>& groups() const { return groups_; }
  void setGroups(std::optional<std::vector<LoanGroup>> groups) { groups_ = std::move(groups); }
  void setLoanPayController(std::weak_ptr<RepayloanViewController> pay) { loanPayController_ = std::move(pay); }
  bool isEditing() const { return editing_; }
  // Toggles the edit mode.
  void edit();
  // Asked again after a change; the repayment screen gets the list and its group from it.
  void reloadGroups();

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void accessoryButtonTapped(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void setEditButton();
  void openEdit(const LoanGroup& group);

  std::optional<std::vector<LoanGroup>> groups_;
  std::shared_ptr<CustomTableView> groupListView_;
  bool editing_ = false;
  std::weak_ptr<RepayloanViewController> loanPayController_;
};

class LoanGroupEditViewController : public LoanGroupFormBase {
 public:
  static constexpr const char* kClassName = "LoanGroupEditViewController";
  static constexpr const char* kTitle = "还贷项目设置";
  static constexpr const char* kDeleteQuestion = "确定删除当前还贷项目?";

  static std::shared_ptr<LoanGroupEditViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::optional<LoanGroup>& editGroup() const { return editGroup_; }
  void setEditGroup(LoanGroup group);
  void setGroupList(std::weak_ptr<GroupListViewController> list) { groupList_ = std::move(list); }
  const std::shared_ptr<FormField>& groupNameField() const { return groupName_; }

  // The save row: the name check, the update, the reminder replaced.
  void save() { theNextStep(); }
  // The confirmation, then deleteCommit.
  void deleteGroup();
  void deleteCommit();

  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  std::string formTitle() const override { return kTitle; }
  std::vector<FormSection> formSections() override;
  std::vector<FormCheck> formChecks() const override;
  // The update.
  void sendInquiry(ReplyCallback<Done> done) override;
  void handOff(const Done& updated) override;

 private:
  std::optional<LoanGroup> editGroup_;
  std::string editedName_;
  std::weak_ptr<GroupListViewController> groupList_;
  std::shared_ptr<FormField> groupName_;
};

}  // namespace nvx
