/*
 * Shows a film's screenings by day and passes the user's choices to a delegate. sortByDate fills
 * the tabs and the first day's rows; a tap on another tab asks the delegate for that day, and new
 * rows come in through setTickets followed by resetPlayTime, since setTickets by itself redraws
 * nothing. The row count, the cells and the buy action read tickets_, so a change to it needs a
 * reload of the table. The delegate is held weakly, and without one the taps lead nowhere.
 */
#include "movie/PlayTimeTable.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/LabelExt.h"
#include "core/text/DateFormats.h"
#include "pay/PayMoney.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Text made of blanks alone gives an empty string, which comparePiece counts as no price.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

constexpr Color kPriceRed = Color::rgb255(0xc8, 0x0c, 0x0c);
constexpr Color kOldGrey = Color::rgb255(0xa1, 0xa1, 0xa1);

}  // namespace

std::shared_ptr<PlayTimeTable> PlayTimeTable::create(Rect frame) {
  auto table = std::make_shared<PlayTimeTable>();
  table->setFrame(frame);
  table->setBackgroundColor(Color::clear());
  // The top 30 points stay free for the date tabs, which are 30 high.
  table->playTable_ = platform::ui::TableView::create(Rect{0, 30, frame.width, frame.height - 30});
  table->playTable_->setBackgroundColor(Color::clear());
  table->playTable_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->playTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(table));
  table->playTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(table));
  table->addSubview(table->playTable_);
  return table;
}

// dateArray_ and the tabs must come from the same days, because timeChange turns a tab's tag into
// an index in dateArray_.
void PlayTimeTable::sortByDate(const std::vector<std::string>& days, const std::vector<FilmTicketInfoEntity>& all) {
  dateArray_ = days;
  allDateTic_.clear();
  for (const std::string& day : days) allDateTic_.push_back(showsOf(day, all));
  addDateBtnsWithDates(days);
  // Without days there is no front element to read, so the list becomes empty instead.
  tickets_ = allDateTic_.empty() ? std::vector<FilmTicketInfoEntity>() : allDateTic_.front();
  if (auto delegate = playDelegate_.lock()) delegate->adaptScroller(static_cast<int>(tickets_.size()));
  playTable_->reloadData();
}

// Dates match as exact text, so a show whose showDate is written differently from the day is left
// out.
std::vector<FilmTicketInfoEntity> PlayTimeTable::showsOf(const std::string& day,
                                                         const std::vector<FilmTicketInfoEntity>& all) {
  std::vector<FilmTicketInfoEntity> ofDay;
  for (const FilmTicketInfoEntity& show : all) {
    if (show.showDate == day) ofDay.push_back(show);
  }
  return ofDay;
}

// Replaces the tabs; the old buttons must leave the view first, or they would stay on screen with
// the new ones. Tab i gets tag 100 + i and starts at 8 + 87i, so the third has tag 102 and starts
// at 182, 2 points after the second ends.
void PlayTimeTable::addDateBtnsWithDates(const std::vector<std::string>& days) {
  for (const auto& button : allBtn_) button->removeFromSuperview();
  allBtn_.clear();
  // The table owns the buttons and they keep their actions, so a strong pointer here would hold
  // the table alive in a cycle.
  std::weak_ptr<PlayTimeTable> weak = platform::weakSelf(this);
  for (size_t i = 0; i < days.size(); ++i) {
    const int tag = kFirstTabTag + static_cast<int>(i);
    auto button = platform::ui::Button::create(Rect{8 + 87.0 * static_cast<double>(i), 0, 85, 30});
    button->setBackgroundImage(platform::ui::Image::named("yp_tab_on.png"));
    button->setBackgroundImage(platform::ui::Image::named("yp_tab.png"), platform::ui::ControlState::Disabled);
    button->setTitleFont(platform::ui::Font::system(11));
    button->setTitleColor(Color::black(), platform::ui::ControlState::Disabled);
    // A day that can't be converted is shown as it came.
    button->setTitle(text::CNDateFromYMD2YM(days[i]).value_or(days[i]));
    button->setTag(tag);
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, tag](platform::ui::Control&) {
      if (auto self = weak.lock()) self->timeChange(tag);
    });
    addSubview(button);
    allBtn_.push_back(button);
  }
  // The first tab starts as the chosen one, matching the rows sortByDate puts in the list.
  if (!allBtn_.empty()) allBtn_.front()->setEnabled(false);
}

// Moves the mark to the tapped tab and asks for its day: tag 102 gives index 2, so dateArray_[2].
// tickets_ keeps the former day's rows until new ones are set.
void PlayTimeTable::timeChange(int tag) {
  for (const auto& button : allBtn_) button->setEnabled(button->tag() != tag);
  const int index = tag - kFirstTabTag;
  if (index < 0 || index >= static_cast<int>(dateArray_.size())) return;
  if (auto delegate = playDelegate_.lock()) delegate->getPlayTimeWithDate(dateArray_[index]);
}

void PlayTimeTable::resetPlayTime() {
  if (auto delegate = playDelegate_.lock()) delegate->adaptScroller(static_cast<int>(tickets_.size()));
  playTable_->reloadData();
}

void PlayTimeTable::reloadTable() {
  tickets_.clear();
  playTable_->reloadData();
}

void PlayTimeTable::reloadData() {
  for (const auto& button : allBtn_) button->removeFromSuperview();
  allBtn_.clear();
  reloadTable();
}

// playTable_ has a frame of its own, so call this after the view's frame has changed.
void PlayTimeTable::resetTableViewFram() { playTable_->setFrame(Rect{0, 30, frame().width, frame().height - 30}); }

bool PlayTimeTable::comparePiece(const FilmTicketInfoEntity& show) {
  const std::string price = trimmed(show.price);
  const std::string newPrice = trimmed(show.newprice);
  if (price.empty() || newPrice.empty()) return true;
  // Compared in fen: "35" and "35.0" are one price.
  return PayMoney::fenFromYuanText(price).value_or(0) == PayMoney::fenFromYuanText(newPrice).value_or(0);
}

int PlayTimeTable::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(tickets_.size()); }

std::optional<double> PlayTimeTable::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) { return kRowHeight; }

std::shared_ptr<platform::ui::TableViewCell> PlayTimeTable::cellForRow(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) {
  auto cell = platform::ui::TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.row < 0 || path.row >= static_cast<int>(tickets_.size())) return cell;
  const FilmTicketInfoEntity& show = tickets_[path.row];
  auto content = cell->contentView();
  auto background = platform::ui::ImageView::create(Rect{0, 0, 320, kRowHeight});
  background->setImage(platform::ui::Image::named("yp_list.png"));
  content->addSubview(background);
  content->addSubview(LabelExt::lableFrame(Rect{24, 7, 100, 30}, show.showTime, 17));
  content->addSubview(LabelExt::lableFrame(Rect{24, 30, 20, 20}, show.dimensional, 12));
  content->addSubview(LabelExt::lableFrame(Rect{44, 30, 40, 20}, show.lang, 12));
  // With price "40" and newprice "35" the amounts differ, so the new price goes on top in red and
  // the old one below it in grey.
  if (comparePiece(show)) {
    content->addSubview(LabelExt::lableFrame(Rect{185, 12, 60, 30}, "￥" + show.price, 16, kPriceRed));
  } else {
    content->addSubview(LabelExt::lableFrame(Rect{185, 5, 60, 30}, "￥" + show.newprice, 16, kPriceRed));
    auto old = LabelExt::lableFrame(Rect{185, 25, 60, 30}, "￥" + show.price, 14, kOldGrey);
    // The label is 30 high, so a line at 15 runs through its middle.
    auto line = platform::ui::View::create(Rect{0, 15, 40, 1});
    line->setBackgroundColor(kOldGrey);
    old->addSubview(line);
    content->addSubview(old);
  }
  std::weak_ptr<PlayTimeTable> weak = platform::weakSelf(this);
  // The button keeps the row number, not the show; buy looks the show up in tickets_ at the time
  // of the tap.
  const int row = path.row;
  auto buy = ButtonExt::buttonWithFrame(Rect{248, 15, 50, 25}, "yp_buy.png", "yp_buy_on.png", this,
                                        [weak, row](platform::ui::Control&) {
                                          if (auto self = weak.lock()) self->buy(row);
                                        });
  buy->setTitle(platform::Strings::localized(kBuy));
  buy->setTitleFont(platform::ui::Font::system(12));
  buy->setTag(path.row);
  content->addSubview(buy);
  return cell;
}

// The list may have been emptied or shortened since the button was made, so the row is checked
// again.
void PlayTimeTable::buy(int row) {
  if (row < 0 || row >= static_cast<int>(tickets_.size())) return;
  if (auto delegate = playDelegate_.lock()) delegate->buyTickets(tickets_[row]);
}

}  // namespace nvx
