/*
 * Runs the match-day screen around one request: loadData puts up the overlay and asks for the
 * days, and requestFinishedNew takes the overlay down and fills the count, the notice line and the
 * table. The day list is a single shared vector, read by the table and handed to the selection
 * that pushPlay opens. The notice label has two states, a greeting at rest and a line of notices
 * moved by newsLine_, and the code that changes its text also stops or restarts that movement.
 * Button handlers and the reply hold the screen weakly, so neither keeps it alive after it is
 * left.
 */
#include "lottery/football/FootBallController.h"

#include "core/shell/AppServices.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/football/WinViewController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::football {

namespace {

using platform::Strings;
using platform::ui::Color;

// The label's resting place, in the notice bar's own coordinates. setNewsPosition changes the
// label's x and size, so showGreeting needs this to put it back.
constexpr platform::ui::Rect kGreetingFrame{40, 6, 250, 20};
constexpr platform::ui::Font kDayRowFont = platform::ui::Font::system(15);
constexpr platform::ui::Font kNoticeFont = platform::ui::Font::system(15);

std::shared_ptr<platform::ui::Label> dayRowLabel(platform::ui::Rect frame, platform::ui::TextAlignment alignment) {
  auto label = platform::ui::Label::create(frame);
  label->setFont(kDayRowFont);
  label->setTextColor(Color::rgb255(0, 0, 255));
  label->setBackgroundColor(Color::clear());
  label->setTextAlignment(alignment);
  return label;
}

// The y is in the screen's root view: 40 falls just under the notice bar, which ends at 8 + 30 =
// 38, and 179 under the table, which ends at 72 + 100 = 172.
std::shared_ptr<platform::ui::ImageView> footballSeparator(double y) {
  auto line = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
  line->setFrame({0, y, 320, 1});
  return line;
}

}  // namespace

FootBallTableCell::FootBallTableCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier),
      nameLabel_(dayRowLabel({1, 2, 150, 18}, platform::ui::TextAlignment::Left)),
      numLabel_(dayRowLabel({200, 2, 100, 18}, platform::ui::TextAlignment::Right)) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(numLabel_);
}

void FootBallTableCell::showEntry(const std::string& entry) {
  // "20131105:12" becomes "2013-11-05" and "12场". Parts after a second ":" are ignored.
  const auto parts = componentsSeparatedBy(entry, ":");
  if (parts.size() < 2) return;
  // Counted in characters as the platform counts them (UTF-16 units), so a day of other
  // characters is never cut inside one.
  const std::string& day = parts[0];
  auto chars = [&day](size_t from, size_t count) { return platform::u16substr(day, from, count); };
  nameLabel_->setText(platform::u16len(day) == 8 ? chars(0, 4) + "-" + chars(4, 2) + "-" + chars(6, 2) : day);
  numLabel_->setText(parts[1] + Strings::localized("场"));
}

FootBallController::~FootBallController() {
  // A reply that comes after the screen has gone reaches nobody, and its overlay goes too.
  if (stub_) stub_->cancel();
  // The overlay was put into the window, not into this screen's view, so it has to be removed by
  // hand.
  if (loadingView_) loadingView_->removeView();
}

void FootBallController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  navigationItem().setTitle(Strings::localized("竞彩足球"));
  const std::weak_ptr<FootBallController> weak = platform::weakSelf(this);
  // Turns a member function into a tap handler. The handler captures a weak pointer because the
  // screen holds its buttons: a strong one would close a cycle and the screen would never be
  // destroyed.
  auto action = [weak](void (FootBallController::*step)()) {
    return [weak, step](platform::ui::Control&) {
      if (auto self = weak.lock()) ((*self).*step)();
    };
  };

  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, action(&FootBallController::back));
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));
  rightButton_ = JVQButtonCreater::barButtonWithText(Strings::localized("刷新"));
  rightButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, action(&FootBallController::Refresh));
  // The bar item is kept as a member because Refresh switches it off and the reply switches it on
  // again.
  rightBtn_ = platform::ui::BarButtonItem::withCustomView(rightButton_);
  rightBtn_->setEnabled(true);
  navigationItem().setRightBarButtonItem(rightBtn_);

  // The notice bar: its line is clipped to the bar.
  auto bar = platform::ui::Button::create({10, 8, 300, 30});
  if (auto picture = platform::ui::Image::named("shake.png")) {
    bar->setBackgroundImage(picture->stretchable(10, 8));
    bar->setBackgroundImage(picture->stretchable(10, 8), platform::ui::ControlState::Highlighted);
  }
  bar->setClipsToBounds(true);
  // The bar only shows the notices: it takes no taps.
  bar->setUserInteractionEnabled(false);
  showNews_ = platform::ui::Label::create(kGreetingFrame);
  showNews_->setFont(kNoticeFont);
  showNews_->setBackgroundColor(Color::clear());
  showNews_->setTextColor(Color::rgb255(61, 130, 21));
  showNews_->setUserInteractionEnabled(false);
  bar->addSubview(showNews_);
  root->addSubview(bar);

  root->addSubview(footballSeparator(40));
  auto caption = platform::ui::Label::create({10, 50, 150, 20});
  caption->setText(Strings::localized("当前可投注赛事:"));
  caption->setFont(kDayRowFont);
  caption->setBackgroundColor(Color::clear());
  root->addSubview(caption);
  numGame_ = platform::ui::Label::create({200, 50, 110, 20});
  numGame_->setTextAlignment(platform::ui::TextAlignment::Right);
  numGame_->setFont(kDayRowFont);
  numGame_->setBackgroundColor(Color::clear());
  numGame_->setText("0" + Strings::localized("场"));
  root->addSubview(numGame_);

  // At 21 points a row, the 100 points show four whole rows (84) and part of a fifth; further days
  // are reached by scrolling.
  _tableView = platform::ui::TableView::create({10, 72, 300, 100});
  _tableView->setBackgroundColor(Color::clear());
  _tableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  // The day list does not bounce down past its top.
  _tableView->didScroll = [](platform::ui::ScrollView& list) {
    // Setting the offset may report another scroll, but y is then 0 and fails this test, so it
    // does not go round again.
    if (list.contentOffset().y < 0) list.setContentOffset({0, 0}, false);
  };
  root->addSubview(_tableView);
  root->addSubview(footballSeparator(179));

  struct Play {
    const char* picture;
    const char* name;
    double x;
    void (FootBallController::*step)();
  };
  // Three pictures 80 wide with gaps of 30: 10 to 90, 120 to 200, 230 to 310. Each name sits at
  // the same x below its picture, which ends at 200 + 80 = 280.
  const Play plays[] = {{"bdrq.png", "让球胜平负", 10, &FootBallController::pushWinOrFail},
                        {"bdbf.png", "全场比分", 120, &FootBallController::pushScore},
                        {"bdjq.png", "总进球数", 230, &FootBallController::pushGoal}};
  for (const auto& play : plays) {
    auto button = platform::ui::Button::create({play.x, 200, 80, 80});
    button->setBackgroundImage(platform::ui::Image::named(play.picture));
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, action(play.step));
    root->addSubview(button);
    auto name = platform::ui::Label::create({play.x, 291, 80, 20});
    name->setText(Strings::localized(play.name));
    name->setFont(kDayRowFont);
    name->setTextAlignment(platform::ui::TextAlignment::Center);
    name->setBackgroundColor(Color::clear());
    root->addSubview(name);
  }
  // Asking comes last because the reply writes to the labels, the bar item and the table without
  // checking that they exist. The notices are emptied first because a reply appends to them.
  gg_Array_.clear();
  loadData();
}

void FootBallController::loadData() {
  if (auto window = AppServices::current().window()) {
    // loadingView_ remembers one overlay, so an earlier one must go before it is overwritten, or
    // nothing here could remove it any more.
    if (loadingView_) loadingView_->removeView();
    loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
  }
  // At most one request counts: an earlier one is cancelled before its handle is replaced, so that
  // an old reply cannot overwrite the newer one's days.
  if (stub_) stub_->cancel();
  const std::weak_ptr<FootBallController> weak = platform::weakSelf(this);
  stub_ = FootballOperations::matchDays([weak](Reply<FootballMatchDays> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  });
}

void FootBallController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

void FootBallController::requestFinishedNew(Reply<FootballMatchDays> reply) {
  // A cancelled reply must leave everything alone: by now stub_ and the overlay may belong to the
  // request that replaced it.
  if (reply.wasCancelled()) return;
  stub_.reset();
  removeOverlay();
  // "刷新" is usable again after every reply, a refused one too: nothing else would let the user
  // ask again.
  rightBtn_->setEnabled(true);
  // Tested ahead of the general failure so that a refusal gets its own text. Both failures put the
  // greeting into the line that Refresh had emptied and return before the day list is touched.
  if (reply.isRefused()) {
    showGreeting();
    AlertManager::alertMessage(LotteryOperations::kRefusedText);
    return;
  }
  if (!reply.isOk()) {
    showGreeting();
    AlertManager::alertNetworkError();
    return;
  }
  // The days are copied into the existing vector rather than a new one, because a selection opened
  // by pushPlay holds the same vector.
  const auto& days = reply.data();
  *periodArray_ = days.days;
  numGame_->setText(std::to_string(days.matchesOnSale) + Strings::localized("场"));
  if (days.notices.empty()) {
    showGreeting();
  } else {
    // Appends, so whoever asks again must empty the list first, as Refresh does; otherwise the old
    // notices would run in the line beside the new ones.
    gg_Array_.insert(gg_Array_.end(), days.notices.begin(), days.notices.end());
    show_Gg();
  }
  // Reloaded only after the list is filled, since the row count and the cells are read straight
  // from it.
  _tableView->reloadData();
}

void FootBallController::showGreeting() {
  // The movement is stopped before the frame is set; a pass still running would carry the greeting
  // away from its place.
  newsLine_.stop();
  showNews_->setText(Strings::localized(kGreeting));
  showNews_->setFrame(kGreetingFrame);
}

void FootBallController::show_Gg() {
  std::string line;
  for (size_t n = 0; n < gg_Array_.size(); ++n) {
    // "title#text": the text is shown; a notice without "#" shows nothing of itself.
    const auto parts = componentsSeparatedBy(gg_Array_[n], "#");
    const std::string text = parts.size() > 1 ? parts[1] : std::string();
    // Two spaces go before each notice but the first: "A#first" and "B#second" give "first
    // second". A notice without text still adds its spaces.
    line += (n == 0 ? "" : "  ") + text;
  }
  showNews_->setText(line);
  setNewsPosition();
}

void FootBallController::setNewsPosition() {
  if (!showNews_) return;
  const auto size = platform::ui::TextMetrics::measure(showNews_->text(), showNews_->font());
  const auto frame = showNews_->frame();
  showNews_->setFrame({frame.x, frame.y, size.width, size.height});
  // One pass from the bar's right edge until the line has left it on the left, over and over:
  // a pass takes width / 23 seconds, however far the line goes in it.
  newsLine_.run(showNews_, {.fromX = kNoticeRightEdge,
                            .toX = -size.width,
                            .seconds = size.width / NoticeLine::kSpeed,
                            .passes = NoticeLine::kPasses});
}

// Differs from Refresh by its first letter only: this one sends no request. The text is empty
// while Refresh waits for its reply, and a pass over a line of no width would last no time, so
// none is started.
void FootBallController::refresh() {
  if (showNews_ && !showNews_->text().empty()) setNewsPosition();
}

void FootBallController::Refresh() {
  rightBtn_->setEnabled(false);
  // Stopped before the text goes, so that no pass runs on with an empty label while the reply is
  // awaited.
  newsLine_.stop();
  showNews_->setText("");
  gg_Array_.clear();
  periodArray_->clear();
  loadData();
}

void FootBallController::back() {
  // Cancelled before the screen is dismissed, so that a late reply cannot raise an alert over the
  // screen the user returns to.
  if (stub_) stub_->cancel();
  removeOverlay();
  dismissModal(true);
}

void FootBallController::pushPlay(int32_t style) {
  // The list is empty until a good reply has come, after a failed refresh, and when the reply
  // names no day. The selection needs a day, so an alert is shown instead of opening it.
  if (periodArray_->empty()) {
    AlertManager::alertMessage("网络错误，请刷新页面后重试");
    return;
  }
  auto selection = WinViewController::create();
  selection->setWinControllerDelegate(platform::weakSelf(this));
  // Hands over the pointer, so the list emptied by Refresh or filled by a reply is also the
  // selection's. The days, title and play are all set before the push, so that the selection has
  // them when it appears.
  selection->setPeriodArray(periodArray_);
  selection->setTitles(std::string(FootBallModel::playName(style)));
  selection->setFootballStyle(style);
  // Indexed directly by the play's style, which must therefore be 0, 1 or 2: the final-score play,
  // style 1, records "JVQ001_19". A new play needs its entry here.
  static constexpr const char* kPlaySteps[] = {"JVQ001_18", "JVQ001_19", "JVQ001_20"};
  DataStatistics::sharedDataStatistics().stepRecord(std::string(kPlaySteps[style]));
  if (auto navigation = navigationController()) navigation->push(selection, true);
}

int FootBallController::numberOfRows(platform::ui::TableView&, int) { return static_cast<int>(periodArray_->size()); }

std::shared_ptr<platform::ui::TableViewCell> FootBallController::cellForRow(platform::ui::TableView&,
                                                                           platform::ui::IndexPath path) {
  // A new cell for each request, never a reused one: showEntry leaves the labels alone for an
  // entry without ":", and a reused cell would then show another day's text.
  auto cell = FootBallTableCell::create();
  // Refresh empties the list without reloading the table, so a row may be asked for that is no
  // longer there; it gets a blank cell instead of a read past the end.
  if (static_cast<size_t>(path.row) < periodArray_->size()) cell->showEntry((*periodArray_)[static_cast<size_t>(path.row)]);
  return cell;
}

}  // namespace nvx::lottery::football
