// The filter of the trade history: a start and an end day, each on a date picker that slides in
// from the bottom, and a trade type from the server's list ("全部" first). "确定" hands the choice
// to the receiver and goes back; back without it leaves the list as it was.
//
// The wallet's record search derives from it: it replaces viewDidLoad (calling this one first),
// addNextButton, numberOfSections (two: the dates only) and requestGetTradingTypeList, and fixes
// the type code with setTradingTypeCode.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/NVXBaseViewController.h"
#include "app/ui/NVXTableViewController.h"
#include "net/NetService.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "records/SearchTradingQueryViewControllerDelegate.h"
#include "records/TradeRecordParseData.h"

namespace nvx {

class SearchTradingQueryViewController : public NVXBaseViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "SearchTradingQueryViewController";
  static constexpr const char* kDisplayFormat = "yyyy年MM月dd日";
  static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";
  static constexpr const char* kAllTypes = "全部";
  static constexpr double kPanelHeight = 244;
  // 30 days.
  static constexpr int kDefaultSpanSeconds = 2'592'000;

  static std::shared_ptr<SearchTradingQueryViewController> create();
  std::string className() const override { return kClassName; }
  ~SearchTradingQueryViewController() override;

  void setDelegateData(std::weak_ptr<SearchTradingQueryViewControllerDelegate> delegate) {
    delegateData_ = std::move(delegate);
  }
  std::shared_ptr<SearchTradingQueryViewControllerDelegate> delegateData() const { return delegateData_.lock(); }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  // Asks the server for the trade types (a request still running is cancelled first).
  virtual void requestGetTradingTypeList();
  void displaySelectedDate();
  void showPickerViewAnimated();
  void dismissPickerViewAnimated();
  void tradingTypeChange(const GetTradingTypeParse& type);
  // Hands the filter to the receiver and goes back; without a type, a prompt.
  void theNextStep() override;
  // A right-aligned 16-point label on a clear background.
  static std::shared_ptr<platform::ui::Label> lableFrame(platform::ui::Rect frame, std::string title);

  // --- table ---
  std::optional<int> numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  std::optional<double> heightForHeader(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

  const std::vector<GetTradingTypeParse>& tradingTypeArray() const { return tradingTypeArray_; }
  const std::shared_ptr<platform::ui::Label>& startDateLabel() const { return startDateLabel_; }
  const std::shared_ptr<platform::ui::Label>& endDateLabel() const { return endDateLabel_; }
  const std::shared_ptr<platform::ui::Label>& tradingTypeLabel() const { return tradingTypeLabel_; }
  const std::shared_ptr<platform::ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<platform::ui::View>& pickerContainerView() const { return pickerContainerView_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  int currentSelectedState() const { return currentSelectedState_; }
  const std::optional<std::string>& startDate() const { return startDate_; }
  const std::optional<std::string>& endDate() const { return endDate_; }
  const std::optional<std::string>& tradingTypeCode() const { return tradingTypeCode_; }

 protected:
  void setTradingTypeCode(std::optional<std::string> code) { tradingTypeCode_ = std::move(code); }

 private:
  void takeTypes(std::vector<GetTradingTypeParse> types);
  // The day a label shows, at 00:00:00; nothing when it shows none.
  std::optional<platform::WallTime> labelDate(const platform::ui::Label& label) const;

  std::weak_ptr<SearchTradingQueryViewControllerDelegate> delegateData_;
  std::vector<GetTradingTypeParse> tradingTypeArray_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Label> startDateLabel_;
  std::shared_ptr<platform::ui::Label> endDateLabel_;
  std::shared_ptr<platform::ui::Label> tradingTypeLabel_;
  std::shared_ptr<platform::ui::View> pickerContainerView_;
  std::shared_ptr<platform::ui::DatePicker> datePicker_;
  int currentSelectedState_ = 0;
  std::optional<std::string> startDate_;
  std::optional<std::string> endDate_;
  std::optional<std::string> tradingTypeCode_;
  std::shared_ptr<NetService> request_;
};

// The list of trade types to choose one from; the chosen one goes to the executor after the
// chooser has gone back.
class TradingTypesViewController : public NVXTableViewController {
 public:
  static constexpr const char* kClassName = "TradingTypesViewController";
  static constexpr int kNameTag = 1000;
  using Executor = std::function<void(const GetTradingTypeParse&)>;

  static std::shared_ptr<TradingTypesViewController> create();
  std::string className() const override { return kClassName; }

  void setTradingTypes(std::vector<GetTradingTypeParse> types) { tradingTypes_ = std::move(types); }
  void setSelectedTradeName(std::string name) { selectedTradeName_ = std::move(name); }
  void setExecutor(Executor executor) { executor_ = std::move(executor); }

  void viewDidLoad() override;
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::vector<GetTradingTypeParse> tradingTypes_;
  std::string selectedTradeName_;
  Executor executor_;
};

}  // namespace nvx
