// The pop-over list of the 11-choose-5 plays with their prizes: a chosen row tells the delegate
// its index as decimal text.
#pragma once
#include <memory>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace nvx::lottery::elevenfive {

// Receives the play chosen in the list; the picking screen implements it to switch plays.
class delegateChange {
 public:
  virtual ~delegateChange() = default;
  // ElevenChoiceView sends "0" to "7", the row's position in the play table, so the order of the
  // rows is part of this contract.
  virtual void pushChange(const std::string& row) = 0;
};

class ElevenChoiceView : public platform::ui::View,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
 public:
  // Public because create uses std::make_shared; it sets only frame and colours, and leaves the
  // table to create.
  ElevenChoiceView();
  static std::shared_ptr<ElevenChoiceView> create();

  void setDelegate(std::weak_ptr<delegateChange> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::ui::TableView>& table() const { return table_; }

  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  std::string kind() const override { return "ElevenChoiceView"; }

 private:
  std::shared_ptr<platform::ui::TableView> table_;
  // Weak because the delegate owns this view: the picking screen holds it in playList_, and a
  // strong pointer back would keep both alive.
  std::weak_ptr<delegateChange> delegate_;
};

}  // namespace nvx::lottery::elevenfive
