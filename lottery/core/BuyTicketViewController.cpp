/*
 * Runs the lottery hall: builds its screen, asks the server for the games on sale and opens the
 * game that is tapped. Replies end in requestFinishedNew, which writes the server's clock and the
 * periods into the shared session, arms the next request and then redraws the rows and the notice
 * line. The rows read models the hall shares with the session, so the session must be filled
 * before the list reloads. Callbacks hold the hall weakly and do nothing once it has gone.
 * pushBool_ carries the outcome of the last reply to the notice bar's tap.
 */
#include "lottery/core/BuyTicketViewController.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/shell/ScreenRegistry.h"
#include "lottery/core/BuyTicketCell.h"
#include "lottery/core/LotteryGameScreens.h"
#include "lottery/core/LotteryModel.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MStubBase.h"
#include "lottery/core/StaticVariable.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace nvx::lottery {

namespace {

constexpr const char* kHallLog = "BuyTicketViewController";
// The notice line enters from here (the strip's right, in its coordinates) and leaves at minus its
// width, pass after pass.
constexpr double kNoticeEntryX = 320;

// The picking screen of each style the hall opens.
const char* gameClassOfStyle(int style) {
  // Styles 5 and 6 share one screen class; paiTh_, set just before opening, tells them apart. A
  // null result means the hall has nothing to open for that style.
  switch (style) {
    case 1: return "ColorBallViewController";
    case 3: return "DaLeTouViewController";
    case 5:
    case 6: return "ThreeDViewController";
    case 8: return "ConstantlyLotteryViewController";
    case 11: return "FootBallController";
    default: return nullptr;
  }
}

// A number of the hall's reply; 0 for a text that is none, an infinity or not a number.
double hallNumber(const std::optional<std::string>& text) {
  // strtod gives 0 when no number leads the text, but it also accepts "inf" and "nan", which the
  // finite test turns into 0. A huge finite value such as "1e300" passes, so a caller that
  // converts the result to an integer has to cap it first.
  if (!text) return 0;
  const double value = std::strtod(text->c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

// The longest the hall waits for the next high-frequency period (whose periods last minutes): a
// remaining time beyond it is no such period's, and the hall asks again after a day.
constexpr double kLongestPeriodMs = 86'400'000;

// As printf's "%f" writes it (six decimals).
std::string sixDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

}  // namespace

BuyTicketViewController::~BuyTicketViewController() {
  // Nothing the hall asked for reaches it after it has gone.
  for (auto& stub : stubs_) stub->cancel();
  stopTimer(minuteTimer_);
  stopTimer(nextPeriodTimer_);
}

// The order matters towards the end: the session's games are set up before the list is copied from
// them, and the label and table exist before the first request goes out. The rows first show what
// the session already holds, then the reply refreshes them.
void BuyTicketViewController::viewDidLoad() {
  stepIndentifer_ = "JVQ001_1";
  DataStatistics::sharedDataStatistics().stepRecord(stepIndentifer_);
  pushBool_ = false;
  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<BuyTicketViewController> weak = platform::weakSelf(this);

  leftbtn_ = JVQButtonCreater::backBarButton();
  leftbtn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backToNVX();
  });
  leftBtnOne_ = platform::ui::BarButtonItem::withCustomView(leftbtn_);
  navigationItem().setLeftBarButtonItem(leftBtnOne_);
  // Applies a setting that may have been made before the buttons existed.
  setBackEnabled(backEnabled_);

  auto toBroad = [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->goto_broad();
  };
  auto bar = platform::ui::Button::create({8, static_cast<double>(msg_y_), 304, 36});
  bar->setTag(kNoticeBarTag);
  bar->setBackgroundColor(platform::ui::Color::clear());
  bar->setBackgroundImage(platform::ui::Image::named("msgBG.png"));
  auto icon = platform::ui::ImageView::create(platform::ui::Image::named("icon_msg"));
  icon->setFrame({8, 8, 24, 20});
  icon->setUserInteractionEnabled(false);
  bar->addSubview(icon);
  // The strip is a button lying on the bar, so both get the same handler and a tap on either opens
  // the announcements.
  auto strip = platform::ui::Button::create({35, 8, 260, 36});
  strip->setTag(kNoticeStripTag);
  strip->setBackgroundColor(platform::ui::Color::clear());
  // The line starts at x = 320, outside the 260-point strip, and leaves past its left edge;
  // without clipping it would be drawn over the rest of the screen.
  strip->setClipsToBounds(true);
  noticeLable_ = platform::ui::Label::create({0, 0, 240, 30});
  noticeLable_->setTextAlignment(platform::ui::TextAlignment::Left);
  noticeLable_->setFont(platform::ui::Font::system(15));
  noticeLable_->setBackgroundColor(platform::ui::Color::clear());
  noticeLable_->setTextColor(platform::ui::Color::gray(0.4));
  noticeLable_->setUserInteractionEnabled(false);
  strip->addSubview(noticeLable_);
  bar->addSubview(strip);
  bar->addTarget(this, platform::ui::ControlEvent::TouchUpInside, toBroad);
  strip->addTarget(this, platform::ui::ControlEvent::TouchUpInside, toBroad);
  root->addSubview(bar);

  _tableView = platform::ui::TableView::create({0, 60, 320, isTallScreen() ? 388.0 : 300.0});
  _tableView->setBackgroundColor(platform::ui::Color::clear());
  _tableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  _tableView->setDataSource(platform::weakSelf(this));
  _tableView->setDelegate(platform::weakSelf(this));
  root->addSubview(_tableView);

  auto& session = StaticVariable::shared();
  session.setUpCurrentLottery();
  // Copies the pointers, not the models. The list is not fetched again after a reply, so new
  // periods reach the rows through these shared models.
  lotteryArray_ = session.lotteryArray();

  _refreshHeaderView = addRefreshTableHeader(*_tableView, root->frame().width, platform::weakSelf(this), [weak] {
    if (auto self = weak.lock()) self->loadData();
  });
  _tableView->reloadData();
  loadData();
}

// Handles only the loading mark; the request itself is sent by the callback given to
// addRefreshTableHeader. The header closes after a fixed 3 s, whether or not a reply has come by
// then.
void BuyTicketViewController::refreshTableHeaderDidTriggerRefresh() {
  reloadTableViewDataSource();
  const std::weak_ptr<BuyTicketViewController> weak = platform::weakSelf(this);
  platform::dispatchAfter(platform::secs(3.0), [weak] {
    if (auto self = weak.lock()) self->doneLoadingTableViewData();
  });
}

void BuyTicketViewController::doneLoadingTableViewData() {
  _reloading = false;
  if (_refreshHeaderView) _refreshHeaderView->scrollViewDataSourceDidFinishedLoading(*_tableView);
}

// Restarts the line that viewDidDisappear stopped, from the right edge again.
void BuyTicketViewController::viewWillAppear(bool) {
  noticeMove();
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_22"));
}

// Out of sight the line need not move; it starts over when the hall is back.
void BuyTicketViewController::viewDidDisappear(bool) { noticeLine_.stop(); }

// May be called before the view has loaded: the flag is kept and viewDidLoad applies it to the new
// buttons.
void BuyTicketViewController::setBackEnabled(bool enabled) {
  backEnabled_ = enabled;
  if (leftbtn_) leftbtn_->setUserInteractionEnabled(enabled);
  if (leftBtnOne_) leftBtnOne_->setEnabled(enabled);
}

// Finished requests are dropped here, so the list does not grow with each reload. Those still
// running stay in it, uncancelled, so that the destructor can reach them; two requests may
// therefore be open at once, and each reply is applied as it arrives.
void BuyTicketViewController::loadData() {
  std::erase_if(stubs_, [](const auto& stub) { return stub->hasDoneRequest(); });
  const std::weak_ptr<BuyTicketViewController> weak = platform::weakSelf(this);
  stubs_.push_back(LotteryOperations::hall([weak](Reply<LotteryHallData> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(std::move(reply));
  }));
}

// Clears the caller's own variable as well as the run loop's entry, so stopping twice or stopping
// a timer that was never set does nothing.
void BuyTicketViewController::stopTimer(std::optional<platform::TimerId>& timer) {
  if (timer) platform::RunLoop::main().cancel(*timer);
  timer.reset();
}

void BuyTicketViewController::requestFinishedNew(Reply<LotteryHallData> reply) {
  // A cancelled request says nothing about the server, so pushBool_ keeps its value.
  if (reply.wasCancelled()) return;
  if (!reply.isOk()) {
    pushBool_ = false;
    return;
  }
  auto& session = StaticVariable::shared();
  const auto& games = reply.data().games;
  const std::weak_ptr<BuyTicketViewController> weak = platform::weakSelf(this);
  auto reload = [weak] {
    if (auto self = weak.lock()) self->loadData();
  };
  for (size_t i = 0; i < games.size(); ++i) {
    // A copy, because a closed period is replaced below while the clock must come from the times
    // as received. An end of 1800000001000 with -5000 remaining gives a server time of
    // 1800000006000.
    LotteryHallGame game = games[i];
    // The server's now: the first game's end less its remaining time, as received.
    if (i == 0) session.saveServerTime(sixDecimals(hallNumber(game.endTime) - hallNumber(game.remainingTime)));
    // Only this game steers the timers. One timer at most is left running: each branch stops its
    // own kind before arming it again and stops the other kind too. A reply without this game
    // leaves both as they are.
    if (game.lotteryId == kHighFrequencyId) {
      const double remaining = hallNumber(game.remainingTime);
      if (remaining < 0) {
        // The period has closed and the next has not opened: the next one, ten minutes on.
        game = LotteryHallData::storedRow(std::move(game));
        stopTimer(minuteTimer_);
        minuteDue_ = platform::clock().now() + platform::secs(60.0);
        minuteTimer_ = platform::RunLoop::main().after(platform::secs(60.0), reload);
        stopTimer(nextPeriodTimer_);
      } else {
        stopTimer(nextPeriodTimer_);
        // The cap comes before the cast, since converting a double too large for int64_t is
        // undefined. Ten seconds are added so the request falls after the turnover: 125400 ms
        // gives 125 + 10 = 135 s, and 1e300 gives 86400 + 10 = 86410 s. A remaining time of 0
        // still waits 10 s, which keeps the hall from asking in a tight loop.
        const int64_t seconds = static_cast<int64_t>(std::min(remaining, kLongestPeriodMs)) / 1000 + 10;
        nextPeriodDue_ = platform::clock().now() + platform::secs(static_cast<double>(seconds));
        nextPeriodTimer_ = platform::RunLoop::main().after(platform::secs(static_cast<double>(seconds)), reload);
        stopTimer(minuteTimer_);
      }
      // Taken after the replacement: for a closed period "88" this holds "89", ending 600000 ms
      // later.
      highFrequencyGame_ = game;
    }
    session.saveDataWithLotteryId(game.lotteryId, game.currentPeriod, game.endTime);
  }
  // Comes after the loop because new rows read their period, end time and the server's clock from
  // the session while they are being filled.
  if (_tableView) _tableView->reloadData();
  showNotices(reply.data().notices);
  pushBool_ = true;
}

// Turns "a#x" and "b#y" into the line "1: x       2: y" and the session's keys "a#b". An empty
// list changes nothing, so the earlier line and keys stay.
void BuyTicketViewController::showNotices(const std::vector<std::string>& notices) {
  if (notices.empty()) return;
  std::string scrolling;
  std::string keys;
  for (size_t n = 0; n < notices.size(); ++n) {
    // "key#text"; a notice without "#" is all key, with nothing to show.
    const auto hash = notices[n].find('#');
    const std::string key = notices[n].substr(0, hash);
    std::string text = hash == std::string::npos ? std::string() : notices[n].substr(hash + 1);
    // Text after a second "#" is dropped: "k#x#y" shows "x".
    if (const auto next = text.find('#'); next != std::string::npos) text.resize(next);
    scrolling += (n == 0 ? "" : "       ") + std::to_string(n + 1) + ": " + text;
    keys += (n == 0 ? "" : "#") + key;
  }
  StaticVariable::shared().setBroadString(keys);
  noticeLable_->setText(scrolling);
  auto frame = noticeLable_->frame();
  const auto size = platform::ui::TextMetrics::measure(scrolling, noticeLable_->font());
  // The frame takes the measured width because noticeMove derives the path and its duration from
  // it; the resize has to come first.
  noticeLable_->setFrame({frame.x, frame.y, size.width, size.height});
  noticeMove();
}

void BuyTicketViewController::noticeMove() {
  if (!noticeLable_) return;
  // The line runs from x = 320 to minus its width at 23 points a second, over and over, so a
  // notice longer than its strip passes through it whole.
  const double width = noticeLable_->frame().width;
  noticeLine_.run(noticeLable_, {.fromX = kNoticeEntryX,
                                 .toX = -width,
                                 .seconds = (width + kNoticeEntryX) / NoticeLine::kSpeed,
                                 .passes = NoticeLine::kPasses});
}

int BuyTicketViewController::numberOfRows(platform::ui::TableView&, int) {
  return static_cast<int>(lotteryArray_.size());
}

std::shared_ptr<platform::ui::TableViewCell> BuyTicketViewController::cellForRow(platform::ui::TableView&,
                                                                                 platform::ui::IndexPath path) {
  // A new cell is made for each request, so its button receives exactly one handler.
  auto cell = BuyTicketCell::create();
  cell->initWithLottery(lotteryArray_.at(static_cast<size_t>(path.row)));
  const std::weak_ptr<BuyTicketViewController> weak = platform::weakSelf(this);
  // The handler sends the tag that initWithLottery gave the button for its game, not the row
  // number. The order of lotteryArray_ must therefore match those tags, or a tap would open
  // another game. A strong capture would let the hall's own rows keep it alive.
  cell->bgBtn()->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& button) {
    if (auto self = weak.lock()) self->gotoLotteryWithTag(button.tag());
  });
  return cell;
}

void BuyTicketViewController::gotoLotteryWithTag(int tag) {
  // Guards the lookup against tags outside the list; such a tap does nothing.
  if (tag < 0 || static_cast<size_t>(tag) >= lotteryArray_.size()) return;
  pushLotteryViewControllerWithLotteryStyle(lotteryArray_[static_cast<size_t>(tag)]->lotteryStyle());
}

void BuyTicketViewController::pushLotteryViewControllerWithLotteryStyle(int style) {
  auto model = StaticVariable::shared().currentLotteryWithLotteryStyle(style);
  // Styles 11 and 12 are let through without a period. Of these only 11 has a screen; 12 ends
  // silently at the null class below.
  if ((!model || !model->currentPeriod()) && style != 11 && style != 12) {
    AlertManager::alertMessage("获取当前期次失败，请刷新后重试");
    return;
  }
  const char* screenClass = gameClassOfStyle(style);
  if (!screenClass) return;
  // Other styles leave the previous value: after style 5 it is still 30 when style 1 opens.
  if (style == 5) paiTh_ = 30;
  if (style == 6) paiTh_ = -1;
  auto screen = ScreenRegistry::shared().create(screenClass);
  if (!screen) {
    platform::log::info(kHallLog, std::string(screenClass) + " is not in this build: not opened");
    return;
  }
  if (style == 1) _colorBallerController = screen;
  // Styles 8 and 11 are not handed the hall. The others get a weak reference, so an open game does
  // not keep the hall alive.
  if (auto* game = dynamic_cast<LotteryGameScreen*>(screen.get()); game && style != 8 && style != 11) {
    game->set_buyTicketViewController(platform::weakSelf(this));
  }
  if (auto navigation = navigationController()) navigation->presentModal(lotteryNavigation(screen), true);
}

void BuyTicketViewController::goto_broad() {
  // False until the first good reply and again after a failed one, so the tap explains itself
  // instead of opening the list.
  if (!pushBool_) {
    AlertManager::alertMessage("获取广播信息失败，请检查网络");
    return;
  }
  auto list = ScreenRegistry::shared().create("BroadCastViewController");
  if (!list) {
    platform::log::info(kHallLog, "BroadCastViewController is not in this build: not opened");
    return;
  }
  if (auto navigation = navigationController()) navigation->presentModal(lotteryNavigation(list), true);
}

void BuyTicketViewController::backToNVX() { backToHost(true); }

// Peels off the larger units by remainder: 90061000 is 1 day with 3661000 left, then 1 hour with
// 61000 left, then 1 minute and 1 second.
std::string BuyTicketViewController::makeString(const std::string& milliseconds) {
  const auto t = static_cast<int32_t>(std::strtoll(milliseconds.c_str(), nullptr, 10));
  const int32_t days = t / 86400000;
  const int32_t hours = t % 86400000 / 3600000;
  const int32_t minutes = t % 86400000 % 3600000 / 60000;
  const int32_t seconds = t % 3600000 % 60000 / 1000;
  // Remainders of a negative count are negative or zero, so a time already past reads 0 in every
  // place: -5000 gives "0天0时0分0秒".
  auto text = [](int32_t v) { return v >= 1 ? std::to_string(v) : std::string("0"); };
  return text(days) + "天" + text(hours) + "时" + text(minutes) + "分" + text(seconds) + "秒";
}

std::optional<double> BuyTicketViewController::secondsLeft(const std::optional<platform::TimerId>& timer,
                                                          platform::TimePoint due) const {
  // A timer that has fired leaves its id behind, so the run loop is asked whether it is still
  // pending; otherwise an old due time would be reported as a negative wait.
  if (!timer || !platform::RunLoop::main().isScheduled(*timer)) return std::nullopt;
  return std::chrono::duration<double>(due - platform::clock().now()).count();
}

std::optional<double> BuyTicketViewController::minuteTimerSeconds() const { return secondsLeft(minuteTimer_, minuteDue_); }
std::optional<double> BuyTicketViewController::nextPeriodTimerSeconds() const {
  return secondsLeft(nextPeriodTimer_, nextPeriodDue_);
}

}  // namespace nvx::lottery
