/*
 * Lets the user search for a bank's branches and pick one. Return on the keyboard starts search,
 * which sends the bar's text with bankCode_ and replaces results_ when the reply succeeds; the
 * table then reads its rows straight from results_. Selecting a row moves the tick, hands the
 * branch to the delegate and closes the screen. The bank code and the preselected name should be
 * set before they are needed, as search and cellForRow read them at the time they run.
 */
#include "transfer/SearchBankOpenWebsiteViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/ViewTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Rect;

}  // namespace

std::shared_ptr<SearchBankOpenWebsiteViewController> SearchBankOpenWebsiteViewController::create() {
  return std::make_shared<SearchBankOpenWebsiteViewController>();
}

void SearchBankOpenWebsiteViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  results_.clear();
  auto self = platform::sharedSelf(this);
  // The cancel button belongs to the screen, so its callback holds the screen weakly to avoid a
  // cycle.
  std::weak_ptr<SearchBankOpenWebsiteViewController> weak = self;
  searchBar_ = platform::ui::TextField::create(Rect{8, 7, 250, 30});
  searchBar_->setPlaceholder(Strings::localized(kPlaceholder));
  searchBar_->setReturnKeyType(platform::ui::ReturnKeyType::Search);
  searchBar_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
  searchBar_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  view()->addSubview(searchBar_);
  // Cancel just ends the editing: the typed text and the current results stay. didEndEditing then
  // hides the button again.
  cancelButton_ = ButtonExt::buttonWithFrame(Rect{262, 7, 50, 30}, Strings::localized("Cancel"), this,
                                             [weak](platform::ui::Control&) {
                                               if (auto me = weak.lock()) me->searchBar_->resignFirstResponder();
                                             });
  cancelButton_->setHidden(true);
  view()->addSubview(cancelButton_);
  const auto& screen = platform::Device::screen().bounds;
  // The table starts below the 44-point search strip. On a screen 480 points high it is 372 high
  // and ends at y 416.
  table_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 44, 320, screen.height - 20 - 44 - 44});
  table_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  table_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  view()->addSubview(table_);
}

std::optional<bool> SearchBankOpenWebsiteViewController::shouldBeginEditing(platform::ui::TextField&) {
  cancelButton_->setHidden(false);
  return true;
}

void SearchBankOpenWebsiteViewController::didEndEditing(platform::ui::TextField&) { cancelButton_->setHidden(true); }

std::optional<bool> SearchBankOpenWebsiteViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  search();
  return true;
}

// Results are replaced when a reply succeeds, not when the search starts, so a failed search
// leaves the old list in place.
void SearchBankOpenWebsiteViewController::search() {
  // One search at a time, as the blocking spinner of a search always meant.
  if (searching_) return;
  searching_ = true;
  auto weak = platform::weakSelf(this);
  TransferOperations::searchBranches(searchBar_->text(), bankCode_, [weak](Reply<std::vector<BankOpenInfo>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the outcome is looked at; if a failure left it set, no further search could
    // start.
    self->searching_ = false;
    if (reply.isOk()) {
      self->results_.clear();
      for (auto& branch : std::move(reply).data()) {
        // Each branch gets its own shared object, so one handed to the delegate stays valid after
        // the next search clears the list.
        self->results_.push_back(std::make_shared<BankOpenInfo>(std::move(branch)));
      }
      if (self->table_) self->table_->reloadData();
    } else if (reply.shouldPrompt()) {
      self->showPrompt(reply.text());
    }
  });
}

int SearchBankOpenWebsiteViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(results_.size());
}

std::optional<double> SearchBankOpenWebsiteViewController::heightForHeader(platform::ui::TableView&, int) { return 40.0; }

// The header keeps its 40 points with no results, but its label is empty then, both before the
// first search and after one that finds nothing.
std::shared_ptr<platform::ui::View> SearchBankOpenWebsiteViewController::viewForHeader(platform::ui::TableView&, int) {
  auto header = platform::ui::View::create(Rect{0, 0, 320, 40});
  auto label = platform::ui::Label::create(Rect{15, 10, 300, 30},
                                           results_.empty() ? std::string() : Strings::localized(kResultsHeader));
  label->setFont(platform::ui::Font::system(16));
  label->setBackgroundColor(std::nullopt);
  header->addSubview(label);
  return header;
}

std::shared_ptr<platform::ui::TableViewCell> SearchBankOpenWebsiteViewController::cellForRow(platform::ui::TableView&,
                                                                                           platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, "cell");
  // A row outside the results gets a bare cell instead of reading past the end of the vector.
  if (path.row < 0 || static_cast<size_t>(path.row) >= results_.size()) return cell;
  const BankOpenInfo& branch = *results_[static_cast<size_t>(path.row)];
  auto check = platform::ui::ImageView::create(platform::ui::Image::named("check.png"));
  check->setFrame(Rect{20, 12, 20, 20});
  check->setTag(kCheckTag);
  // The tick goes by name, so two branches with the same name would both show it. The test for an
  // empty default keeps unnamed branches from being ticked when nothing is preselected.
  check->setHidden(defaultSeletedItem_.empty() || defaultSeletedItem_ != branch.subName.value_or(""));
  cell->contentView()->addSubview(check);
  auto name = platform::ui::Label::create(Rect{50, 6, 250, 30}, branch.subName.value_or(""));
  name->setTag(kNameTag);
  name->setFont(platform::ui::Font::system(16));
  name->setBackgroundColor(std::nullopt);
  cell->contentView()->addSubview(name);
  return cell;
}

void SearchBankOpenWebsiteViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= results_.size()) return;
  // Copies the pointer, so the branch lives on even if the delegate's work leads to results_ being
  // replaced.
  auto chosen = results_[static_cast<size_t>(path.row)];
  defaultSeletedItem_ = chosen->subName.value_or("");
  table.reloadData();
  // Holds the screen through the delegate call and the pop, either of which may drop the last
  // other reference to it. This needs the screen to be owned by a shared_ptr, as create makes it.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->searchBankOpenWebsiteViewController(*this, chosen);
  // The pop comes last, so the delegate is called before this screen asks to leave the stack. It
  // happens even when the delegate is gone.
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
