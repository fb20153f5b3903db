/*
 * Lists matches by day in collapsible sections under two segments: days on sale, where matches are
 * chosen for a bet, and finished days with their results. A tap on a header reaches the controller
 * through its delegate; the controller asks FootballOperations for the day unless it is loaded,
 * and the reply fills that day's SectionInfo. viewState_ decides which list of sections the table
 * callbacks read, so it is set before a load or reload. Choices live in the FootBallModel objects
 * and not in the cells, which are built anew; counting, clearing and handing over to
 * AthleticsBetViewController work on those models.
 */
#include "lottery/football/AthleticsBetViewController.h"
#include "lottery/football/WinViewController.h"

#include <cstdio>

#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "lottery/core/JVQButtonCreater.h"
#include "lottery/core/LoadingView.h"
#include "lottery/core/LotteryWidgets.h"
#include "lottery/core/MakeInterface.h"
#include "lottery/core/MStubBase.h"
#include "lottery/football/AthleticsBetViewController.h"
#include "lottery/football/FootBallController.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace nvx::lottery::football {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Rect;

constexpr const char* kWinLog = "WinViewController";

// A day yyyyMMdd of the Gregorian calendar as days since 1970-01-01; nothing for a text that is
// no such day.
std::optional<int64_t> winDayNumber(const std::string& day) {
  // The digit check comes first because std::stoi below would throw on a part without digits;
  // eight digits also keep the three parts well inside the range of int.
  if (day.size() != 8 || day.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int64_t y = std::stoi(day.substr(0, 4));
  const int64_t m = std::stoi(day.substr(4, 2));
  const int64_t d = std::stoi(day.substr(6, 2));
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gets its 29th day here in leap years: 20240229 passes, while 20230229 yields nothing.
  if (m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the end of a year. That way no later month has to be shifted for it.
  y -= m <= 2;
  const int64_t era = y / 400;
  const int64_t yoe = y - era * 400;
  // The day within the March-based year, where (153 * month + 2) / 5 is the number of days before
  // a month counted from March as 0: April gives 155 / 5 = 31, May 308 / 5 = 61.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // 146097 is the number of days in 400 years, and 719468 moves the zero to 1970-01-01. For
  // 19700101 the year becomes 1969, era 4, yoe 369 and doy 306, so 584388 + 134685 + 92 - 3 + 306
  // - 719468 = 0.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The reverse of winDayNumber, with the same March-based years and 400-year eras. The day before
// 20240301 has doe 8765, which gives yoe 23, doy 365 and mp 11, and so day 29 of month 2. The last
// step adds one to the year for January and February, which gives 20240229.
std::string winDayOfNumber(int64_t days) {
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  // The divisions take out the leap days passed so far, so that dividing by 365 does not run into
  // the next year on the last day of a leap year. With doe 8765 this is (8765 - 6) / 365 = 23,
  // where 8765 / 365 alone would give 24.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
  return text;
}

std::string dashedDay(const std::string& day) {
  // A text too short for a day is returned as it came, since substr throws when its start lies
  // past the end. Characters after the eighth are dropped.
  if (day.size() < 8) return day;
  return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
}

// The identifier does more than name a kind of cell: the WinViewTableCell constructor compares it
// with "winOrFailCell" to choose between the three result buttons and the single choose button. A
// change to that text has to be made in both places.
std::string reuseIdentifierOf(int32_t style) {
  switch (style) {
    case FootBallModel::kWinOrFail: return "winOrFailCell";
    case FootBallModel::kScore: return "scoreCell";
    default: return "goalCell";
  }
}

}  // namespace

// --- the section header ---------------------------------------------------------------------------

SectionHeaderView::SectionHeaderView(Rect frame, const std::string& title, int32_t section,
                                     std::weak_ptr<SectionHeaderViewDelegate> delegate)
    : View(frame), section_(section), delegate_(std::move(delegate)) {
  // Subviews added later lie on top, so the background goes in first and the title over it.
  auto background = platform::ui::ImageView::create(platform::ui::Image::named("header_section_bg.png"));
  background->setFrame({0, 0, frame.width, 31});
  addSubview(background);
  titleLabel_ = platform::ui::Label::create({13, 7, 280, 17});
  titleLabel_->setText(title);
  titleLabel_->setFont(platform::ui::Font::system(14));
  titleLabel_->setTextColor(Color::black());
  titleLabel_->setBackgroundColor(Color::clear());
  addSubview(titleLabel_);
  // The button covers the whole strip, so a tap anywhere on the header toggles it. It is not added
  // as a subview here; initWithFrame does that once the tap handler is attached.
  disclosureButton_ = platform::ui::Button::create({0, 0, frame.width, 31});
  disclosureButton_->setImage(platform::ui::Image::named("section_close.png"));
  disclosureButton_->setImage(platform::ui::Image::named("section_open.png"), platform::ui::ControlState::Selected);
}

std::shared_ptr<SectionHeaderView> SectionHeaderView::initWithFrame(Rect frame, const std::string& title, int32_t section,
                                                                    std::weak_ptr<SectionHeaderViewDelegate> delegate) {
  // The handler needs a weak reference to the header, and one can be had only after make_shared
  // has returned, so the wiring happens here and not in the constructor. Create headers through
  // this function, or the button is neither shown nor connected.
  auto header = std::make_shared<SectionHeaderView>(frame, title, section, std::move(delegate));
  const std::weak_ptr<SectionHeaderView> weak = header;
  header->disclosureButton_->addTarget(header.get(), platform::ui::ControlEvent::TouchUpInside,
                                       [weak](platform::ui::Control&) {
                                         if (auto self = weak.lock()) self->toggleOpen();
                                       });
  header->addSubview(header->disclosureButton_);
  return header;
}

void SectionHeaderView::toggleOpenWithUserAction(bool userAction) {
  // The selected state of the button is the header's open flag. It is flipped before the delegate
  // is told, so the test below reads the new state: selected now means the user has just opened
  // the section.
  disclosureButton_->setSelected(!disclosureButton_->isSelected());
  if (!userAction) return;
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (disclosureButton_->isSelected()) {
    delegate->sectionHeaderViewOpened(*this, section_);
  } else {
    delegate->sectionHeaderViewClosed(*this, section_);
  }
}

// --- a day section ----------------------------------------------------------------------------------

std::string SectionInfo::getDayStrWithDayStr(const std::string& day) {
  auto number = winDayNumber(day);
  if (!number) return {};
  // 1970-01-01 was a Thursday.
  static constexpr const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  // Day 0 gives index 4, Thursday. The extra + 7 keeps the index from going negative for days
  // before 1970, because % keeps the sign in C++: for day -5, -1 becomes 6, Saturday.
  const int64_t weekday = ((*number + 4) % 7 + 7) % 7;
  return Strings::localized(kWeekdays[weekday]);
}

void SectionInfo::setTitle(const std::string& entry) {
  // An entry is a day and a match count joined by a colon. "20240301:12" gives "2024-03-01 星期五 12"
  // followed by the localized caption; an entry without a count is shown with 0.
  const auto parts = componentsSeparatedBy(entry, ":");
  const std::string day = parts[0].substr(0, 8);
  const std::string count = parts.size() > 1 ? parts[1] : "0";
  title_ = dashedDay(day) + " " + getDayStrWithDayStr(day) + " " + count + Strings::localized("场比赛可以投注");
}

void SectionInfo::setCompletedTitle(const std::string& day, int32_t RequestFinishedNumber) {
  title_ = dashedDay(day) + " " + getDayStrWithDayStr(day) + " ";
  // -1 means that the number of matches is not known yet, as viewDidLoad passes it before the day
  // has been loaded. A loaded day without matches passes 0 and does show the count.
  if (RequestFinishedNumber != -1) {
    title_ += " " + Strings::localized("已结束") + std::to_string(RequestFinishedNumber) + Strings::localized("场");
  }
}

void SectionInfo::setOpen(bool open) {
  open_ = open;
  // Keeps the arrow of an existing header in step with the flag. The header is created when the
  // table first asks for it; until then the flag alone is kept, and viewForHeader copies it to the
  // new button.
  if (headerView_) headerView_->disclosureButton()->setSelected(open);
}

// --- the rows -----------------------------------------------------------------------------------------

std::shared_ptr<platform::ui::Label> WinViewTableCell::label(Rect frame, double size, platform::ui::TextAlignment alignment) {
  auto out = platform::ui::Label::create(frame);
  out->setFont(platform::ui::Font::system(size));
  out->setBackgroundColor(Color::clear());
  out->setTextAlignment(alignment);
  contentView()->addSubview(out);
  return out;
}

WinViewTableCell::WinViewTableCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier) {
  using platform::ui::TextAlignment;
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto background = platform::ui::ImageView::create(platform::ui::Image::named("Buy0.png"));
  if (background->image()) background->setImage(background->image()->stretchable(10, 10));
  background->setFrame({5, 2, 310, 86});
  contentView()->addSubview(background);
  logoView_ = platform::ui::ImageView::create(platform::ui::Image::named("placeholder.png"));
  logoView_->setFrame({20, 10, 40, 40});
  contentView()->addSubview(logoView_);
  stopTimeLabel_ = label({200, 5, 110, 15}, 12, TextAlignment::Center);
  leagueNameLabel_ = label({5, 50, 70, 30}, 12, TextAlignment::Center);
  leagueNameLabel_->setNumberOfLines(2);
  homeTeamLabel_ = label({85, 20, 90, 18}, 12, TextAlignment::Center);
  letBallLabel_ = label({175, 20, 40, 18}, 10, TextAlignment::Center);
  // This text stays in cells with the single choose button, because layoutWithFootBallModel
  // returns for them before it reaches this label. In cells with result buttons it is replaced by
  // the model's letBall, or by nothing.
  letBallLabel_->setText("vs");
  awayTeamLabel_ = label({215, 20, 90, 18}, 12, TextAlignment::Center);
  auto line = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
  line->setFrame({80, 38, 230, 1});
  contentView()->addSubview(line);
  label({85, 74, 30, 12}, 12, TextAlignment::Left)->setText(Strings::localized("均赔"));
  compensateWinLabel_ = label({120, 74, 60, 12}, 12, TextAlignment::Center);
  compensateDrawLabel_ = label({185, 74, 60, 12}, 12, TextAlignment::Center);
  compensateFailLabel_ = label({250, 74, 60, 12}, 12, TextAlignment::Center);
  // Either the three result buttons or selectBtn_ is created, and the other stays null. The
  // remaining methods use these pointers to tell the two layouts apart.
  if (reuseIdentifier == "winOrFailCell") {
    // Walks over the addresses of the members so that the same code can build a button and store
    // it: win at x 85, draw at 165 and fail at 245, each 65 wide with a gap of 15.
    for (auto* slot : {&winBtn_, &drawBtn_, &failBtn_}) {
      const double x = slot == &winBtn_ ? 85 : slot == &drawBtn_ ? 165 : 245;
      auto button = platform::ui::Button::create({x, 42, 65, 30});
      button->setTitleColor(Color::rgb255(255, 0, 0));
      button->setTitleColor(Color::white(), platform::ui::ControlState::Selected);
      button->setBackgroundImage(platform::ui::Image::named("jc_select_item_result_bg_n.9.png"));
      button->setBackgroundImage(platform::ui::Image::named("jc_select_item_result_bg_s.9.png"),
                                 platform::ui::ControlState::Selected);
      button->setTitleFont(platform::ui::Font::system(12));
      contentView()->addSubview(button);
      *slot = button;
    }
    auto under = platform::ui::ImageView::create(platform::ui::Image::named("content_line.png"));
    under->setFrame({80, 72, 230, 1});
    contentView()->addSubview(under);
  } else {
    selectBtn_ = platform::ui::Button::create({85, 46, 225, 30}, platform::ui::ButtonType::RoundedRect);
    selectBtn_->setTitle(Strings::localized(kChooseText));
    selectBtn_->setTitleFont(platform::ui::Font::system(13));
    selectBtn_->setTitleColor(Color::black());
    contentView()->addSubview(selectBtn_);
  }
}

WinViewTableCell::~WinViewTableCell() {
  // Stops a logo still loading for a cell that is going away, which will happen often because
  // cellForRow builds a new cell for each on-sale row it is asked for.
  if (logoRequest_) logoRequest_->cancel();
}

std::shared_ptr<WinViewTableCell> WinViewTableCell::initWithStyle(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<WinViewTableCell>(reuseIdentifier);
  const std::weak_ptr<WinViewTableCell> weak = cell;
  // Handlers are attached after make_shared because they hold the cell weakly: a strong reference
  // would make the cell and its buttons keep each other alive. Buttons that this layout does not
  // have are null and are skipped.
  for (const auto& button : {cell->winBtn_, cell->drawBtn_, cell->failBtn_}) {
    if (!button) continue;
    button->addTarget(cell.get(), platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& tapped) {
      if (auto self = weak.lock()) self->buttonTapped(static_cast<platform::ui::Button&>(tapped));
    });
  }
  if (cell->selectBtn_) {
    cell->selectBtn_->addTarget(cell.get(), platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
      if (auto self = weak.lock()) self->showSelectView();
    });
  }
  return cell;
}

void WinViewTableCell::layoutWithFootBallModel(std::shared_ptr<FootBallModel> model) {
  football_ = std::move(model);
  if (!football_) return;
  const auto& m = *football_;
  // The request for the previous model is cancelled first, or its picture could arrive late and
  // replace the logo of the model now shown.
  if (logoRequest_) logoRequest_->cancel();
  logoRequest_.reset();
  if (m.iconImageUrl()) {
    // The league's logo replaces the placeholder when it arrives; nothing else is shown for a
    // picture that does not come.
    logoRequest_ = platform::net::HttpRequest::make(*m.iconImageUrl());
    // The handler holds the image view weakly instead of the cell, so a reply that comes after the
    // view has gone changes nothing.
    const std::weak_ptr<platform::ui::ImageView> logo = logoView_;
    logoRequest_->startAsynchronous(
        [logo](platform::net::HttpRequest& request) {
          if (request.statusCode() / 100 != 2) return;
          auto view = logo.lock();
          if (auto picture = platform::ui::Image::fromBytes(request.responseData()); view && picture) {
            view->setImage(*picture);
          }
        },
        [](platform::net::HttpRequest&) {});
  }
  leagueNameLabel_->setText(m.leagueName());
  homeTeamLabel_->setText(m.homeTeamName());
  awayTeamLabel_->setText(m.awayTeamName());
  stopTimeLabel_->setText(m.stopTime());
  // The three averages come in one text separated by "#", in the order win, draw, fail:
  // "1.85#3.40#4.20" fills the labels from left to right. A text with another number of parts
  // leaves the labels as they are.
  if (auto averages = componentsSeparatedBy(m.compensate(), "#"); averages.size() == 3) {
    compensateWinLabel_->setText(averages[0]);
    compensateDrawLabel_->setText(averages[1]);
    compensateFailLabel_->setText(averages[2]);
  }
  // Cells with the single choose button end here. Everything below uses the three result buttons,
  // which are null in that layout.
  if (selectBtn_) {
    selectBtn_->setTitle(m.selectString().value_or(Strings::localized(kChooseText)));
    return;
  }
  letBallLabel_->setText(m.letBall().value_or(""));
  if (auto odds = componentsSeparatedBy(m.currentSP(), "#"); odds.size() == 3) {
    winBtn_->setTitle(Strings::localized("胜") + odds[0]);
    drawBtn_->setTitle(Strings::localized("平") + odds[1]);
    failBtn_->setTitle(Strings::localized("负") + odds[2]);
  }
  // The choice is read back from the model, which is how it survives the rebuilding of cells when
  // the table reloads or a section is closed and opened.
  winBtn_->setSelected(m.selectWin());
  drawBtn_->setSelected(m.selectDraw());
  failBtn_->setSelected(m.selectFail());
}

void WinViewTableCell::buttonTapped(platform::ui::Button& button) {
  button.setSelected(!button.isSelected());
  if (football_ && winBtn_) {
    // The tapped button has already been flipped, so the states of all three are copied without
    // asking which one it was. Several may be selected at once. The model is written before the
    // delegate is told, so that a count taken in reply includes this tap.
    football_->setSelectWin(winBtn_->isSelected());
    football_->setSelectDraw(drawBtn_->isSelected());
    football_->setSelectFail(failBtn_->isSelected());
  }
  if (auto delegate = cellDelegate_.lock()) delegate->selectNumberChanged();
}

void WinViewTableCell::showSelectView() {
  if (!football_) return;
  AthleticsSelectView::initWithDelegate(platform::weakSelf(this), football_)->showSelectView();
}

void WinViewTableCell::selectAthletics(const std::string& choices) {
  if (!football_ || !selectBtn_) return;
  if (choices.empty()) {
    selectBtn_->setTitle(Strings::localized(kChooseText));
    // No choice is stored as an absent value and not as an empty text, because
    // layoutWithFootBallModel falls back to the choose caption only when the value is absent; an
    // empty text would leave the button blank.
    football_->setSelectString(std::nullopt);
  } else {
    selectBtn_->setTitle(choices);
    football_->setSelectString(choices);
  }
  if (auto delegate = cellDelegate_.lock()) delegate->selectNumberChanged();
}

WinViewTwoTableCell::WinViewTwoTableCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  contentView()->setBackgroundColor(Color::rgb255(250, 250, 250));
  auto make = [this](Rect frame, platform::ui::TextAlignment alignment) {
    auto label = platform::ui::Label::create(frame);
    label->setFont(platform::ui::Font::system(14));
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clear());
    contentView()->addSubview(label);
    return label;
  };
  bh_label_ = make({10, 3, 120, 30}, platform::ui::TextAlignment::Left);
  letBall_ = make({180, 3, 15, 30}, platform::ui::TextAlignment::Center);
  pointLabel_ = make({250, 3, 50, 30}, platform::ui::TextAlignment::Right);
}

// --- the screen -----------------------------------------------------------------------------------

WinViewController::~WinViewController() {
  // A day asked for reaches nobody once the screen has gone, and its overlay goes with it.
  cancelLoads();
  if (loadingView_) loadingView_->removeView();
}

void WinViewController::viewDidLoad() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_1"));
  navigationItem().setTitle(titles_);
  const auto& days = *periodArray_;
  // Sections are rebuilt only if their number does not fit the days. Otherwise the existing ones
  // are kept along with the matches and choices they hold, which a rebuild would discard.
  if (sectionInfoArray_.size() != days.size()) {
    sectionInfoArray_.clear();
    for (const auto& entry : days) {
      SectionInfo info;
      info.setTitle(entry);
      sectionInfoArray_.push_back(std::move(info));
    }
  }
  // Starts with the days on sale, matching segment 0 selected below. This must be set before
  // loadDataWithIndex(0) at the end, which uses it to choose the list of days.
  viewState_ = 0;
  // The finished days: the first day on sale and the four before it. A first entry that does not
  // begin with a day names none.
  completePeriodArray_.clear();
  completeSectionInfoArray_.clear();
  std::optional<std::string> day;
  if (!days.empty() && winDayNumber(days[0].substr(0, 8))) day = days[0].substr(0, 8);
  // Each round steps back one calendar day, across month ends too: from 20240301 the next is
  // 20240229, then 20240228. completePeriodArray_ and completeSectionInfoArray_ grow together, so
  // one index fits both.
  for (int i = 0; i < kFinishedDays && day; ++i) {
    completePeriodArray_.push_back(*day);
    SectionInfo info;
    info.setCompletedTitle(*day, -1);
    completeSectionInfoArray_.push_back(std::move(info));
    day = getBeforeDayWithString(*day);
  }

  auto root = view();
  addLotteryBackground(*root);
  const std::weak_ptr<WinViewController> weak = platform::weakSelf(this);
  auto backButton = JVQButtonCreater::backBarButton();
  backButton->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->back();
  });
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withCustomView(backButton));

  segment_ = platform::ui::SegmentedControl::create(
      Rect{60, 5, 200, 30}, {Strings::localized("可售赛事"), Strings::localized("完成赛事")});
  segment_->setSelectedSegmentIndex(0);
  segment_->addTarget(this, platform::ui::ControlEvent::ValueChanged, [weak](platform::ui::Control& control) {
    if (auto self = weak.lock()) {
      self->segmentChanged(static_cast<platform::ui::SegmentedControl&>(control).selectedSegmentIndex());
    }
  });
  root->addSubview(segment_);

  tableView_ = platform::ui::TableView::create({0, 40, 320, isTallScreen() ? 403.0 : 315.0});
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(platform::weakSelf(this));
  tableView_->setDelegate(platform::weakSelf(this));
  root->addSubview(tableView_);

  // The count of chosen matches on its bar, and under it the toolbar's three thirds: clearing, the
  // play help and confirming, each a clear button holding its icon button and caption.
  const double barY = isTallScreen() ? 443 : 355;
  root->addSubview(MakeInterface::imageViewBetPriceWithFrame({0, barY, 320, 18}));
  selectNumberLabel_ = MakeInterface::labelBetPriceWithFrame({0, barY, 320, 18});
  root->addSubview(selectNumberLabel_);
  const double toolY = isTallScreen() ? 460 : 372;
  auto toolbar = platform::ui::Toolbar::create({0, toolY, 320, 44});
  toolbar->setBarStyle(platform::ui::BarStyle::Black);
  toolbar->setTintColor(kLotteryBarTint);
  root->addSubview(toolbar);
  struct Tool {
    const char* picture;
    const char* caption;
    void (WinViewController::*step)();
  };
  const Tool tools[] = {{"shuangseqiu_delete.png", "清空", &WinViewController::deleteAll},
                        {"shuangseqiu_random.png", "玩法", &WinViewController::pushHelp},
                        {"shuangseqiu_queren.png", "确认", &WinViewController::confirm}};
  const double third = root->frame().width / 3;
  for (size_t i = 0; i < std::size(tools); ++i) {
    // One handler serves both the third and the icon in it, since the icon is a button of its own
    // and takes the taps that land on it. The caption has interaction switched off, so taps there
    // go to the third below.
    auto run = [weak, step = tools[i].step](platform::ui::Control&) {
      if (auto self = weak.lock()) ((*self).*step)();
    };
    auto zone = platform::ui::Button::create({third * static_cast<double>(i), toolY, third, 44});
    zone->setBackgroundColor(Color::clear());
    zone->addTarget(this, platform::ui::ControlEvent::TouchUpInside, run);
    auto icon = platform::ui::Button::create({20, 12, 20, 25});
    icon->setImage(platform::ui::Image::named(tools[i].picture));
    icon->addTarget(this, platform::ui::ControlEvent::TouchUpInside, run);
    zone->addSubview(icon);
    auto caption = platform::ui::Label::create({45, 12, 50, 20});
    caption->setText(Strings::localized(tools[i].caption));
    caption->setFont(platform::ui::Font::system(15));
    caption->setTextColor(Color::white());
    caption->setBackgroundColor(Color::clear());
    caption->setUserInteractionEnabled(false);
    zone->addSubview(caption);
    root->addSubview(zone);
  }
  // Fetches the first day on sale, whose section opens when the reply arrives. With no days the
  // call returns at its range check and the table stays empty.
  loadDataWithIndex(0);
  reloadSelectNumberLabel();
}

void WinViewController::viewWillAppear(bool) {
  // The bet list gets the same model objects that this table shows, so choices may have changed
  // while another screen was on top. Reloading builds the cells again from the models.
  if (tableView_) tableView_->reloadData();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void WinViewController::segmentChanged(int32_t state) {
  // Must come first: loadDataWithIndex and the table callbacks read viewState_ to choose between
  // the two lists.
  viewState_ = state;
  if (state == 1) {
    DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_16"));
    // The first finished day is loaded when its segment is opened and not before. If that load
    // fails, requestFinished stays false and the next switch to the segment asks again.
    if (!completeSectionInfoArray_.empty() && !completeSectionInfoArray_[0].requestFinished()) loadDataWithIndex(0);
  }
  tableView_->reloadData();
}

// Returns a pointer into the section list of the current state, or null for an index outside it.
// The pointer is meant for immediate use, as refilling the list in viewDidLoad would leave it
// dangling.
SectionInfo* WinViewController::currentSectionInfoWithIndex(int32_t index) {
  auto& sections = sectionsOf(viewState_);
  if (index < 0 || static_cast<size_t>(index) >= sections.size()) return nullptr;
  return &sections[static_cast<size_t>(index)];
}

void WinViewController::loadDataWithIndex(int32_t index) {
  const auto& days = viewState_ == 1 ? completePeriodArray_ : *periodArray_;
  if (index < 0 || static_cast<size_t>(index) >= days.size()) return;
  // A load is known by its state and index together, because section 0 of the days on sale and
  // section 0 of the finished days may be loading at the same time.
  const DayLoad load{viewState_, index};
  // Already on its way: its reply opens the section.
  if (loads_.count(load)) return;
  const std::string day = days[static_cast<size_t>(index)].substr(0, 8);
  // One overlay serves all running loads. It is put up by the first and taken down when loads_
  // becomes empty.
  if (!loadingView_) {
    if (auto window = AppServices::current().window()) loadingView_ = LoadingView::loadingViewInView4(*window, "加载中...");
  }
  const std::weak_ptr<WinViewController> weak = platform::weakSelf(this);
  // The entry is made, still without a stub, before the request starts. If the reply came during
  // the call, requestFinishedNew could then erase it; an entry added afterwards would stay for
  // good, block this day from loading again and keep the overlay up.
  loads_[load];
  auto stub = FootballOperations::matches(day, footballStyle_, load.first == 1, [weak, load](Reply<FootballMatchList> reply) {
    if (auto self = weak.lock()) self->requestFinishedNew(load, std::move(reply));
  });
  // Kept unless its reply has already come.
  if (auto at = loads_.find(load); at != loads_.end()) at->second = std::move(stub);
}

void WinViewController::cancelLoads() {
  // The map is moved aside first, so that nothing a cancel sets off can change the map being
  // walked. clear() puts the moved-from member into a known empty state. An entry may still lack
  // its stub, hence the check in the loop.
  auto running = std::move(loads_);
  loads_.clear();
  for (auto& [load, stub] : running) {
    if (stub) stub->cancel();
  }
}

void WinViewController::removeOverlay() {
  if (!loadingView_) return;
  loadingView_->removeView();
  loadingView_.reset();
}

void WinViewController::requestFinishedNew(DayLoad load, Reply<FootballMatchList> reply) {
  // A cancelled load has nothing left to tidy here, since cancelLoads has already emptied loads_.
  if (reply.wasCancelled()) return;
  // Erased whatever the outcome, so a day that failed can be asked for again by opening its
  // header.
  loads_.erase(load);
  if (loads_.empty()) removeOverlay();
  const int32_t state = load.first;
  if (reply.isRefused()) {
    // With this tag, pressing the alert's button leaves the screen, whatever its index. The plain
    // network error below keeps the screen open instead.
    AlertManager::alertWithTitle(Strings::localized("服务器繁忙,请稍后再试"), kLeaveLotteryAlertTag, "",
                                 platform::weakSelf(this), Strings::localized("确定"), std::nullopt);
    return;
  }
  if (!reply.isOk()) {
    AlertManager::alertNetworkError();
    return;
  }
  auto list = std::move(reply.data());
  // The rows go to the section of their day in the state that asked for them; a day that has no
  // section there is dropped.
  int32_t section = kNoSection;
  if (state == 1) {
    const std::string day = list.day.empty() && !completePeriodArray_.empty() ? completePeriodArray_[0] : list.day;
    section = indexFromArray(completePeriodArray_, day);
  } else {
    section = indexFromArray(*periodArray_, list.day);
  }
  // Uses the state that was current when the request started, not viewState_, because the user may
  // have switched segments while it was running.
  auto& sections = sectionsOf(state);
  if (section == kNoSection || static_cast<size_t>(section) >= sections.size()) {
    platform::log::warning(kWinLog, "matches of day \"" + list.day + "\" belong to no section: dropped");
    return;
  }
  auto& info = sections[static_cast<size_t>(section)];
  // Set for an empty list as well, so a day without matches counts as loaded and is not asked for
  // again.
  info.setRequestFinished(true);
  if (state == 1) info.setCompletedTitle(completePeriodArray_[static_cast<size_t>(section)], static_cast<int32_t>(list.matches.size()));
  info.contentArray() = std::move(list.matches);
  // The title has to be set before this line copies it. The header is missing if the table has not
  // asked for it yet, and viewForHeader then takes the title from the SectionInfo.
  if (info.headerView()) info.headerView()->titleLabel()->setText(info.title());
  // A reply for the segment not on show is stored, but its section stays closed and the table is
  // left alone: the same index there means a section of the other list. The user can open it later
  // without another request.
  if (state != viewState_) return;
  // Opened before the reload, because numberOfRows reports 0 for a closed section and the new rows
  // would not appear.
  info.setOpen(true);
  tableView_->reloadSections({section}, platform::ui::TableViewRowAnimation::Fade);
}

int32_t WinViewController::indexFromArray(const std::vector<std::string>& days, const std::string& day) {
  for (size_t i = 0; i < days.size(); ++i) {
    // Only the first eight characters are compared, as entries for days on sale also carry a
    // count: "20240301:12" matches the day "20240301". If a day occurs twice, the first one is
    // taken.
    if (days[i].substr(0, 8) == day) return static_cast<int32_t>(i);
  }
  return kNoSection;
}

std::optional<std::string> WinViewController::getBeforeDayWithString(const std::string& day) {
  auto number = winDayNumber(day);
  if (!number) return std::nullopt;
  return winDayOfNumber(*number - 1);
}

// --- table ---

std::optional<int> WinViewController::numberOfSections(platform::ui::TableView&) {
  return static_cast<int>(sectionsOf(viewState_).size());
}

int WinViewController::numberOfRows(platform::ui::TableView&, int section) {
  auto* info = currentSectionInfoWithIndex(section);
  return info && info->open() ? static_cast<int>(info->contentArray().size()) : 0;
}

std::optional<double> WinViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath) {
  return viewState_ == 1 ? 36 : 87;
}

std::shared_ptr<platform::ui::View> WinViewController::viewForHeader(platform::ui::TableView& table, int section) {
  auto* info = currentSectionInfoWithIndex(section);
  if (!info) return nullptr;
  // The header is created once and kept in its SectionInfo, so reloads reuse the same button and
  // its state. Its section number is fixed at creation and fits as long as the sections keep their
  // order.
  if (!info->headerView()) {
    info->setHeaderView(SectionHeaderView::initWithFrame({0, 0, table.frame().width, 31}, info->title(), section,
                                                         platform::weakSelf(this)));
    info->headerView()->disclosureButton()->setSelected(info->open());
  } else {
    info->headerView()->titleLabel()->setText(info->title());
  }
  return info->headerView();
}

std::shared_ptr<platform::ui::TableViewCell> WinViewController::cellForRow(platform::ui::TableView&,
                                                                           platform::ui::IndexPath path) {
  auto* info = currentSectionInfoWithIndex(path.section);
  const std::string identifier = reuseIdentifierOf(footballStyle_);
  // An index outside the loaded matches gets a blank cell, so the table always receives a cell and
  // the array is not read past its end.
  if (!info || static_cast<size_t>(path.row) >= info->contentArray().size()) {
    return platform::ui::TableViewCell::create(platform::ui::TableViewCellStyle::Default, identifier);
  }
  const auto& match = info->contentArray()[static_cast<size_t>(path.row)];
  if (viewState_ == 1) {
    auto cell = std::make_shared<WinViewTwoTableCell>(identifier);
    // Rows are numbered from 1 within their day, so the first row reads "1." followed by the two
    // team names joined by "vs".
    cell->bh_label()->setText(std::to_string(path.row + 1) + "." + match->homeTeamName() + "vs" + match->awayTeamName());
    cell->letBall()->setText(match->letBall().value_or(""));
    cell->pointLabel()->setText(match->finalScore());
    return cell;
  }
  auto cell = WinViewTableCell::initWithStyle(identifier);
  cell->setCellDelegate(platform::weakSelf(this));
  cell->layoutWithFootBallModel(match);
  return cell;
}

void WinViewController::sectionHeaderViewOpened(SectionHeaderView&, int32_t section) {
  auto* info = currentSectionInfoWithIndex(section);
  if (!info) return;
  // A day not loaded yet is requested, and its rows open when requestFinishedNew gets the reply. A
  // loaded day opens at once.
  if (!info->requestFinished()) {
    loadDataWithIndex(section);
    return;
  }
  info->setOpen(true);
  tableView_->reloadSections({section}, platform::ui::TableViewRowAnimation::Fade);
}

void WinViewController::sectionHeaderViewClosed(SectionHeaderView&, int32_t section) {
  auto* info = currentSectionInfoWithIndex(section);
  if (!info) return;
  // The matches stay in contentArray while numberOfRows reports none, so opening the section again
  // needs no request. Choices made in it are kept and still counted.
  info->setOpen(false);
  tableView_->reloadSections({section}, platform::ui::TableViewRowAnimation::Fade);
}

// --- the bar's actions ---

int32_t WinViewController::selectCount() const {
  int32_t count = 0;
  for (const auto& info : sectionInfoArray_) {
    // Counts matches and not single choices: a match adds one however many of its results are
    // selected. Closed sections are included, while the finished days are not looked at.
    for (const auto& match : info.contentArray()) count += match->isSelected() ? 1 : 0;
  }
  return count;
}

void WinViewController::reloadSelectNumberLabel() {
  if (!selectNumberLabel_) return;
  selectNumberLabel_->setText(Strings::localized("已选择") + std::to_string(selectCount()) + Strings::localized("场"));
}

void WinViewController::deleteAll() {
  DataStatistics::sharedDataStatistics().stepRecord(std::string("JVQ001_6"));
  if (!isSelectedAny()) {
    AlertManager::alertMessage("您还没选择任何场次");
    return;
  }
  // Nothing is cleared yet; that happens in alertViewClickedButtonAtIndex when the second button
  // of the alert with this tag is pressed.
  AlertManager::alertWithTitle("", kClearAlertTag, Strings::localized("您确定要清空当前选择的场次吗?"),
                               platform::weakSelf(this), Strings::localized("取消"), Strings::localized("确定"));
}

void WinViewController::pushHelp() {
  auto help = HelpsView::create();
  help->set_winViewController(platform::sharedSelf(this));
  zero_ = 200;
  help->setHelpIndex(200);
  if (auto navigation = navigationController()) navigation->push(help, true);
}

void WinViewController::confirm() {
  if (selectCount() < 2) {
    AlertManager::alertMessage("至少选择2场比赛");
    return;
  }
  std::vector<std::shared_ptr<FootBallModel>> matches;
  for (const auto& info : sectionInfoArray_) {
    // Takes all loaded matches on sale, chosen or not, in section order. With 12 and 8 matches
    // loaded and 3 of them chosen, 20 are handed over.
    matches.insert(matches.end(), info.contentArray().begin(), info.contentArray().end());
  }
  handOver(matches);
}

void WinViewController::handOver(const std::vector<std::shared_ptr<FootBallModel>>& matches) {
  auto list = AthleticsBetViewController::create();
  list->setStyle(11);
  list->setPlayType(footballStyle_);
  // The vector holds shared pointers, so the bet list gets the very objects shown in this table
  // and not copies of the matches.
  list->initBetAgainstInfoArray(matches);
  if (auto navigation = navigationController()) navigation->push(list, true);
}

void WinViewController::back() {
  if (isSelectedAny()) {
    // The screen stays until the answer comes: alertViewClickedButtonAtIndex leaves it on index 1,
    // the confirming button, and does nothing on cancel.
    AlertManager::alertWithTitle("", kLeaveAlertTag, Strings::localized("您确定退出投注么？一旦退出，您的投注将被清空。"),
                                 platform::weakSelf(this), Strings::localized("取消"), Strings::localized("确定"));
    return;
  }
  if (auto delegate = winControllerDelegate_.lock()) delegate->refresh();
  pop();
}

void WinViewController::pop() {
  // Loads are stopped first so that no reply works on a screen that is leaving. The overlay sits
  // in the window and not in this screen's view, so it would remain visible after the pop unless
  // it is removed here.
  cancelLoads();
  removeOverlay();
  if (auto navigation = navigationController()) navigation->pop(true);
}

void WinViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // The refusal alert has a single button, so its index does not matter. The two questions have
  // cancel at 0 and confirm at 1, and only 1 acts.
  if (alert.tag() == kLeaveLotteryAlertTag || (alert.tag() == kLeaveAlertTag && index == 1)) {
    pop();
  } else if (alert.tag() == kClearAlertTag && index == 1) {
    for (auto& info : sectionInfoArray_) {
      // Clears the models, in closed sections too, and only then reloads. The rebuilt cells and
      // the count both read the models, so the other order would show the old choices again.
      for (auto& match : info.contentArray()) match->cancelSelect();
    }
    tableView_->reloadData();
    reloadSelectNumberLabel();
  }
}

}  // namespace nvx::lottery::football
