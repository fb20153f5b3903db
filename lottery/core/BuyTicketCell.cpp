/*
 * Draws one lottery row: a tappable background button under a logo, a lettering picture, a period
 * line and a countdown. create builds the views once; initWithLottery then fills them from a model
 * and can be called again to show another lottery. A one-second run loop timer calls onTimer,
 * which reads the end time from the shared model and rewrites the countdown. Football is the
 * exception, with fixed texts in place of the period and the countdown.
 */
#include "lottery/core/BuyTicketCell.h"

#include <algorithm>

#include "lottery/core/LotteryModel.h"
#include "lottery/core/StaticVariable.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"

namespace nvx::lottery {

namespace {

constexpr platform::ui::Color kBuyTicketCellGrey = platform::ui::Color::gray(0.4);
constexpr const char* kFootballId = "200";

struct RowLook {
  const char* id;
  int tag;
  platform::ui::Rect lettering;
};

// Each id occurs once, so a lottery matches at most one entry. The tags do not follow the id
// order: "113" has 1 and "002" has 3.
constexpr RowLook kBuyTicketRowLooks[] = {
    {"001", 0, {65, 35, 55, 19}}, {"113", 1, {65, 30, 55, 38}}, {"200", 2, {65, 33, 66, 21}},
    {"002", 3, {65, 35, 55, 19}}, {"108", 4, {65, 35, 53, 18}}, {"006", 5, {65, 35, 53, 18}},
};

std::shared_ptr<platform::ui::Label> greyLabel(platform::ui::Rect frame, const std::string& text) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(13));
  label->setTextAlignment(platform::ui::TextAlignment::Right);
  label->setTextColor(kBuyTicketCellGrey);
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

std::optional<platform::ui::Image> pictureOf(const std::optional<std::string>& name) {
  return name ? platform::ui::Image::named(*name) : std::nullopt;
}

std::optional<platform::ui::Image> stretchedRowPicture(const char* name, double leftCap, double topCap) {
  auto picture = platform::ui::Image::named(name);
  // A missing picture is passed on as empty, since there is nothing to stretch; the view then has
  // no image.
  if (!picture) return picture;
  return picture->stretchable(leftCap, topCap);
}

}  // namespace

// Creates no subviews. Cells must come from create, because initWithLottery uses the views that
// build makes without checking them.
BuyTicketCell::BuyTicketCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<BuyTicketCell> BuyTicketCell::create() {
  auto cell = std::make_shared<BuyTicketCell>();
  cell->build();
  return cell;
}

BuyTicketCell::~BuyTicketCell() {
  // The run loop holds the timer independently of the cell, so it would go on firing after the
  // cell is gone.
  if (countDownTimer_) platform::RunLoop::main().cancel(*countDownTimer_);
}

void BuyTicketCell::build() {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  bgView_ = platform::ui::View::create({8, 0, 304, 90});
  bgView_->setBackgroundColor(platform::ui::Color::clear());
  bgBtn_ = platform::ui::Button::create({0, 0, 304, 90});
  bgBtn_->setBackgroundImage(stretchedRowPicture("Buy0.png", 10, 10));
  bgBtn_->setBackgroundImage(stretchedRowPicture("Buy1.png", 10, 10), platform::ui::ControlState::Highlighted);
  bgView_->addSubview(bgBtn_);
  logoImageView_ = platform::ui::ImageView::create(platform::ui::Rect{8, 20, 50, 50});
  textImageView_ = platform::ui::ImageView::create(platform::ui::Image::named("ssq_str.png"));
  textImageView_->setFrame({65, 35, 55, 19});
  timeBgImageView_ = platform::ui::ImageView::create(stretchedRowPicture("jieshitime.png", 15, 10));
  timeBgImageView_->setFrame({135, 50, 155, 30});
  countDownLabel_ = greyLabel({130, 50, 150, 30}, platform::Strings::localized("-天--小时--分钟--秒"));
  periodLabel_ = greyLabel({105, 20, 180, 20}, platform::Strings::localized("期号加载中..."));
  // These views lie over the button, which was added first. With interaction off they let taps
  // through, so the whole row acts as one button.
  for (const auto& v : std::initializer_list<std::shared_ptr<platform::ui::View>>{
           logoImageView_, textImageView_, timeBgImageView_, countDownLabel_, periodLabel_}) {
    v->setUserInteractionEnabled(false);
    bgView_->addSubview(v);
  }
  contentView()->addSubview(bgView_);
}

void BuyTicketCell::initWithLottery(std::shared_ptr<LotteryModel> lottery) {
  // A null model leaves the row showing what it had.
  if (!lottery) return;
  lottery_ = std::move(lottery);
  logoImageView_->setImage(pictureOf(lottery_->lotteryBuyImageName()));
  textImageView_->setImage(pictureOf(lottery_->lotteryTextName()));
  const auto& period = lottery_->currentPeriod();
  periodLabel_->setText(period ? "距离" + *period + "期结束还剩" : platform::Strings::localized("暂无彩期"));
  timerStart();
  // Runs after the general texts are set, because the football entry overwrites them. An id that
  // is not in the table keeps the frame and tag already there.
  for (const auto& look : kBuyTicketRowLooks) {
    if (lottery_->lotteryId() != look.id) continue;
    textImageView_->setFrame(look.lettering);
    bgBtn_->setTag(look.tag);
    if (lottery_->lotteryId() == kFootballId) {
      periodLabel_->setText(platform::Strings::localized("固定赔率，最高返奖"));
      countDownLabel_->setText(platform::Strings::localized("返奖率高达69%"));
    }
  }
  // Fills in the countdown at once instead of a second later. For football it returns early, so
  // the fixed text stays.
  onTimer();
}

void BuyTicketCell::timerStart() {
  // Without this, filling the cell again would leave the earlier timer running with its handle
  // lost, and the destructor could cancel only the newest.
  if (countDownTimer_) platform::RunLoop::main().cancel(*countDownTimer_);
  // A strong capture would let the timer keep the cell alive, and the destructor that cancels it
  // would never run.
  const std::weak_ptr<BuyTicketCell> weak = platform::weakSelf(this);
  countDownTimer_ = platform::RunLoop::main().every(platform::secs(1.0), [weak] {
    if (auto self = weak.lock()) self->onTimer();
  });
}

void BuyTicketCell::onTimer() {
  if (!lottery_ || lottery_->lotteryId() == kFootballId) return;
  const RemainingTime left = StaticVariable::shared().remainingTimeWithEndString(lottery_->endTime());
  // Each part is held at 0 or above, so a time past the end shows zeros and not negative numbers.
  // Parts are not padded: 1, 2, 3 and 4 give "1天2小时3分钟4秒".
  auto part = [](int64_t v) { return std::to_string(std::max<int64_t>(v, 0)); };
  countDownLabel_->setText(part(left.days) + "天" + part(left.hours) + "小时" + part(left.minutes) + "分钟" +
                           part(left.seconds) + "秒");
}

}  // namespace nvx::lottery
