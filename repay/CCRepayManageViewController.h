// "信用卡管理": one signed debit card and the credit cards bound to it (asked again every time the
// screen shows and after every unbinding), with their verification states. "编辑" shows a delete
// button on every credit card: a card still being verified ("2") cannot be unbound; any other is
// unbound after a confirmation. "+   添加信用卡" binds a further credit card to the debit card.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "repay/InquiryEntity.h"

namespace nvx {

class CCRepayManageViewController : public NVXBaseViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "CCRepayManageViewController";
  static constexpr const char* kTitle = "信用卡管理";
  static constexpr const char* kAddCard = "+   添加信用卡";
  static constexpr const char* kStillVerifying = "验证尚未完成，请稍后再试";
  static constexpr const char* kDeleteQuestion = "确定删除此信用卡吗？";

  static std::shared_ptr<CCRepayManageViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const InquiryItemEntity& debitCardInfo() const { return debitCardInfo_; }
  void setDebitCardInfo(InquiryItemEntity item) { debitCardInfo_ = std::move(item); }
  const std::optional<InquiryEntity>& inquiryData() const { return inquiryData_; }
  int maxBindNum() const { return maxBindNum_; }
  bool isEditing() const { return isEditing_; }

  void addNewCard();
  void editCreditCard();
  // The delete button of a bound credit card (its index in the list).
  void deleteCell(size_t index);
  void freeBind(const InquiryItemEntity& item);

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;

 private:
  void queryBindings();

  InquiryItemEntity debitCardInfo_;
  std::optional<InquiryEntity> inquiryData_;
  int maxBindNum_ = 0;
  bool isEditing_ = false;
  std::shared_ptr<CustomTableView> tableview_;
};

}  // namespace nvx
