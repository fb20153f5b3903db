/*
 * Lists cinemas in a table and asks its owner for another page when the user pulls far enough past
 * the end. The owner fills it with setCinemaArray() and then reload(); rows are built from that
 * array, and a tap hands the tapped record back. A drag's start places the loading footer under
 * the last row, its end decides whether to ask for more, and the owner puts the footer away with
 * hideLoading(). The location setting and the chosen layout are fixed when the table is created.
 */
#include "movie/CinemaOrderTable.h"

#include "core/text/TextNumber.h"
#include "movie/GeneralUtil.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> rowLabel(Rect frame, double size) {
  auto label = platform::ui::Label::create(frame);
  label->setFont(platform::ui::Font::system(size));
  label->setBackgroundColor(Color::clear());
  return label;
}

constexpr Color kCheapRed = Color::rgb255(0xc8, 0x0c, 0x0c);

}  // namespace

// Works on the record itself, so the shortened text also reaches whoever receives the record
// later. "1200km" becomes ">1000km"; "1000km" stays, and so does "5000m", which does not end in
// "km".
std::string CinemaLocCell::distanceText(CinemasListItemEntity& cinema) {
  const std::string& distance = cinema.distance;
  // The size test comes first: with a text of one character, size() - 2 would wrap round and
  // compare() would throw.
  if (distance.size() > 2 && distance.compare(distance.size() - 2, 2, "km") == 0 && text::integerValue(distance) > 1000) {
    cinema.distance = ">1000km";
  }
  return cinema.distance;
}

std::shared_ptr<CinemaLocCell> CinemaLocCell::create(CinemasListItemEntity& cinema, bool distanceOnRight,
                                                     bool locationUsable) {
  auto cell = std::make_shared<CinemaLocCell>();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto content = cell->contentView();
  auto background = platform::ui::ImageView::create(Rect{0, 0, 320, kHeight});
  background->setImage(platform::ui::Image::named("yp_list.png"));
  content->addSubview(background);
  auto selected = platform::ui::ImageView::create(Rect{0, 0, 320, kHeight});
  selected->setImage(platform::ui::Image::named("yp_list_on.png"));
  cell->setSelectedBackgroundView(selected);
  // Without a location the district layout leaves the line below the name empty, so the name moves
  // down to the middle of the row: 17 above it and 18 below, out of 55.
  cell->cinema_ = rowLabel(Rect{20, locationUsable ? 10.0 : 17.0, 200, 20}, 14);
  cell->cinema_->setTextColor(Color::black());
  cell->cinema_->setText(cinema.cinemaName);
  content->addSubview(cell->cinema_);
  cell->leftLabel_ = rowLabel(Rect{20, 30, 100, 20}, 12);
  cell->leftLabel_->setNumberOfLines(0);
  cell->rightLabel_ = rowLabel(Rect{195, 12, 100, 30}, 14);
  cell->rightLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  // Taken before the layouts part, so the record is shortened even where the district list shows
  // no distance.
  const std::string distance = distanceText(cinema);
  if (distanceOnRight) {
    cell->leftLabel_->setText(priceText(cinema));
    cell->leftLabel_->setTextColor(kCheapRed);
    cell->rightLabel_->setText(distance);
  } else {
    if (locationUsable) cell->leftLabel_->setText(distance);
    cell->rightLabel_->setText(priceText(cinema));
    cell->rightLabel_->setTextColor(kCheapRed);
  }
  content->addSubview(cell->leftLabel_);
  content->addSubview(cell->rightLabel_);
  return cell;
}

std::shared_ptr<CinemaOrderTable> CinemaOrderTable::create(Rect frame, bool showDistance) {
  auto table = std::make_shared<CinemaOrderTable>();
  table->setFrame(frame);
  table->showDistance_ = showDistance;
  // Read once: a location setting changed later does not reach the rows of this table.
  table->isLocationEnabled_ = GeneralUtil::isLocationEnabled();
  table->locTable_ = platform::ui::TableView::create(Rect{0, 0, frame.width, frame.height});
  table->locTable_->setBackgroundColor(Color::rgb255(29, 29, 29));
  table->locTable_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->locTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(table));
  table->locTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(table));
  // The handlers are stored in the inner table, which this view owns; a strong capture would make
  // a cycle.
  std::weak_ptr<CinemaOrderTable> weak = table;
  table->locTable_->willBeginDragging = [weak](platform::ui::ScrollView&) {
    if (auto self = weak.lock()) self->dragBegan();
  };
  table->locTable_->didEndDragging = [weak](platform::ui::ScrollView&, bool) {
    if (auto self = weak.lock()) self->dragEnded();
  };
  table->addSubview(table->locTable_);
  return table;
}

// A part-filled page counts as a whole one: 20 rows give 29 / 10 + 1 = 3, 15 rows also give 3, and
// an empty list gives 1.
int CinemaOrderTable::nextPage(size_t rows) { return static_cast<int>((rows + kPageSize - 1) / kPageSize) + 1; }

// A list shorter than its frame gets no footer. Otherwise the old footer is replaced, not reused,
// because the content may have grown since the last drag and the new one has to start at the
// present end.
void CinemaOrderTable::dragBegan() {
  const double content = locTable_->contentSize().height;
  if (content < locTable_->frame().height) return;
  if (loadingView_) loadingView_->removeFromSuperview();
  loadingView_ = LoadingActivityView::create(Rect{0, content, 320, 50});
  loadingView_->setLoading(true);
  locTable_->addSubview(loadingView_);
}

// Measures how far the bottom edge was pulled past the rows. Ten rows make 550; in a frame 400
// high, an offset of 210 gives 210 + 400 - 550 = 60, above 55, so page 2 is asked for. At 205 the
// pull is exactly 55 and nothing is asked.
void CinemaOrderTable::dragEnded() {
  const double content = locTable_->contentSize().height;
  const double height = locTable_->frame().height;
  if (content < height || locTable_->contentOffset().y + height - content <= kPullToLoad) return;
  if (auto delegate = delegate_.lock()) delegate->loadMoreCinema(nextPage(cinemaArray_.size()));
}

void CinemaOrderTable::reload() { locTable_->reloadData(); }

// The footer is only hidden; the next drag that qualifies removes it and makes a new one.
void CinemaOrderTable::hideLoading() {
  if (loadingView_) loadingView_->setHidden(true);
}

int CinemaOrderTable::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(cinemaArray_.size()); }

std::optional<double> CinemaOrderTable::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return CinemaLocCell::kHeight;
}

std::shared_ptr<platform::ui::TableViewCell> CinemaOrderTable::cellForRow(platform::ui::TableView&,
                                                                          platform::ui::IndexPath path) {
  // The array can be replaced before the table is reloaded, so a row it no longer has gets a blank
  // cell.
  if (path.row < 0 || path.row >= static_cast<int>(cinemaArray_.size())) return platform::ui::TableViewCell::create();
  return CinemaLocCell::create(cinemaArray_[path.row], showDistance_, isLocationEnabled_);
}

void CinemaOrderTable::didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) {
  // Deselected before the range check, so the highlight goes even when the row has no record.
  table.deselectRow(path, true);
  if (path.row < 0 || path.row >= static_cast<int>(cinemaArray_.size())) return;
  if (auto delegate = delegate_.lock()) delegate->selectCinema(cinemaArray_[path.row]);
}

}  // namespace nvx
