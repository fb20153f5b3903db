// Adding a withdrawal card ("添加提现银行卡"): the holder's name, the bank from the bank chooser
// and the card number twice; the number is checked against the bank on the server, saved as a
// withdrawal card and handed to whoever opened the screen.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "transfer/BankInfos.h"
#include "transfer/ChooseBankViewController.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

// Held through a weak pointer, so the implementer must be kept alive elsewhere. If it has gone by
// the time the server answers, the card is still saved and the call is skipped.
class AddBankViewControllerDelegate {
 public:
  virtual ~AddBankViewControllerDelegate() = default;
  // After the server has saved the card.
  virtual void addBank(const GetUserCardRecordEntity& card) = 0;
};

// Has to be owned by a shared_ptr, as create() provides, because me() and the weak captures in the
// callbacks depend on it.
class AddBankViewController : public NVXViewController,
                              public ChooseBankViewControllerDelegate,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public platform::ui::TextFieldDelegate,
                              public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "AddBankViewController";
  static constexpr const char* kTitle = "添加提现银行卡";
  static constexpr const char* kNamePlaceholder = "开户姓名";
  static constexpr const char* kCardPlaceholder = "开户借记卡卡号";
  static constexpr const char* kCardAgainPlaceholder = "确认开户借记卡卡号";
  static constexpr const char* kBankRow = "开户银行";
  static constexpr const char* kSave = "保存";
  // From here to kAlreadySaved stand the texts firstRefusal() can return, listed in the order in
  // which it tests them.
  static constexpr const char* kEnterName = "请输入姓名";
  static constexpr const char* kNameTooLong = "您输入的姓名过长";
  static constexpr const char* kChooseBank = "请选择银行";
  static constexpr const char* kEnterCard = "请输入正确卡号";
  static constexpr const char* kEnterCardAgain = "请再次输入正确卡号";
  static constexpr const char* kCardsDiffer = "您输入的卡号不一致";
  static constexpr const char* kAlreadySaved = "您已添加过此银行卡";
  static constexpr const char* kBusId = "300007";

  static std::shared_ptr<AddBankViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDelegate(std::weak_ptr<AddBankViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Cards to be refused as duplicates; set them before save() runs. Both nullopt and an empty list
  // let any number past that rule.
  void setAllBankCradList(std::optional<std::vector<GetUserCardRecordEntity>> cards) { allBankCradList_ = std::move(cards); }
  const BankInfos& bankinfo() const { return bankinfo_; }

  // The outcome does not come back from this call: a failure may show a prompt, and success
  // reaches the delegate and closes the screen.
  void save();
  void chooseBank();
  void cbvcd(ChooseBankViewController* chooser, const std::shared_ptr<BankInfos>& bankInfo) override;

  // This and the next three accessors return null until viewDidLoad() has created the views.
  const std::shared_ptr<platform::ui::TextField>& nameTF() const { return nameTF_; }
  const std::shared_ptr<platform::ui::TextField>& cardNoTF() const { return cardNoTF_; }
  const std::shared_ptr<platform::ui::TextField>& reCardNoTF() const { return reCardNoTF_; }
  const std::shared_ptr<platform::ui::Label>& bankLB() const { return bankLB_; }

  // Section 0 is the form and section 1 the save button; cellForRow() and didSelectRow() are
  // written for exactly this layout.
  std::optional<int> numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView&, int section) override { return section == 0 ? 4 : 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 private:
  // Reads the fields without changing or showing anything, so the caller has to prompt.
  std::optional<std::string> firstRefusal() const;
  void closeKeyboards();
  // Expects the cleaned number that the server has just accepted for the bank, with saving_
  // already set by save().
  void saveCard(const std::string& cardNo);
  std::shared_ptr<AddBankViewController> me() { return platform::sharedSelf(this); }

  std::weak_ptr<AddBankViewControllerDelegate> delegate_;
  // A copy taken when the screen is opened; it does not follow later changes in the caller's list.
  std::optional<std::vector<GetUserCardRecordEntity>> allBankCradList_;
  // Supplies the bank code for both requests. Its name is copied to bankLB_, and the label's text
  // is what gets checked and sent as the bank name.
  BankInfos bankinfo_;
  std::shared_ptr<platform::ui::TextField> nameTF_;
  std::shared_ptr<platform::ui::TextField> cardNoTF_;
  std::shared_ptr<platform::ui::TextField> reCardNoTF_;
  std::shared_ptr<platform::ui::Label> bankLB_;
  std::shared_ptr<CustomTableView> tableview_;
  // True from the start of the first request until that one fails or the second is answered;
  // save() sends nothing meanwhile.
  bool saving_ = false;
};

}  // namespace nvx
