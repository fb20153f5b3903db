// The lottery account's top-up area: the menu ("账户充值": the pay service, the card, the records
// and the hotline), the top-up records ("充值纪录") and a record's detail ("充值记录详情").
//
// The server has no message that lists top-ups: the records list asks for nothing and shows only
// its "查看更多..." row (sending the card top-up's order message in its place would open a real
// top-up order). The detail shows what a record would carry, each value on its own line.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class ChargeViewController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::ActionSheetDelegate {
 public:
  static constexpr const char* kClassName = "ChargeViewController";

  static std::shared_ptr<ChargeViewController> create() { return std::make_shared<ChargeViewController>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  int numberOfRows(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 44; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;

  void telAction();
  // The row that opened the top-up form last: the form's mode.
  int selected() const { return selected_; }
  void setSelected(int row) { selected_ = row; }

 private:
  int selected_ = 0;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

// A row of label pairs on the row panel, which the chase-plan list fills with a plan's game,
// amount chased so far, total, state and creation time; the captions show before any value.
class ChargeDetailCell : public platform::ui::TableViewCell {
 public:
  ChargeDetailCell();
  std::string kind() const override { return "ChargeDetailCell"; }

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& qiShuLabel() const { return qiShuLabel_; }
  const std::shared_ptr<platform::ui::Label>& moneyE() const { return moneyE_; }
  const std::shared_ptr<platform::ui::Label>& betTimeLabel() const { return betTimeLabel_; }
  const std::shared_ptr<platform::ui::Label>& jiangJinLabel() const { return jiangJinLabel_; }
  const std::shared_ptr<platform::ui::Label>& showTime() const { return showTime_; }
  const std::shared_ptr<platform::ui::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<platform::ui::Label>& money() const { return money_; }
  const std::shared_ptr<platform::ui::Label>& state() const { return state_; }
  const std::shared_ptr<platform::ui::Label>& jiangJin() const { return jiangJin_; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_, qiShuLabel_, moneyE_, betTimeLabel_, jiangJinLabel_, showTime_,
      stateLabel_, money_, state_, jiangJin_;
};

// One top-up as the detail shows it.
struct ChargeRecord {
  std::string timeMs;  // milliseconds since 1970, decimal text
  std::string amount;
  std::string type;
  std::string state;
  std::string remark;
  std::string orderId;
};

class ChargeRecords : public platform::ui::ViewController,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "ChargeRecords";

  static std::shared_ptr<ChargeRecords> create() { return std::make_shared<ChargeRecords>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(records_.size()) + 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 64; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  const std::vector<ChargeRecord>& records() const { return records_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

 private:
  int pageNum_ = 1;
  int allPage_ = 0;
  std::vector<ChargeRecord> records_;
  std::shared_ptr<platform::ui::TableView> tableView_;
};

class ChargeRecordDetail : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "ChargeRecordDetail";

  static std::shared_ptr<ChargeRecordDetail> create() { return std::make_shared<ChargeRecordDetail>(); }
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  // Appends the record's values to the fixed captions (loads the view).
  void show(const ChargeRecord& record);
  // The seven lines: time, amount, kind, top-up type, state, order number, remark.
  const std::vector<std::shared_ptr<platform::ui::Label>>& lines() const { return lines_; }

 private:
  std::vector<std::shared_ptr<platform::ui::Label>> lines_;
};

}  // namespace nvx::lottery
