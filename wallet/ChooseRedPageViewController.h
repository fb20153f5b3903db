// The choice of red packets for a wallet payment on the multi-pay screen: at most the server's
// count ("GIFT0"), a packet that may not be combined only alone, and a total face value never
// above the amount to pay (compared in whole fen). Leaving hands the total and the chosen ids
// (one per chosen row) to the caller; the marks stay with the caller for the next visit.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pay/WalletScreens.h"
#include "platform/ui/Label.h"
#include "wallet/RedPageInfoViewController.h"

namespace nvx {

class ChooseRedPageViewController : public RedPageInfoViewController, public RedPacketChooserScreen {
 public:
  static constexpr const char* kClassName = "ChooseRedPageViewController";
  static constexpr const char* kTitle = "选择红包";
  static constexpr const char* kNotMergeable = "所选红包不支持合并使用";
  static constexpr const char* kChosenNotMergeable = "已选红包不支持合并使用";
  static constexpr const char* kOverAmount = "所选红包总金额大于支付金额";
  // The check boxes carry kCheckTagBase + the row's key.
  static constexpr int kCheckTagBase = 20000;

  static std::shared_ptr<ChooseRedPageViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;
  void backButtonPressed() override;
  // A row is no way out of the payment: only its check box acts.
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override {}

  // --- RedPacketChooserScreen ---
  void setRedPageArray(std::vector<RedPacketItemEntity> items) override;
  void setIndexPathMap(std::shared_ptr<std::map<int, bool>> marks) override { indexPathMap_ = std::move(marks); }
  void setValidMaxAmount(int64_t fen) override { validMaxAmountFen_ = fen; }
  void setChoosenExecutor(Choice choice) override { choosenExecutor_ = std::move(choice); }

  // The key of a row in the marks.
  static int keyOf(int section, int row) { return section * (RedPagerEntity::kMaxGiftNum + 1) + row; }

  void request();
  // The total face value of the chosen rows, in fen; rebuilds the chosen ids and the no-mix flag.
  int64_t selectedRedPacketsAmount();
  std::string tipString();
  void chooseRedPage(int section, int row);

  int validMaxCount() const { return validMaxCount_; }
  // The ceiling of the chosen packets' total: the amount to pay, in fen.
  int64_t validMaxAmount() const { return validMaxAmountFen_; }
  const std::vector<std::string>& selectedGiftIdArray() const { return selectedGiftIdArray_; }

 protected:
  void addRedPageInfoCell(platform::ui::TableViewCell& cell, const RedPacketItemEntity& item,
                          platform::ui::IndexPath indexPath) override;
  // Its packets are those of the payment's kind; a further page would be asked without it.
  bool pagesFurther() const override { return false; }

 private:
  bool isChosen(int key) const;
  std::shared_ptr<std::map<int, bool>> indexPathMap_ = std::make_shared<std::map<int, bool>>();
  Choice choosenExecutor_;
  int64_t validMaxAmountFen_ = 0;
  int validMaxCount_ = 0;
  std::vector<std::string> selectedGiftIdArray_;
  bool isSelectedNoMix_ = false;
  std::shared_ptr<platform::ui::Label> selectedGiftsInfoLabel_;
  bool left_ = false;
};

}  // namespace nvx
