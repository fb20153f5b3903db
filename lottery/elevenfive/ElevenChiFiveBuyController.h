// The 11-choose-5 bet list ("ElevenChiFiveBuyController"): the picking screen's picks, newest on
// top, each with the two-step delete and a swipe delete; a tapped pick is marked to be replaced
// by the next 确认 and the list returns to the picking screen. The list's other controls (the
// multiple and chase bar, 清空列表, 发起合买, 确认购买, the two add buttons) are shown and do
// nothing: no order is placed from this list.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery::elevenfive {

class ElevenChoiceFiveController;

class ElevenChiFiveBuyController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ElevenChiFiveBuyController";

  ElevenChiFiveBuyController() = default;
  static std::shared_ptr<ElevenChiFiveBuyController> create() { return std::make_shared<ElevenChiFiveBuyController>(); }
  std::string className() const override { return kClassName; }

  void set_elevenChoiceFiveController(std::weak_ptr<ElevenChoiceFiveController> picker) { picker_ = std::move(picker); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // A row's "删除" (table row r: the pick n - 1 - r).
  void deleteCell(int row);
  void back();

  // --- the pick being changed: set by a row tap, cleared once the picking screen used it ---
  const std::string& choiceBall_Str() const { return choiceBall_Str_; }
  int32_t zhuShu_int() const { return zhuShu_int_; }
  bool popBool() const { return popBool_; }
  bool popBool_P() const { return popBool_P_; }
  void editDone();
  int32_t zuHeNum() const { return 0; }

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::ui::Label>& moneyLabel() const { return moneyLabel_; }

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  bool commitEditing(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 54; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<std::string> titleForDeleteConfirmation(platform::ui::TableView&, platform::ui::IndexPath) override;

 private:
  size_t pickCount() const;
  void removePick(int row);
  void refresh();

  std::weak_ptr<ElevenChoiceFiveController> picker_;
  std::string choiceBall_Str_;
  int32_t zhuShu_int_ = -1;
  bool popBool_ = false;
  bool popBool_P_ = false;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> countLabel_;
  std::shared_ptr<platform::ui::Label> moneyLabel_;
};

}  // namespace nvx::lottery::elevenfive
