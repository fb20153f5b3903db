// The pull-up footer of the large-transfer card lists: "上拉加载更多" inside the table, just below
// its rows (at the table's bottom edge while the rows are fewer than a screen), so that the user
// pulling the list up sees what the pull does. Placed again after every load.
#pragma once
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace nvx {

class LoadMoreFooter {
 public:
  static constexpr const char* kText = "上拉加载更多";
  static constexpr double kHeight = 60;

  // Adds the footer to the table the first time, then moves it below the rows as they stand.
  void place(platform::ui::TableView& table);
  const std::shared_ptr<platform::ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<platform::ui::Label> label_;
};

}  // namespace nvx
