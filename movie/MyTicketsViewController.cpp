/*
 * Lists the user's ticket orders in a table, asking for them again at each appearance. A reply
 * goes through ticketsReplied, which either leaves the rows alone or replaces arr_ and reloads the
 * table. The table reads arr_ back through the data source methods, so arr_ must be set before the
 * reload. Each row gets a newly built cell, filled by updateDatas.
 */
#include "movie/MyTicketsViewController.h"

#include "app/ui/LabelExt.h"
#include "movie/MovieOperations.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Empty text counts as blank too, since the search then finds nothing; a line break does not.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// The identifier is ignored and a new cell is built at each call, so no text or poster carries
// over from another row.
std::shared_ptr<MyTicketsCell> MyTicketsCell::reuseIdentifierMyTicketsCell(const std::string&) {
  auto cell = std::make_shared<MyTicketsCell>();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto content = cell->contentView();
  content->setBackgroundColor(Color::rgb255(29, 29, 29));
  const double C = 320;
  cell->poster_ = AsynImageView::create(Rect{24, 16, 84, 108});
  cell->poster_->setDefaultImageName(kDefaultPoster);
  content->addSubview(cell->poster_);
  // The title is 320 - 166 = 154 wide and so ends at x = 300. All labels start empty until
  // updateDatas fills them.
  cell->titleLb_ = LabelExt::lableFrame(Rect{146, 10, C - 166, 22}, "", 14, Color::white());
  cell->cinemaLb_ = LabelExt::lableFrame(Rect{146, 30, 138, 16}, "", 10, Color::white());
  cell->showTimeLb_ = LabelExt::lableFrame(Rect{146, 46, 138, 16}, "", 10, Color::white());
  cell->seatsLb_ = LabelExt::lableFrame(Rect{146, 62, 138, 16}, "", 10, Color::white());
  cell->phoneLb_ = LabelExt::lableFrame(Rect{146, 78, 138, 16}, "", 10, Color::white());
  cell->payRetLb_ = LabelExt::lableFrame(Rect{146, 94, 138, 18}, "", 12, Color::rgb255(255, 0, 0));
  for (const auto* label : {&cell->titleLb_, &cell->cinemaLb_, &cell->showTimeLb_, &cell->seatsLb_, &cell->phoneLb_,
                            &cell->payRetLb_}) {
    content->addSubview(*label);
  }
  // Added last so that it draws over the poster, which reaches down to y = 124 while this strip
  // starts at 114.
  auto separator = platform::ui::ImageView::create(Rect{0, 114, C, 14});
  separator->setImage(platform::ui::Image::named("yp_order_bg.png"));
  content->addSubview(separator);
  return cell;
}

std::string MyTicketsCell::payResult(const MyTicketsItemEntity& order) {
  // Only exactly "1" is paid; "0", "2" and an empty value all read as unpaid, so no payment is
  // claimed on an unknown state.
  const std::string outcome = order.isPay == "1" ? kPaid : platform::Strings::localized(kUnpaidKey);
  return "￥ " + order.totalPrice + "     " + outcome;
}

void MyTicketsCell::updateDatas(const MyTicketsItemEntity& order) {
  titleLb_->setText(order.filmName);
  cinemaLb_->setText("影院：" + order.cinemaName);
  showTimeLb_->setText("场次：" + order.showDateTime);
  seatsLb_->setText("座位：" + order.seatsinfo);
  phoneLb_->setText("手机：" + order.userMobile);
  payRetLb_->setText(payResult(order));
  // The default goes in first, so an order with a blank address still shows a picture.
  poster_->setImage(platform::ui::Image::named(kDefaultPoster));
  if (!isBlank(order.filmUrl)) poster_->setImageUrl(order.filmUrl);
}

void MyTicketsViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitleKey));
  auto background = platform::ui::ImageView::create(Rect{0, 0, view()->frame().width, view()->frame().height});
  background->setImage(platform::ui::Image::named("yp_background.png"));
  view()->addSubview(background);
  // Added after the background, which fills the whole view and would otherwise cover it.
  ypToolBar_ = CustomToolBar::showToolBarAddedTo(*view(), CustomToolBar::kTickets);
}

void MyTicketsViewController::viewWillAppear(bool animated) {
  getMyTickets();
  NVXBaseViewController::viewWillAppear(animated);
}

void MyTicketsViewController::backButtonPressed() { CustomToolBar::popToMovieHome(); }

void MyTicketsViewController::getMyTickets() {
  // The callback holds the screen weakly: a pending request does not keep it alive, and a reply
  // that comes after it is gone is dropped.
  auto weak = platform::weakSelf(this);
  MovieOperations::getMyFilmTickets([weak](Reply<std::optional<std::vector<MyTicketsItemEntity>>> reply) {
    if (auto self = weak.lock()) self->ticketsReplied(reply);
  });
}

void MyTicketsViewController::ticketsReplied(const Reply<std::optional<std::vector<MyTicketsItemEntity>>>& reply) {
  // Returning before arr_ is touched keeps the rows of the last good reply on a failure.
  if (!reply.isOk()) {
    if (reply.shouldPrompt()) showPrompt(reply.text());
    return;
  }
  // No list at all is not the same as an empty list: this branch leaves arr_ and the table as they
  // are, while an empty list goes on and empties the table.
  if (!reply.data()) {
    // Repeated replies without a list reuse the one label instead of stacking more.
    if (!noOrdersLabel_) {
      noOrdersLabel_ = LabelExt::lableFrame(Rect{20, 20, 280, 28}, kNoOrders, 16, Color::gray(0.33));
      view()->addSubview(noOrdersLabel_);
    }
    return;
  }
  arr_ = *reply.data();
  // Once there are orders the words that there are none go.
  if (noOrdersLabel_ && !arr_.empty()) {
    noOrdersLabel_->removeFromSuperview();
    // Clearing the pointer lets a later reply without a list build the label again.
    noOrdersLabel_.reset();
  }
  loadTicketsToTableView();
}

void MyTicketsViewController::loadTicketsToTableView() {
  // The table is made at the first list and kept; later replies only reload it. Its height leaves
  // out the tool bar's, so the last row can scroll clear of the bar.
  if (!tb_) {
    tb_ = platform::ui::TableView::create(Rect{0, 0, 320, view()->frame().height - CustomToolBar::kHeight});
    tb_->setBackgroundColor(Color::rgb255(29, 29, 29));
    auto self = platform::sharedSelf(this);
    // The screen owns the table, so the table gets weak pointers back; strong ones would form a
    // cycle that keeps both alive.
    tb_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    tb_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    view()->addSubview(tb_);
    // The new table would cover a label added earlier, which is still there when the first list is
    // empty.
    if (noOrdersLabel_) view()->bringSubviewToFront(*noOrdersLabel_);
  }
  tb_->reloadData();
}

int MyTicketsViewController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(arr_.size()); }

std::optional<double> MyTicketsViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return MyTicketsCell::kHeight;
}

std::shared_ptr<platform::ui::TableViewCell> MyTicketsViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  auto cell = MyTicketsCell::reuseIdentifierMyTicketsCell("Cell");
  // A row outside arr_ gets an unfilled cell with the default poster instead of reading past the
  // end.
  if (path.row >= 0 && path.row < static_cast<int>(arr_.size())) cell->updateDatas(arr_[path.row]);
  return cell;
}

}  // namespace nvx
