// "还款管理": the debit cards the user signed for repayment without a card, each with the state of
// its verification ("管理" passed, "验证中", "未通过"), asked again every time the screen shows,
// with the note on how many may be signed and the way to add one. Only a passed card reacts to a
// tap: it opens the management of its credit cards.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/ui/CardProtectView.h"
#include "app/ui/CustomTableView.h"
#include "app/ui/NVXBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "repay/InquiryEntity.h"

namespace nvx {

class NCCRepayManageViewController : public NVXBaseViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "NCCRepayManageViewController";
  static constexpr const char* kTitle = "还款管理";
  static constexpr const char* kAddCard = "+ 添加还款储蓄卡";
  static constexpr const char* kMaxNote = "* 您最多可有%d张储蓄卡用作无卡还款";
  static constexpr const char* kNoCardImage = "ncc_no_card.png";

  static std::shared_ptr<NCCRepayManageViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The add box and the big add button: the debit-card form of this road.
  void addNewCard();
  void getNCCRepay();
  void setCardNum();

  const std::optional<InquiryEntity>& inquiryData() const { return inquiryData_; }
  int maxDebitCardNum() const { return maxDebitCardNum_; }
  const std::shared_ptr<platform::ui::Label>& cardNumLabel() const { return cardNumLabel_; }
  const std::shared_ptr<CardProtectView>& ptView() const { return ptView_; }
  const std::shared_ptr<platform::ui::View>& addBackground() const { return addBackground_; }
  const std::shared_ptr<platform::ui::Button>& noCardAddBtn() const { return noCardAddBtn_; }
  const std::shared_ptr<platform::ui::ImageView>& noCardImage() const { return noCardImage_; }

  std::optional<int> numberOfSections(platform::ui::TableView& table) override;
  int numberOfRows(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  void addAddCardView();
  const InquiryItemEntity* itemAt(int section) const;

  std::shared_ptr<CustomTableView> tableview_;
  std::optional<InquiryEntity> inquiryData_;
  int maxDebitCardNum_ = 0;
  std::shared_ptr<platform::ui::Label> cardNumLabel_;
  std::shared_ptr<CardProtectView> ptView_;
  std::shared_ptr<platform::ui::View> addBackground_;
  std::shared_ptr<platform::ui::Button> noCardAddBtn_;
  std::shared_ptr<platform::ui::ImageView> noCardImage_;
};

}  // namespace nvx
