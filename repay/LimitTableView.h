// A list of single-choice items fed by a data source: the items stand one under the other, the
// list is as high as the items that fit in 200 points (plus 5), and the rest scrolls.
#pragma once
#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace nvx {

class LimitTableView;

// Both operations are required: a data source cannot leave one out.
class LimitTableViewDataSource {
 public:
  virtual ~LimitTableViewDataSource() = default;
  virtual int numberOfRowsInLimitTableView(LimitTableView& list) = 0;
  // The view of the item at the index (from 0): the list's width, any height.
  virtual std::shared_ptr<platform::ui::View> itemInLimitTableView(LimitTableView& list, int index) = 0;
};

class LimitTableView : public platform::ui::View {
 public:
  static constexpr double kMaxHeight = 200;
  static constexpr double kWidth = 320;

  explicit LimitTableView(platform::ui::Rect frame);
  static std::shared_ptr<LimitTableView> create(platform::ui::Rect frame);
  // At (0, 0, 320, 200) with the data source (not owned); the items are loaded.
  static std::shared_ptr<LimitTableView> initWithDelegate(std::weak_ptr<LimitTableViewDataSource> dataSource);

  std::shared_ptr<LimitTableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<LimitTableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }

  // Builds the items; the first selectable one is selected.
  void loadView();
  // Removes every item and builds them again.
  void reloadData();
  void selectFistItem();
  // The tag of the selected item, or -1.
  int selectedItemIndex() const;

  // The visible height: the largest running sum of item heights not above 200.
  double height() const { return height_; }
  double totalHeight() const { return totalHeight_; }
  const std::shared_ptr<platform::ui::ScrollView>& contentScrollView() const { return contentScrollView_; }

  std::string kind() const override { return "LimitTableView"; }

 private:
  std::weak_ptr<LimitTableViewDataSource> dataSource_;
  double height_ = 0;
  double totalHeight_ = 0;
  std::shared_ptr<platform::ui::ScrollView> contentScrollView_;
  std::shared_ptr<platform::ui::View> line_;
};

}  // namespace nvx
