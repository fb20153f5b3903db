/*
 * Shows a list of texts as a pop-up and passes the tapped row to a delegate. A new panel is built
 * for each showing and handed to the shared overlay, while this object answers the panel's table.
 * Set the title and the rows before showing: the title goes into a label at that moment, and the
 * row count decides the height.
 */
#include "lottery/core/KGSelectView.h"

#include "platform/foundation/WeakSelf.h"
#include "platform/ui/ModalOverlay.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery {

namespace {

constexpr double kSelectPanelWidth = 293;
constexpr double kSelectRowHeight = 53;

// The pop-up's panel: no background of its own (the container's dark fill shows); it keeps the
// select view that answers its table while it is shown.
class KGSelectPanel : public platform::ui::View {
 public:
  KGSelectPanel(platform::ui::Rect frame, std::shared_ptr<KGSelectView> owner) : View(frame), owner_(std::move(owner)) {}
  std::string kind() const override { return "KGSelectPanel"; }

 private:
  // The strong link runs from panel to select view; the view holds its panel weakly, so the two
  // form no cycle and go together when the overlay lets go.
  std::shared_ptr<KGSelectView> owner_;
};

}  // namespace

std::shared_ptr<KGSelectView> KGSelectView::create() { return std::make_shared<KGSelectView>(); }

void KGSelectView::showSelectViewWithDelegate(std::weak_ptr<KGSelectViewDelegate> delegate) {
  // Three rows need 3 x 53 = 159 and fit in 160; four need 212 and fit in 213. The extra 60 on the
  // panel is the 50 above the table and 10 below it.
  const double tableHeight = listContent_.size() <= 3 ? 160 : 213;
  auto panel = std::make_shared<KGSelectPanel>(platform::ui::Rect{0, 0, kSelectPanelWidth, tableHeight + 60},
                                               platform::sharedSelf(this));
  panel->setBackgroundColor(platform::ui::Color::clear());
  auto title = platform::ui::Label::create(platform::ui::Rect{0, 15, kSelectPanelWidth, 20}, kgTitle_);
  title->setFont(platform::ui::Font::boldSystem(20));
  title->setTextColor(platform::ui::Color::white());
  title->setTextAlignment(platform::ui::TextAlignment::Center);
  title->setBackgroundColor(platform::ui::Color::clear());
  panel->addSubview(title);
  auto table = platform::ui::TableView::create(platform::ui::Rect{0, 50, kSelectPanelWidth, tableHeight});
  table->setRowHeight(kSelectRowHeight);
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(platform::ui::Color::clear());
  table->setDataSource(platform::weakSelf(this));
  table->setDelegate(platform::weakSelf(this));
  panel->addSubview(table);

  selectDelegate_ = std::move(delegate);
  auto& overlay = platform::ui::ModalOverlay::shared();
  kgView_ = &overlay;
  panel_ = panel;
  overlay.setShowCloseButton(false);
  overlay.showWithContentView(panel, true);
}

int KGSelectView::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(listContent_.size()); }

std::shared_ptr<platform::ui::TableViewCell> KGSelectView::cellForRow(platform::ui::TableView&,
                                                                      platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "Cell");
  cell->setBackgroundColor(platform::ui::Color::clear());
  auto label = cell->textLabel();
  label->setTextColor(platform::ui::Color::white());
  label->setFont(platform::ui::Font::boldSystem(17));
  // A row outside the list gets a cell without text instead of reading past the end.
  if (path.row >= 0 && static_cast<size_t>(path.row) < listContent_.size()) {
    label->setText(listContent_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

void KGSelectView::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  // Hiding may release the panel and with it the last owner of this object; the local reference
  // keeps selectDelegate_ valid for the next step.
  auto keep = platform::sharedSelf(this);
  if (kgView_) kgView_->hide(true);
  // The delegate is held weakly, so one that has gone by the time of the tap is skipped.
  if (auto delegate = selectDelegate_.lock()) delegate->selectRowWithIndex(path.row);
}

}  // namespace nvx::lottery
