/*
 * Fetches a list of cities, shows it grouped by index letter, and lets the user narrow it in a
 * search box whose hits appear in a second table above the first. The reply fills originArray_,
 * which the search scans, and conentDic_ with sectionIndexArray_, which the grouped table reads.
 * Both tables use this object as data source and delegate, and the methods tell them apart by
 * address. A tapped row in either is resolved by cityAt, reported to the delegate, and the screen
 * is popped.
 */
#include "traffic/TVQueryCitySelectViewController.h"

#include "app/ui/ViewTool.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "traffic/TrafficInput.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Rect;

// Only records which list is wanted; the request itself goes out in viewDidLoad, which picks the
// operation by this value.
std::shared_ptr<TVQueryCitySelectViewController> TVQueryCitySelectViewController::initRequest(Cities cities) {
  auto picker = std::make_shared<TVQueryCitySelectViewController>();
  picker->cities_ = cities;
  return picker;
}

// request_ is set only while an answer is awaited, since citiesReplied resets it, so a finished
// request is not cancelled here.
TVQueryCitySelectViewController::~TVQueryCitySelectViewController() {
  if (request_) request_->cancelRequest();
}

void TVQueryCitySelectViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(traffic::localized("TV_CityList"));
  auto self = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  searchBar_ = platform::ui::TextField::create(Rect{0, 0, 320, 44});
  searchBar_->setTag(kSearchBarTag);
  searchBar_->setFont(platform::ui::Font::system(16));
  searchBar_->setAutocapitalizationType(platform::ui::TextAutocapitalization::None);
  searchBar_->setReturnKeyType(platform::ui::ReturnKeyType::Search);
  searchBar_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  auto weak = platform::weakSelf(this);
  // Runs the search again at each change of the text, not just on the keyboard's Search key.
  searchBar_->addTarget(this, platform::ui::ControlEvent::EditingChanged, [weak](platform::ui::Control&) {
    if (auto picker = weak.lock()) picker->search(picker->searchBar_->text());
  });
  view()->addSubview(searchBar_);

  cityTable_ = ViewTool::myGroupedTableViewWithFrame(Rect{0, 44, 320, screen.height - 108});
  // Starts hidden and is added after the city table, so that it lies over it. At 200 high, with
  // rows of 30, it shows six whole rows before it has to scroll.
  searchTable_ = platform::ui::TableView::create(Rect{30, 38, 260, 200}, platform::ui::TableViewStyle::Plain);
  searchTable_->setBackgroundColor(platform::ui::Color::white());
  searchTable_->setHidden(true);
  cityTable_->setTouchUpInsideDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
  for (const auto& table : {std::shared_ptr<platform::ui::TableView>(cityTable_), searchTable_}) {
    table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    view()->addSubview(table);
  }

  auto done = [weak](Reply<std::vector<TrafficCity>> reply) {
    if (auto picker = weak.lock()) picker->citiesReplied(reply);
  };
  request_ = cities_ == Cities::Query ? TrafficOperations::getViolationsServiceCity(std::move(done))
                                      : TrafficOperations::getViolationsCity(std::move(done));
}

// Cities with an empty cityDesption are left out of the groups but stay in originArray_, so the
// search can still find them. After a failure the groups are empty and the table reloads with no
// sections.
void TVQueryCitySelectViewController::citiesReplied(const Reply<std::vector<TrafficCity>>& reply) {
  request_.reset();
  if (reply.isOk()) {
    originArray_ = reply.data();
    for (const TrafficCity& city : originArray_) {
      if (city.cityDesption.empty()) continue;
      conentDic_[city.indexLetter()].push_back(city);
    }
  } else if (reply.shouldPrompt()) {
    showPrompt(traffic::listFailureText(reply));
  }
  // The letters are taken from the dictionary's own keys, and the table methods look them up with
  // at(), which throws for a missing key. A change to conentDic_ therefore needs this rebuild
  // before the table reloads.
  sectionIndexArray_.clear();
  for (const auto& [letter, list] : conentDic_) sectionIndexArray_.push_back(letter);
  cityTable_->reloadData();
}

// The blank title at the end has no section behind it: with three letters there are four titles,
// and the fourth, index 3, lies past the last section.
std::vector<std::string> TVQueryCitySelectViewController::sectionIndexTitles() const {
  std::vector<std::string> titles = sectionIndexArray_;
  titles.emplace_back(" ");
  return titles;
}

void TVQueryCitySelectViewController::search(const std::string& text) {
  searchArray_.clear();
  const std::string upper = StringsTool::upString(text);
  // A city matches by a part of its name as typed, or by a part of its pinyin compared with the
  // upper-cased text. The test for empty text is needed because find reports an empty string at
  // position 0, which would make every city a hit.
  for (const TrafficCity& city : originArray_) {
    // An emptied search box finds no named city: the search table goes, the city table shows.
    const bool hit = city.cityName.empty() ||
                     (!text.empty() && (city.cityName.find(text) != std::string::npos ||
                                        StringsTool::getPinYinForChineseCharactor(city.cityName).find(upper) !=
                                            std::string::npos));
    if (hit) searchArray_.push_back(city);
  }
  searchTable_->setHidden(searchArray_.empty());
  searchTable_->reloadData();
}

// Tapping the city table hides the hits but leaves the text in the box. Coming back to the box
// with that text runs the search again and so shows them once more.
void TVQueryCitySelectViewController::didBeginEditing(platform::ui::TextField& field) {
  if (!field.text().empty()) search(field.text());
}

// Only the keyboard goes away; the hits stay on screen to be chosen from.
std::optional<bool> TVQueryCitySelectViewController::shouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void TVQueryCitySelectViewController::touchUpInsideEndedCustomTableView(CustomTableView&) {
  searchBar_->resignFirstResponder();
  searchTable_->setHidden(true);
}

// --- tables ----------------------------------------------------------------------------------------

const TrafficCity* TVQueryCitySelectViewController::cityAt(platform::ui::TableView& table,
                                                           platform::ui::IndexPath path) const {
  // The search table has a single section, so only the row counts. The pointer returned leads into
  // searchArray_ or conentDic_ and holds only until that list changes; null means that the path
  // names no city.
  if (&table == searchTable_.get()) {
    return path.row >= 0 && path.row < static_cast<int>(searchArray_.size()) ? &searchArray_[path.row] : nullptr;
  }
  if (path.section < 0 || path.section >= static_cast<int>(sectionIndexArray_.size())) return nullptr;
  const auto& list = conentDic_.at(sectionIndexArray_[path.section]);
  return path.row >= 0 && path.row < static_cast<int>(list.size()) ? &list[path.row] : nullptr;
}

std::optional<int> TVQueryCitySelectViewController::numberOfSections(platform::ui::TableView& table) {
  if (&table == searchTable_.get()) return 1;
  return static_cast<int>(sectionIndexArray_.size());
}

int TVQueryCitySelectViewController::numberOfRows(platform::ui::TableView& table, int section) {
  if (&table == searchTable_.get()) return static_cast<int>(searchArray_.size());
  // The range test keeps a stale section number from reading past the letters.
  if (section < 0 || section >= static_cast<int>(sectionIndexArray_.size())) return 0;
  return static_cast<int>(conentDic_.at(sectionIndexArray_[section]).size());
}

std::shared_ptr<platform::ui::TableViewCell> TVQueryCitySelectViewController::cellForRow(
    platform::ui::TableView& table, platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  // A path without a city gives a cell with empty text, so the table gets a cell in either case.
  const TrafficCity* city = cityAt(table, path);
  cell->textLabel()->setText(city ? city->cityName : std::string());
  if (&table == searchTable_.get()) cell->textLabel()->setFont(platform::ui::Font::system(16));
  return cell;
}

std::optional<double> TVQueryCitySelectViewController::heightForRow(platform::ui::TableView& table,
                                                                    platform::ui::IndexPath) {
  return &table == searchTable_.get() ? 30.0 : 44.0;
}

std::optional<double> TVQueryCitySelectViewController::heightForHeader(platform::ui::TableView& table, int) {
  return &table == searchTable_.get() ? 0.0 : 30.0;
}

std::shared_ptr<platform::ui::View> TVQueryCitySelectViewController::viewForHeader(platform::ui::TableView& table,
                                                                                  int section) {
  // The search table gets no header view, in line with its header height of 0 in heightForHeader.
  if (&table == searchTable_.get() || section < 0 || section >= static_cast<int>(sectionIndexArray_.size())) {
    return nullptr;
  }
  auto label = platform::ui::Label::create(Rect{20, 0, 280, 30}, sectionIndexArray_[section]);
  label->setBackgroundColor(platform::ui::Color::clear());
  auto header = platform::ui::View::create(Rect{0, 0, 320, 30});
  header->addSubview(label);
  return header;
}

void TVQueryCitySelectViewController::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  table.deselectRow(path, false);
  const TrafficCity* found = cityAt(table, path);
  if (!found) return;
  // A copy, because found points into a list that the delegate's work could change, for instance
  // by starting a new search.
  const TrafficCity city = *found;
  // The delegate hears of the choice before the pop, while this screen is still on the navigation
  // stack. It is held weakly: if it is gone, the screen just closes.
  if (auto delegate = delegate_.lock()) delegate->didSelectCitySucceed(*this, city);
  if (auto navigation = navigationController()) navigation->pop(true);
}

}  // namespace nvx
