/*
 * Builds one panel for each entry of a constant game table and fills the panels from draw-list
 * replies. viewDidLoad makes the scroll view, its pull header and the panels before the first
 * request, so a reply finds its labels in place. The first load, a pull and the refresh button all
 * end in loadData; its rows go to applyRow, which finds the panel by game id and lets drawnBalls
 * check the numbers before a ball changes. The header's loading display ends on a timer, not on
 * the reply. Callbacks hold the controller weakly, and the destructor cancels the stubs.
 */
#include "lottery/core/LotteryViewController.h"

#include <algorithm>

#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LotteryOperations.h"
#include "lottery/core/LotteryWidgets.h"
#include "net/DataStatistics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"

namespace nvx::lottery {

namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

// One panel per game: its name, logo and balls (red ones first, then blue ones).
struct DrawGame {
  // Key of the game's panel in panels_ and the value a row's lotteryId is matched with, so it must
  // be unique in the table.
  const char* id;
  const char* name;
  const char* logo;
  // red + blue is the number of labels addPanel makes. applyRow indexes them by the texts of
  // drawnBalls, which therefore returns exactly that many or nothing.
  int red;
  int blue;
};
// Table order is panel order from the top: y 10, 110, 210 and 310, the last ending at 400. A fifth
// entry would end at 500, beyond the 450-point content set in viewDidLoad.
constexpr DrawGame kDrawGames[] = {
    {"001", "双色球", "colorBall.png", 6, 1},
    {"113", "大乐透", "daletou.png", 5, 2},
    {"002", "福彩3D", "icon_fucai.png", 3, 0},
    {"108", "排列3", "icon_pailie3.png", 3, 0},
};

// Keeps empty parts, so the result has at least one: "1,,2" gives three parts and "" gives one
// empty part. The counts in drawnBalls rely on this; an empty text for a three-ball game is
// refused because 1 is not 3.
std::vector<std::string> splitDraw(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The balls' texts when the numbers have the game's shape: red parts joined by "," and, for games
// with blue balls, "#" and the blue parts joined by ",". Nothing otherwise.
std::optional<std::vector<std::string>> drawnBalls(const DrawGame& game, const std::string& numbers) {
  // Shape means the number of parts; the texts are passed on as they came. For "001",
  // "05,09,14,22,27,31#12" gives six reds and one blue, seven texts.
  std::vector<std::string> balls;
  if (game.blue == 0) {
    balls = splitDraw(numbers, ',');
    if (static_cast<int>(balls.size()) != game.red) return std::nullopt;
    return balls;
  }
  // Only a single "#" gives two halves: without one there is one part, with two there are three.
  const auto halves = splitDraw(numbers, '#');
  if (halves.size() != 2) return std::nullopt;
  balls = splitDraw(halves[0], ',');
  if (static_cast<int>(balls.size()) != game.red) return std::nullopt;
  // One blue ball takes the whole part after "#".
  auto blue = game.blue == 1 ? std::vector<std::string>{halves[1]} : splitDraw(halves[1], ',');
  if (static_cast<int>(blue.size()) != game.blue) return std::nullopt;
  // Reds before blues, the order in which addPanel stores the labels.
  balls.insert(balls.end(), blue.begin(), blue.end());
  return balls;
}

std::shared_ptr<Label> drawLabel(Rect frame, double points, Color colour) {
  auto label = Label::create(frame);
  label->setFont(Font::system(points));
  label->setTextColor(colour);
  label->setBackgroundColor(Color::clear());
  return label;
}

// Ten points past the 65 at which a pull refreshes, so the header takes this offset for a full
// pull.
constexpr double kDrawPullDown = -75;

}  // namespace

// loadData drops no stub from the list, so this also cancels those whose reply has already come.
LotteryViewController::~LotteryViewController() {
  for (const auto& stub : stubs_) stub->cancel();
}

void LotteryViewController::viewDidLoad() {
  auto root = view();
  addLotteryBackground(*root);
  // The button closures are held by the controller's own navigation item; a strong pointer in them
  // would keep the controller alive for good.
  const std::weak_ptr<LotteryViewController> weak = platform::weakSelf(this);
  auto back = JVQButtonCreater::backBarButton();
  back->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->backToNVX();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(back));
  auto refresh = JVQButtonCreater::barButtonWithText(platform::Strings::localized("刷新"));
  refresh->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->shuaxin();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(refresh));

  // The 392-point list scrolls over its 450 points of content; the 480-point one shows all of it.
  _scrollView = platform::ui::ScrollView::create(Rect{0, 0, 320, isTallScreen() ? 480.0 : 392.0});
  _scrollView->setContentSize({320, 450});
  root->addSubview(_scrollView);
  // The closure sends the request of a real pull, while refreshTableHeaderDidTriggerRefresh only
  // runs the loading display. That is why doneManualRefresh has to call loadData itself.
  _refreshHeaderView = addRefreshTableHeader(*_scrollView, root->frame().width, platform::weakSelf(this), [weak] {
    if (auto self = weak.lock()) self->loadData();
  });
  double y = 10;
  for (const auto& game : kDrawGames) {
    addPanel(game.id, y);
    y += 100;
  }
  loadData();
}

// lotteryId must be in kDrawGames, since the search result is dereferenced directly; viewDidLoad
// passes ids from that table.
void LotteryViewController::addPanel(const std::string& lotteryId, double y) {
  const auto& game = *std::find_if(std::begin(kDrawGames), std::end(kDrawGames),
                                   [&](const DrawGame& g) { return lotteryId == g.id; });
  auto panel = platform::ui::View::create(Rect{8, y, 304, 90});
  panel->setBackgroundColor(Color::clear());
  auto frame = platform::ui::Image::named("Buy0.png");
  auto background = platform::ui::ImageView::create(frame ? std::optional(frame->stretchable(10, 10)) : std::nullopt);
  background->setFrame(Rect{0, 0, 304, 90});
  panel->addSubview(background);
  auto logo = platform::ui::ImageView::create(platform::ui::Image::named(game.logo));
  logo->setFrame(Rect{8, 15, 50, 50});
  panel->addSubview(logo);
  const Color grey = Color::gray(0.4);
  auto name = drawLabel(Rect{90, 16, 60, 15}, 13, grey);
  name->setText(platform::Strings::localized(game.name));
  panel->addSubview(name);
  DrawPanel draw;
  draw.period = drawLabel(Rect{119, 12, 162, 20}, 13, grey);
  draw.period->setTextAlignment(platform::ui::TextAlignment::Right);
  draw.period->setText(platform::Strings::localized(kLoadingText));
  panel->addSubview(draw.period);
  for (int i = 0; i < game.red + game.blue; ++i) {
    auto ball = platform::ui::ImageView::create(platform::ui::Image::named(i < game.red ? "red_ball.png" : "ball_blue.png"));
    // Balls step by 30 points: the seventh starts at 255 and ends at 280, inside the 304-point
    // panel.
    ball->setFrame(Rect{75 + 30.0 * i, 43, 25, 28});
    auto number = drawLabel(Rect{0, 3, 25, 20}, 15, Color::white());
    number->setTextAlignment(platform::ui::TextAlignment::Center);
    ball->addSubview(number);
    draw.balls.push_back(number);
    panel->addSubview(ball);
  }
  panels_[lotteryId] = std::move(draw);
  _scrollView->addSubview(panel);
}

void LotteryViewController::loadData() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_8"));
  const std::weak_ptr<LotteryViewController> weak = platform::weakSelf(this);
  auto stub = LotteryOperations::drawResults([weak](Reply<LotteryDrawResults> reply) {
    auto self = weak.lock();
    // A reply cancelled by the destructor is no failure and must not raise the timeout alert.
    if (!self || reply.wasCancelled()) return;
    if (!reply.isOk()) {
      showLotteryAlert(LotteryOperations::kTimeoutText);
      return;
    }
    for (const auto& row : reply.data().rows) self->applyRow(row);
  });
  stubs_.push_back(std::move(stub));
}

void LotteryViewController::applyRow(const LotteryDrawRow& row) {
  auto panel = panels_.find(row.lotteryId);
  if (panel == panels_.end()) return;
  panel->second.period->setText("第" + row.period + "期");
  // Cannot miss: panels_ is filled from this table only, and an id without a panel has already
  // returned.
  const auto& game = *std::find_if(std::begin(kDrawGames), std::end(kDrawGames),
                                   [&](const DrawGame& g) { return row.lotteryId == g.id; });
  auto balls = drawnBalls(game, row.numbers);
  if (!balls) return;
  for (size_t i = 0; i < balls->size(); ++i) panel->second.balls[i]->setText((*balls)[i]);
}

// At first only the list moves; the request and the header's loading wait for doneManualRefresh.
// The screen may be gone by then, hence the weak pointer.
void LotteryViewController::shuaxin() {
  _scrollView->setContentOffset({0, kDrawPullDown}, true);
  const std::weak_ptr<LotteryViewController> weak = platform::weakSelf(this);
  platform::dispatchAfter(platform::secs(0.4), [weak] {
    if (auto self = weak.lock()) self->doneManualRefresh();
  });
}

void LotteryViewController::doneManualRefresh() {
  // The user asked for fresh draws: the server is asked as after a pull, and the header shows its
  // loading as if the list had been dragged there and let go.
  loadData();
  // Same order as in a real drag: the header learns the offset first and then the release.
  _refreshHeaderView->scrollViewDidScroll(*_scrollView);
  _refreshHeaderView->scrollViewDidEndDragging(*_scrollView);
}

// The 3 seconds count from the trigger: a reply after 1 second or after 10 does not change when
// the header closes.
void LotteryViewController::refreshTableHeaderDidTriggerRefresh() {
  reloadTableViewDataSource();
  const std::weak_ptr<LotteryViewController> weak = platform::weakSelf(this);
  platform::dispatchAfter(platform::secs(3.0), [weak] {
    if (auto self = weak.lock()) self->doneLoadingTableViewData();
  });
}

void LotteryViewController::doneLoadingTableViewData() {
  // Cleared before the header is told, so that it gets false if it asks whether loading still goes
  // on.
  _reloading = false;
  _refreshHeaderView->scrollViewDataSourceDidFinishedLoading(*_scrollView);
}

void LotteryViewController::backToNVX() { backToHost(true); }

std::shared_ptr<Label> LotteryViewController::periodLabel(const std::string& lotteryId) const {
  auto panel = panels_.find(lotteryId);
  return panel == panels_.end() ? nullptr : panel->second.period;
}

// Empty for an id without a panel; a panel still waiting for its draw gives one empty text per
// ball.
std::vector<std::string> LotteryViewController::ballTexts(const std::string& lotteryId) const {
  std::vector<std::string> out;
  if (auto panel = panels_.find(lotteryId); panel != panels_.end()) {
    for (const auto& ball : panel->second.balls) out.push_back(ball->text());
  }
  return out;
}

}  // namespace nvx::lottery
