/*
 * Fills a table with one row per film and passes taps on. Once the table holds this controller as
 * data source and delegate, it asks for the row count, the height and the cells, which are
 * answered from filmTickets_. A tap on a row goes out through openDetail_ as a row number, while a
 * tap on a buy button hands the film itself to openCinemaChoice. The list's order ties a tap to
 * its film.
 */
#include "movie/MovieTableViewController.h"

#include "app/ui/ButtonExt.h"
#include "core/text/DateFormats.h"
#include "movie/FilmItemScreen.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Font.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

std::shared_ptr<platform::ui::Label> movieCellLabel(Rect frame, double size) {
  auto label = platform::ui::Label::create(frame);
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(Color::white());
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

// The identifier is ignored: each call builds a new cell, so nothing of an earlier row can linger.
// The frames are reckoned for a row of kHeight 94: the picture starts at 6 and is 82 high, which
// leaves 6 below it.
std::shared_ptr<MovieCell> MovieCell::reuseIdentifierMovieCell(const std::string&) {
  auto cell = std::make_shared<MovieCell>();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto content = cell->contentView();
  content->setBackgroundColor(Color::rgb255(29, 29, 29));
  cell->picture_ = AsynImageView::create(Rect{20, 6, 54, 82});
  cell->picture_->setBackgroundColor(Color::clear());
  cell->picture_->setDefaultImageName(kDefaultPicture);
  content->addSubview(cell->picture_);
  cell->titleLabel_ = movieCellLabel(Rect{106, 22, 140, 18}, 14);
  content->addSubview(cell->titleLabel_);
  cell->showLabel_ = movieCellLabel(Rect{106, 50, 140, 14}, 10);
  content->addSubview(cell->showLabel_);
  cell->buyBtn_ = platform::ui::Button::create(Rect{250, 30, 50, 26}, platform::ui::ButtonType::RoundedRect);
  ButtonExt::setNormalImage(*cell->buyBtn_, "yp_buy.png", "yp_buy_on.png");
  cell->buyBtn_->setTitle(platform::Strings::localized("购票"));
  cell->buyBtn_->setTitleColor(Color::white());
  content->addSubview(cell->buyBtn_);
  return cell;
}

// "2013-12-13 00:00:00" becomes "2013年12月13日"; when the formatter gives nothing or an empty text,
// the film's own text is shown.
std::string MovieCell::releaseDate(const std::string& filmYear) {
  auto date = text::formatDateWithSrc(filmYear, "yyyy-MM-dd HH:mm:ss", "yyyy年MM月dd日");
  return date && !date->empty() ? *date : filmYear;
}

void MovieCell::updateDatas(const FilmInfoEntity& film) {
  titleLabel_->setText(film.filmName);
  showLabel_->setText("上映时间：" + releaseDate(film.filmYear));
  // The default goes in before the address is set, so a film without a photo still shows a
  // picture.
  picture_->setImage(platform::ui::Image::named(kDefaultPicture));
  if (!film.sPhoto.empty()) picture_->setImageUrl(film.sPhoto);
}

void MovieTableViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  auto self = platform::sharedSelf(this);
  const auto size = view()->frame();
  movieTable_ = platform::ui::TableView::create(Rect{0, 0, size.width, size.height - 48});
  movieTable_->setBackgroundColor(Color::rgb255(29, 29, 29));
  movieTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  movieTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  // The handler below is stored in the table itself, so a strong capture would make the table own
  // itself and never be freed.
  std::weak_ptr<platform::ui::TableView> table = movieTable_;
  movieTable_->willBeginDragging = [table](platform::ui::ScrollView&) {
    auto shown = table.lock();
    if (!shown) return;
    auto footer = platform::ui::Label::create(Rect{0, 0, 320, 40}, kAllShown);
    footer->setTextAlignment(platform::ui::TextAlignment::Center);
    footer->setFont(platform::ui::Font::system(14));
    footer->setTextColor(Color::gray(0.67));
    footer->setBackgroundColor(Color::clear());
    shown->setTableFooterView(footer);
  };
  view()->addSubview(movieTable_);
}

int MovieTableViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(filmTickets_.size());
}

std::shared_ptr<platform::ui::TableViewCell> MovieTableViewController::cellForRow(platform::ui::TableView&,
                                                                                  platform::ui::IndexPath path) {
  auto cell = MovieCell::reuseIdentifierMovieCell("Cell");
  // setFilmTickets does not reload the table, so a row asked for may lie past the end of a shorter
  // new list; it gets an unfilled cell instead of a read out of bounds.
  if (path.row < 0 || path.row >= static_cast<int>(filmTickets_.size())) return cell;
  cell->updateDatas(filmTickets_[path.row]);
  cell->buyBtn()->setTag(path.row);
  // The controller owns the table, which shows the cells and their buttons; a strong pointer in
  // the button's handler could close that ring.
  auto weak = platform::weakSelf(this);
  const int row = path.row;
  cell->buyBtn()->addTarget(cell.get(), platform::ui::ControlEvent::TouchUpInside, [weak, row](platform::ui::Control&) {
    if (auto self = weak.lock()) self->buyTicket(row);
  });
  return cell;
}

std::optional<double> MovieTableViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return MovieCell::kHeight;
}

void MovieTableViewController::didSelectRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  goDetailMovieViewController(path.row);
}

void MovieTableViewController::goDetailMovieViewController(int row) {
  if (openDetail_) openDetail_(row);
}

void MovieTableViewController::buyTicket(int row) {
  // The row was fixed when the cell was built and the list may have been replaced since, so it is
  // checked again at the tap.
  if (row < 0 || row >= static_cast<int>(filmTickets_.size())) return;
  openCinemaChoice(filmTickets_[row]);
}

}  // namespace nvx
