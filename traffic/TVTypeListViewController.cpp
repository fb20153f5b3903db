/*
 * Shows a type list fetched from the server in a grouped table and hands the tapped entry back
 * before closing. The base controller runs the whole flow: viewDidLoad builds the table and starts
 * the request, the reply fills entries_, and the table callbacks read from there. A subclass
 * supplies the title key, the request and the conversion of the picked entry to its own model.
 * Both subclasses pass their reply through typeEntries, so the base handles a single entry form
 * whatever the model.
 */
#include "traffic/TVTypeListViewController.h"

#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TrafficOperations.h"
#include "traffic/TrafficInput.h"

namespace nvx {

using platform::ui::Rect;

TVTypeListViewController::~TVTypeListViewController() {
  // request_ is set while a reply is outstanding: it is null before viewDidLoad and again once the
  // reply has come.
  if (request_) request_->cancelRequest();
}

void TVTypeListViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized(titleKey()));
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = platform::ui::TableView::create(Rect{0, 0, screen.width, screen.height - kBarsHeight},
                                               platform::ui::TableViewStyle::Grouped);
  auto self = platform::sharedSelf(this);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // Weak, because the callback may outlive the screen: a strong reference in it would keep a
  // closed screen alive until the reply.
  std::weak_ptr<TVTypeListViewController> weak = self;
  request_ = load([weak](Reply<std::vector<Entry>> reply) {
    auto screen = weak.lock();
    if (!screen) return;
    // Dropped before the reply is read, so the destructor does not cancel a request that has
    // already been answered.
    screen->request_.reset();
    if (reply.isOk()) {
      screen->entries_ = std::move(reply).data();
      screen->tableView_->reloadData();
    } else if (reply.shouldPrompt()) {
      screen->showPrompt(traffic::listFailureText(reply));
    }
  });
}

// Zero until the list arrives, and still zero after a failure, so cellForRow has no index to read
// then.
int TVTypeListViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(entries_.size()); }

std::shared_ptr<platform::ui::TableViewCell> TVTypeListViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  const Entry& entry = entries_[static_cast<size_t>(path.row)];
  auto cell = platform::ui::TableViewCell::create();
  cell->textLabel()->setText(entry.name);
  if (selectedId_ && *selectedId_ == entry.id) {
    cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::Checkmark);
  }
  return cell;
}

void TVTypeListViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, true);
  // A copy, so the entry handed to picked() stays valid whatever the caller's code does to
  // entries_ meanwhile.
  const Entry entry = entries_[static_cast<size_t>(path.row)];
  selectedId_ = entry.id;
  // Keeps the controller alive to the end of the method: the delegate run by picked() may release
  // the last outside reference, and navigationController() is still needed afterwards.
  auto self = platform::sharedSelf(this);
  picked(entry);
  if (auto navigation = navigationController()) navigation->pop(true);
}

namespace {

// Entries of a list read into the common form.
template <class T>
Reply<std::vector<TVTypeListViewController::Entry>> typeEntries(Reply<std::vector<T>> reply,
                                                                std::string T::*id, std::string T::*name) {
  // A failure passes through under the new type, so the base can still ask it whether to prompt.
  if (!reply.isOk()) return reply.template failureAs<std::vector<TVTypeListViewController::Entry>>();
  std::vector<TVTypeListViewController::Entry> entries;
  for (const T& type : reply.data()) entries.push_back({type.*id, type.*name});
  return Reply<std::vector<TVTypeListViewController::Entry>>::ok(std::move(entries));
}

}  // namespace

std::shared_ptr<TVCarTypeSelectViewController> TVCarTypeSelectViewController::initWithCarType(
    std::optional<VoitureType> preset) {
  // The id alone decides the tick: a preset with id "2" ticks the row with id "2" even if the
  // names differ.
  return std::make_shared<TVCarTypeSelectViewController>(
      preset ? std::optional(preset->voitureTypeID) : std::nullopt);
}

std::shared_ptr<NetService> TVCarTypeSelectViewController::load(Loaded loaded) {
  // Held by pointer so that the lambda stays copyable and, without being mutable, can still call
  // the callback as an rvalue.
  auto shared = std::make_shared<Loaded>(std::move(loaded));
  return TrafficOperations::getViolationsVoitureType([shared](Reply<std::vector<VoitureType>> reply) {
    std::move(*shared)(typeEntries(std::move(reply), &VoitureType::voitureTypeID, &VoitureType::voitureTypeName));
  });
}

void TVCarTypeSelectViewController::picked(const Entry& entry) {
  // Without a delegate the choice is dropped here, and didSelectRow goes on to close the list.
  if (delegate_) delegate_(VoitureType{entry.id, entry.name});
}

std::shared_ptr<TVCardNumberSelectedViewController> TVCardNumberSelectedViewController::initWithCarNumber(
    std::optional<PlateType> preset) {
  return std::make_shared<TVCardNumberSelectedViewController>(preset ? std::optional(preset->carTypeId)
                                                                     : std::nullopt);
}

std::shared_ptr<NetService> TVCardNumberSelectedViewController::load(Loaded loaded) {
  auto shared = std::make_shared<Loaded>(std::move(loaded));
  return TrafficOperations::getCarType([shared](Reply<std::vector<PlateType>> reply) {
    std::move(*shared)(typeEntries(std::move(reply), &PlateType::carTypeId, &PlateType::carTypeName));
  });
}

void TVCardNumberSelectedViewController::picked(const Entry& entry) {
  if (delegate_) delegate_(PlateType{entry.id, entry.name});
}

}  // namespace nvx
