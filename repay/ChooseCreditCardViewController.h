// The saved credit cards ("历史还款信用卡"): the server's list of the cards the user repaid, one
// row each (the label, or "无标识" in grey, over the number in groups of four). A tap hands the
// card to the delegate and closes the list; the detail button opens the card's label and delete
// (DetailCreditCardViewController), after whose save or delete the list is asked again.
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
#include "repay/CreditCard.h"

namespace nvx {

class ChooseCreditCardViewController;
class DetailCreditCardViewController;

class ChooseCreditCardViewControllerDelegate {
 public:
  virtual ~ChooseCreditCardViewControllerDelegate() = default;
  virtual void cccvd(ChooseCreditCardViewController& chooser, const std::shared_ptr<CreditCard>& card) = 0;
};

class DetailCreditCardViewControllerDelegate {
 public:
  virtual ~DetailCreditCardViewControllerDelegate() = default;
  // After a successful delete or label update.
  virtual void dbavc(DetailCreditCardViewController& detail, const std::shared_ptr<CreditCard>& card, int indexPath) = 0;
};

class ChooseCreditCardViewController : public NVXViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public DetailCreditCardViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "ChooseCreditCardViewController";
  static constexpr const char* kTitle = "历史还款信用卡";
  static constexpr const char* kEmptyText = "还款成功后自动保存，下次免输入";
  static constexpr const char* kNoMemo = "无标识";

  static std::shared_ptr<ChooseCreditCardViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setDelegate(std::weak_ptr<ChooseCreditCardViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<CreditCard>>& creditCardInfos() const { return creditCardInfos_; }
  const std::shared_ptr<platform::ui::Label>& emptyLabel() const { return emptyLabel_; }

  void dbavc(DetailCreditCardViewController& detail, const std::shared_ptr<CreditCard>& card, int indexPath) override;

  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  void accessoryButtonTapped(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void requestCards();

  std::weak_ptr<ChooseCreditCardViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<CreditCard>> creditCardInfos_;
  std::shared_ptr<CustomTableView> table_;
  std::shared_ptr<platform::ui::Label> emptyLabel_;
};

// One saved card: its number (not editable), its label (at most 16 characters), the delete and
// the save ("Ok", which first ends the label's editing so that what is typed is what is saved).
class DetailCreditCardViewController : public NVXViewController,
                                       public platform::ui::TextFieldDelegate,
                                       public CustomTableViewDelegate {
 public:
  static constexpr const char* kClassName = "DetailCreditCardViewController";
  static constexpr const char* kTitle = "编辑历史还款信用卡";
  static constexpr const char* kDeleteTitle = "删除此还款信用卡";
  static constexpr const char* kDeleteQuestion = "您确定要删除此历史还款信用卡";
  static constexpr const char* kUpdated = "账户信息更新成功";
  static constexpr size_t kMemoLimit = 16;
  static constexpr int kCardTag = 100;
  static constexpr int kMemoTag = 101;

  static std::shared_ptr<DetailCreditCardViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<CreditCard>& creditCard() const { return creditCard_; }
  void setCreditCard(std::shared_ptr<CreditCard> card) { creditCard_ = std::move(card); }
  void setIndexPath(int row) { indexPath_ = row; }
  void setDelegate(std::weak_ptr<DetailCreditCardViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::TextField>& memoField() const { return memoField_; }

  // The delete button: the question, whose "Delete" sends the delete.
  void deleteCardRecord();
  // "Ok": saves the label.
  void updateCardInfo();

  std::optional<bool> shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                             const std::string& replacement) override;
  void didEndEditing(platform::ui::TextField& field) override;
  std::optional<bool> shouldReturn(platform::ui::TextField& field) override;
  void touchUpInsideEndedCustomTableView(CustomTableView& table) override;

  // Whether the label may change so: never past 16 characters unless characters are replaced or
  // deleted; inserted text of letters, digits and Chinese characters, or of the allowed marks.
  static bool memoAccepts(const std::string& memo, platform::Range16 range, const std::string& replacement);

 private:
  void tellDelegateAndPop();

  std::shared_ptr<CreditCard> creditCard_;
  int indexPath_ = 0;
  std::weak_ptr<DetailCreditCardViewControllerDelegate> delegate_;
  std::shared_ptr<platform::ui::TextField> cardField_;
  std::shared_ptr<platform::ui::TextField> memoField_;
};

}  // namespace nvx
