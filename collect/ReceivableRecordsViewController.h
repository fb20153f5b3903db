// The history of group collections, in two segments: the finished ones and those still waiting
// for payers. A finished group opens read-only; a waiting one opens for changes, and when the
// group screen reports a change, only that group is read again: updated in place, or taken out
// of the waiting list once the server no longer counts it waiting (the finished list is then read
// again the next time it is shown). Each list is read once otherwise.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/CustomTableView.h"
#include "app/ui/NVXViewController.h"
#include "collect/CollectOperations.h"
#include "collect/ReceivableModels.h"
#include "collect/ReceivableViewController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

class ReceivableRecordsViewController : public NVXViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public ReceivableRecordDelegate {
 public:
  static constexpr const char* kClassName = "ReceivableRecordsViewController";
  static constexpr int kFinishedSegment = 0;
  static constexpr int kWaitingSegment = 1;
  static constexpr const char* kOneGroupDataError = "异常数据";

  static std::shared_ptr<ReceivableRecordsViewController> create();
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;

  void segmentedControlValueChanged();
  void ReceivableRecordEdit(ReceivableGroupViewController& screen, const ReceivableItem& item) override;

  const std::optional<std::vector<ReceivableItem>>& finished() const { return finished_; }
  const std::optional<std::vector<ReceivableItem>>& waiting() const { return waiting_; }
  bool finishedIsStale() const { return finishedStale_; }
  const std::shared_ptr<platform::ui::SegmentedControl>& segments() const { return segments_; }
  // The row texts: name, date ("yyyy-MM-dd"), amount line, state line.
  std::vector<std::string> rowTexts(const ReceivableItem& group, bool waiting) const;

  int numberOfRows(platform::ui::TableView& table, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath path) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 50.0; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 private:
  std::shared_ptr<ReceivableRecordsViewController> me() {
    return platform::sharedSelf(this);
  }
  bool isWaitingTable(const platform::ui::TableView& table) const { return &table == waitingTable_.get(); }
  std::shared_ptr<CustomTableView> makeTable();
  void load(CollectOperations::GroupList which);
  void groupChanged(const std::string& groupId, const Reply<ReceivableItemList>& reply);

  std::optional<std::vector<ReceivableItem>> finished_;
  std::optional<std::vector<ReceivableItem>> waiting_;
  bool finishedStale_ = false;
  std::shared_ptr<platform::ui::SegmentedControl> segments_;
  std::shared_ptr<CustomTableView> finishedTable_;
  std::shared_ptr<CustomTableView> waitingTable_;
};

}  // namespace nvx
