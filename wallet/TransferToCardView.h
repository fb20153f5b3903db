// The withdrawal pane of the transfer screen: one of the user's saved withdrawal cards, the
// amount with the fee it costs, the arrival mode where the card's bank offers it, a note and a
// text message to a number. Checks the input against the withdrawable balance and the
// single-withdrawal limit, asks the server for the binding fee (300007) and opens the
// confirmation with the server's fee.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "transfer/CheckRule.h"
#include "wallet/AddBankViewController.h"
#include "wallet/BankCardListViewController.h"
#include "wallet/core/WalletModels.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

struct WithdrawalRecord;

class TransferToCardViewDelegate {
 public:
  virtual ~TransferToCardViewDelegate() = default;
  virtual void changeToWallet() {}
  virtual void getPhoneNumToCard() {}
  // Load the withdrawal fee rules again (a card was chosen).
  virtual void FeeRequest() {}
  virtual void toCheckRules() {}
};

class TransferToCardView : public platform::ui::View,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public platform::ui::TextFieldDelegate,
                           public CustomTableViewDelegate,
                           public BankCardListViewControllerDelegate,
                           public AddBankViewControllerDelegate {
 public:
  static constexpr const char* kAmountPlaceholder = "提现金额";
  static constexpr const char* kNotePlaceholder = "备注";
  static constexpr const char* kSmsLabel = "短信提醒收款人";
  static constexpr const char* kChooseCard = "请输选择银行卡";
  static constexpr const char* kEnterAmount = "请输入提现金额";
  static constexpr const char* kBelowMinimum = "提现金额最少1.00元";
  static constexpr const char* kOverLimit = "单笔提现超过限额";
  static constexpr const char* kEnterNumber = "请输入手机号码";
  static constexpr const char* kOverBalance = "账户可提现余额不足";
  static constexpr const char* kNoteTooLong = "您输入的备注的内容过多";
  static constexpr const char* kFeeRules = "收费规则";
  static constexpr const char* kWithdrawalCardUsage = "7";
  static constexpr const char* kModesBusid = "300007_1";
  static constexpr int kCommonModeTag = 1000;
  static constexpr int kCommonMode = 10;
  // A fee bill other than the fee shown is asked about: the fee and what leaves the wallet (the
  // amount and its fee) the pane showed, then the bill's, each "%@" in yuan.
  static constexpr const char* kFeeChangedMessage =
      "您确认的手续费为%@元，扣款金额%@元；本次实际手续费为%@元，扣款金额%@元。是否继续提现？";
  static constexpr const char* kFeeChangedGoOn = "继续提现";

  explicit TransferToCardView(platform::ui::Rect frame);
  static std::shared_ptr<TransferToCardView> create(platform::ui::Rect frame);

  void setDelegate(std::weak_ptr<TransferToCardViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::optional<WalletInfo>& winfo() const { return winfo_; }
  void setWinfo(std::optional<WalletInfo> info) { winfo_ = std::move(info); }
  const std::vector<std::string>& maxArray() const { return maxArray_; }
  void setMaxArray(std::vector<std::string> fields);
  bool hasMaxArray() const { return hasMaxArray_; }
  const std::vector<CheckRule>& rules() const { return rules_; }
  void setRules(std::vector<CheckRule> rules) { rules_ = std::move(rules); }

  // The saved withdrawal cards; the first becomes the chosen one.
  void getBankListRequest();
  // No card chosen.
  bool isCardNoNull() const { return !card_; }
  void getUserBankInfo(const GetUserCardRecordEntity& card);
  // The displayed fee for the amount field's text.
  void commission();
  // "下一步": the checks in order, then the fee request.
  void nextStep();
  void getFeeRequest(int mode);
  // The card row: the saved cards, or the add-card screen when none is chosen.
  void cardRowTapped();
  // The common arrival mode's row.
  void modeRowTapped();
  void reloadTable();

  // --- BankCardListViewControllerDelegate, AddBankViewControllerDelegate ---
  void selectBank(const GetUserCardRecordEntity& card) override { getUserBankInfo(card); }
  void deleteBank(const GetUserCardRecordEntity& card) override;
  void addBank(const GetUserCardRecordEntity& card) override { getUserBankInfo(card); }

  const std::optional<GetUserCardRecordEntity>& chosenCard() const { return card_; }
  int modeCount() const { return card_ ? modeCount_ : 0; }
  // The chosen card's bank as the withdrawal business answered it.
  const std::optional<BankListEntity>& bankEntity() const { return bankEntity_; }
  int transferMode() const { return transferMode_; }
  const std::shared_ptr<platform::ui::Label>& bankLB() const { return bankLB_; }
  const std::shared_ptr<platform::ui::Label>& nameLB() const { return nameLB_; }
  const std::shared_ptr<platform::ui::Label>& cardLB() const { return cardLB_; }
  const std::shared_ptr<platform::ui::ImageView>& bankImageView() const { return bankImageView_; }
  const std::shared_ptr<platform::ui::Label>& feeLB() const { return feeLB_; }
  const std::shared_ptr<platform::ui::TextField>& monenyTF() const { return monenyTF_; }
  const std::shared_ptr<platform::ui::TextField>& tipTF() const { return tipTF_; }
  const std::shared_ptr<platform::ui::TextField>& phoneNumTF() const { return phoneNumTF_; }
  const std::shared_ptr<platform::ui::Switch>& smsSwitch() const { return smsSwitch_; }
  const std::shared_ptr<CustomTableView>& tableview() const { return tableview_; }

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, platform::ui::IndexPath indexPath) override;
  std::optional<bool> shouldBeginEditing(platform::ui::TextField& field) override;
  void didBeginEditing(platform::ui::TextField& field) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

 private:
  enum class Row { Card, Amount, Mode, Note, Switch, Number };
  Row rowAt(int row) const;
  void build();
  void closeKeyboards();
  // The keyboards closed and the form back at its top.
  void finishEditing();
  void scrollTo(double y);
  std::optional<std::string> firstRefusal();
  // The confirmation of the last fee bill.
  void openConfirmation(WithdrawalRecord infoDic);
  std::shared_ptr<TransferToCardView> me() { return platform::sharedSelf(this); }

  std::weak_ptr<TransferToCardViewDelegate> delegate_;
  std::optional<WalletInfo> winfo_;
  std::vector<std::string> maxArray_;
  bool hasMaxArray_ = false;
  std::vector<CheckRule> rules_;
  std::optional<GetUserCardRecordEntity> card_;
  std::optional<BankListEntity> bankEntity_;
  std::optional<TakeCashFeeEntity> fee_;
  int modeCount_ = 0;
  int transferMode_ = 0;
  bool modeSelected_ = false;
  int64_t shownFeeFen_ = 0;
  // The form's own content size while the note has it stretched.
  std::optional<platform::ui::Size> stretchedFrom_;
  bool asking_ = false;
  // Counts the fee bills: an answer to the question about an older one opens nothing.
  uint64_t feeBills_ = 0;

  std::shared_ptr<CustomTableView> tableview_;
  std::shared_ptr<platform::ui::Label> bankLB_;
  std::shared_ptr<platform::ui::Label> nameLB_;
  std::shared_ptr<platform::ui::Label> cardLB_;
  std::shared_ptr<platform::ui::ImageView> bankImageView_;
  std::shared_ptr<platform::ui::TextField> monenyTF_;
  std::shared_ptr<platform::ui::Label> hintLb_;
  std::shared_ptr<platform::ui::Label> feeLB_;
  std::shared_ptr<platform::ui::TextField> tipTF_;
  std::shared_ptr<platform::ui::TextField> phoneNumTF_;
  std::shared_ptr<platform::ui::Switch> smsSwitch_;
};

}  // namespace nvx
