// A centred list pop-up with a title, offered to the lottery screens: the rows' texts in white on
// the overlay's dark container; a tap on a row hides the pop-up and tells the delegate the row.
// The panel is 293 wide and 220 high for up to three rows, 273 for more (the table scrolls from
// five rows on, rows are 53 high). The select view itself is never shown: it builds the panel and
// answers its table; the panel keeps it while it is shown.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ModalOverlay;
}

namespace nvx::lottery {

class KGSelectViewDelegate {
 public:
  virtual ~KGSelectViewDelegate() = default;
  virtual void selectRowWithIndex(int row) = 0;
};

class KGSelectView : public platform::ui::View,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<KGSelectView> create();

  const std::vector<std::string>& listContent() const { return listContent_; }
  void setListContent(std::vector<std::string> rows) { listContent_ = std::move(rows); }
  const std::string& kgTitle() const { return kgTitle_; }
  void setKgTitle(std::string title) { kgTitle_ = std::move(title); }
  std::shared_ptr<KGSelectViewDelegate> selectDelegate() const { return selectDelegate_.lock(); }
  platform::ui::ModalOverlay* kgView() const { return kgView_; }
  // The panel shown, while it is.
  std::shared_ptr<platform::ui::View> panel() const { return panel_.lock(); }

  // Builds the panel and shows it with the overlay's ordinary presentation, without its close
  // button.
  void showSelectViewWithDelegate(std::weak_ptr<KGSelectViewDelegate> delegate);

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  std::string kind() const override { return "KGSelectView"; }

 private:
  std::vector<std::string> listContent_;
  std::string kgTitle_;
  std::weak_ptr<KGSelectViewDelegate> selectDelegate_;
  std::weak_ptr<platform::ui::View> panel_;
  platform::ui::ModalOverlay* kgView_ = nullptr;
};

}  // namespace nvx::lottery
