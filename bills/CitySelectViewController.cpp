/*
 * Fetches a list of places and shows it in sections by the first letter of each entry's spelling,
 * with a letter index for jumping. viewDidLoad sends the request, replied takes the answer, and
 * fileEntries sorts it into cityDic_, the entries by letter, and charactorArray_, the letters in
 * section order. The table methods read these two together, so each letter in the array must be a
 * key of the dictionary, or the at() calls throw. A tap reports the entry to the delegate and goes
 * back.
 */
#include "bills/CitySelectViewController.h"

#include <algorithm>

#include "app/ui/ViewTool.h"
#include "bills/InsuranceScreenParts.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::Json;
using platform::ui::Rect;

// Just stores the request; it is sent when the view loads.
std::shared_ptr<CitySelectViewController> CitySelectViewController::initWithTitle(std::string title,
                                                                                MainApiRequest request) {
  auto picker = std::make_shared<CitySelectViewController>();
  picker->setTitle(std::move(title));
  picker->request_ = std::move(request);
  return picker;
}

// replied clears listRequest_, so a request still held here has not been answered.
CitySelectViewController::~CitySelectViewController() {
  if (listRequest_) listRequest_->cancelRequest();
}

std::string CitySelectViewController::urlString() const { return request_.url(); }

void CitySelectViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  const auto& screen = platform::Device::screen().bounds;
  tableView_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 0, screen.width, screen.height - kBarsHeight});
  auto self = platform::sharedSelf(this);
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // fileEntries appends to the dictionary, so entries left from an earlier load would show up
  // twice.
  cityDic_.clear();
  charactorArray_.clear();

  // The picker holds the request, so a strong capture in its callback could keep the picker alive;
  // with the weak one, a reply that comes after the picker is gone is dropped.
  std::weak_ptr<CitySelectViewController> weak = self;
  listRequest_ = InsuranceOperations::getList(request_, [weak](Reply<Json> reply) {
    if (auto picker = weak.lock()) picker->replied(reply);
  });
  // The callback answers false once the picker is gone or the reply has cleared listRequest_, as
  // there is nothing left to wait for.
  insurance::showIndicatorSoon(self, [weak] {
    auto picker = weak.lock();
    if (!picker || !picker->listRequest_) return false;
    insurance::hideIndicators(*picker, false);
    return true;
  }, false);
}

void CitySelectViewController::replied(const Reply<Json>& reply) {
  // Cleared first, because the indicator callback and the destructor both take a held request for
  // one still running.
  listRequest_.reset();
  insurance::hideIndicators(*this, false);
  if (reply.isOk()) {
    if (reply.data().is_array()) {
      fileEntries(reply.data());
      tableView_->reloadData();
    }
  } else {
    // A refusal is said as well as a missing answer: a list that stays empty without a word leaves
    // the user waiting for areas that will not come.
    insurance::promptFailure(*this, reply);
  }
}

void CitySelectViewController::fileEntries(const Json& list) {
  for (const Json& entry : list) {
    const std::string spelling = InsuranceOperations::text(entry, spellingKey());
    // An entry without a spelling has no section to go to and is left out of the list.
    if (spelling.empty()) continue;
    // The key is the first UTF-16 unit, so "beijing" and "baoding" share a section and keep the
    // server's order within it.
    const std::string letter = StringsTool::upString(platform::u16substr(spelling, 0, 1));
    cityDic_[letter].push_back(entry);
  }
  // Rebuilt from the dictionary's keys, which gives one section per letter, and then sorted to fix
  // the section order.
  charactorArray_.clear();
  for (const auto& [letter, entries] : cityDic_) charactorArray_.push_back(letter);
  std::sort(charactorArray_.begin(), charactorArray_.end());
}

// Adds a blank title after the letters. With three letters the index has four titles, and position
// 3 belongs to no section.
std::vector<std::string> CitySelectViewController::sectionIndexTitles() const {
  std::vector<std::string> titles = charactorArray_;
  titles.push_back(" ");
  return titles;
}

std::optional<int> CitySelectViewController::sectionForSectionIndexTitle(int index) const {
  if (index < 0 || index >= static_cast<int>(charactorArray_.size())) return std::nullopt;
  return index;
}

// Touching the blank title does nothing, nor does a touch before the view has loaded. Row 0 can be
// relied on, since a letter exists only once an entry has been filed under it.
void CitySelectViewController::touchSectionIndex(int index) {
  auto section = sectionForSectionIndexTitle(index);
  if (!section || !tableView_) return;
  tableView_->scrollToRow({*section, 0}, platform::ui::TableViewScrollPosition::Top, false);
}

// The pointer leads into cityDic_ and holds only until the dictionary is cleared or added to, so
// callers use it at once or copy the entry.
const Json* CitySelectViewController::entryAt(platform::ui::IndexPath path) const {
  if (path.section < 0 || path.section >= static_cast<int>(charactorArray_.size())) return nullptr;
  const auto& entries = cityDic_.at(charactorArray_[static_cast<size_t>(path.section)]);
  if (path.row < 0 || path.row >= static_cast<int>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(path.row)];
}

std::optional<int> CitySelectViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(charactorArray_.size());
}

int CitySelectViewController::numberOfRows(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(charactorArray_.size())) return 0;
  return static_cast<int>(cityDic_.at(charactorArray_[static_cast<size_t>(section)]).size());
}

std::optional<std::string> CitySelectViewController::titleForHeader(platform::ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(charactorArray_.size())) return std::nullopt;
  return charactorArray_[static_cast<size_t>(section)];
}

std::shared_ptr<platform::ui::TableViewCell> CitySelectViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  if (const Json* entry = entryAt(path)) cell->textLabel()->setText(InsuranceOperations::text(*entry, nameKey()));
  return cell;
}

void CitySelectViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  const Json* entry = entryAt(path);
  if (!entry) return;
  // Copied because the delegate's code runs next and the entry must not depend on the picker's own
  // lists.
  const Json chosen = *entry;
  // Keeps the picker alive if the delegate lets go of it, as navigationController() is still
  // needed afterwards.
  auto keep = shared_from_this();
  // With the delegate gone the choice is reported to nobody, but the picker still goes back.
  if (auto delegate = delegate_.lock()) delegate->didSelectDone(*this, chosen);
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
