/*
 * Builds one fines record from labels, buttons and label blocks, stacked by hand from top to
 * bottom. A static factory makes an empty view, sets what its layout reads beforehand, and runs
 * the matching build method, which moves height_ down as the running y position and ends in
 * finish() to fix the frame. The height functions run the same factories and throw the view away,
 * so a measured height agrees with the drawn one. Taps come back through weak references, change
 * the view's own state and then reach the delegate, which is held weakly too.
 */
#include "traffic/TVDetailDisplayView.h"

#include "app/ui/TransactionInfoLabelSource.h"
#include "app/ui/TransactionInfoView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/ImageView.h"
#include "traffic/TrafficTexts.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;
using traffic::fill;
using traffic::localized;

namespace {

const Color kValueGrey = Color::gray(0.5);
const Color kNoteBlue = Color::rgb255(0, 102, 204);

// Without a color the label keeps its default text color; the layouts use that for captions and
// pass a color for the values.
std::shared_ptr<platform::ui::Label> lineLabel(Rect frame, const std::string& text,
                                               std::optional<Color> color = std::nullopt) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(platform::ui::Font::system(14));
  label->setBackgroundColor(Color::clear());
  if (color) label->setTextColor(*color);
  return label;
}

// The text of a status number in the table (key prefix and the number), empty for another.
std::string statusText(const std::string& number, const char* prefix, std::initializer_list<int> known) {
  // The comparison is on decimal text, so "01" or " 1" finds nothing. With the prefix "TV_Status",
  // "7" gives the key "TV_Status7".
  for (int k : known) {
    if (number == std::to_string(k)) return localized(prefix + number);
  }
  return {};
}

}  // namespace

std::string TVDetailDisplayView::dealStatusText(const std::string& dealID) {
  // The position in this array is the status number, so "3" picks "TV_Deal_Complete". Reordering
  // or inserting entries would change the text of the existing numbers.
  static constexpr const char* kDeal[] = {"TV_Deal_UnReachable", "TV_Deal_Reachable", "TV_Deal_isUnderHandle",
                                          "TV_Deal_Complete", "TV_Deal_Not_Pay"};
  for (size_t i = 0; i < std::size(kDeal); ++i) {
    if (dealID == std::to_string(i)) return localized(kDeal[i]);
  }
  return {};
}

std::string TVDetailDisplayView::orderStatusText(const std::string& dealResult) {
  // 6 is not in the list, so it gives an empty text just like an unknown number.
  return statusText(dealResult, "TV_Status", {1, 2, 3, 4, 5, 7});
}

std::shared_ptr<TVDetailDisplayView> TVDetailDisplayView::make(Rect frame) {
  // Only the origin of the frame is used: the width is fixed at 320 and the height stays 0 until
  // finish() knows it. The view is already held by a shared pointer here, before a build method
  // takes weak references to it for its button handlers.
  std::shared_ptr<TVDetailDisplayView> view(new TVDetailDisplayView(Rect{frame.x, frame.y, 320, 0}));
  view->setBackgroundColor(Color::clear());
  return view;
}

std::shared_ptr<TVDetailDisplayView> TVDetailDisplayView::initWithInfo(const Violation& info) {
  return initWithFrame(Rect{}, info);
}

std::shared_ptr<TVDetailDisplayView> TVDetailDisplayView::initWithFrame(Rect frame, const Violation& info) {
  auto view = make(frame);
  view->buildViolation(info);
  return view;
}

std::shared_ptr<TVDetailDisplayView> TVDetailDisplayView::initWithFrameForBillDetail(Rect frame, const Violation& info) {
  auto view = make(frame);
  view->buildBillDetail(info);
  return view;
}

std::shared_ptr<TVDetailDisplayView> TVDetailDisplayView::initWithFrameForEmail(Rect frame, const MailAddress& info) {
  auto view = make(frame);
  // The address has to be stored before buildEmail(), which takes no argument and reads address_
  // both for the rows and later in the edit handler.
  view->address_ = info;
  view->buildEmail();
  return view;
}

std::shared_ptr<TVDetailDisplayView> TVDetailDisplayView::initWithFrameForMyOrders(Rect frame,
                                                                                  const FineOrderViolation& info,
                                                                                  bool hasPay) {
  auto view = make(frame);
  // Set before the build, since buildMyOrder() decides from it whether the status line is laid out
  // and how high the view becomes.
  view->isFromUnpay_ = hasPay;
  view->buildMyOrder(info);
  return view;
}

// Measuring costs a full build of the subviews, and a table that asks for the height and then for
// the cell builds the layout twice. In return a change to a layout needs no second height formula.
double TVDetailDisplayView::heightForInfo(const Violation& info) { return initWithInfo(info)->height(); }
double TVDetailDisplayView::heightForBillDetail(const Violation& info) {
  return initWithFrameForBillDetail(Rect{}, info)->height();
}
double TVDetailDisplayView::heightForEmailInfo(const MailAddress& info) {
  return initWithFrameForEmail(Rect{}, info)->height();
}
double TVDetailDisplayView::heightForMyOrders(const FineOrderViolation& info, bool hasPay) {
  return initWithFrameForMyOrders(Rect{}, info, hasPay)->height();
}

// Places a block of caption and value rows at the current height_ and returns its height without
// moving height_. The caller adds the result together with its own gap, which may be negative to
// pull the next part closer. lastColor applies to the last row alone; the others stay grey. If no
// box could be made the result is 0, and the caller's gap still counts.
double TVDetailDisplayView::addBlock(const std::vector<std::pair<std::string, std::string>>& rows,
                                     std::optional<Color> lastColor) {
  TransactionInfoSource::Rows sources;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Color color = lastColor && i + 1 == rows.size() ? *lastColor : kValueGrey;
    sources.push_back(TransactionInfoLabelSource::sourceWithLeftValue(rows[i].first, rows[i].second, color));
  }
  auto box = TransactionInfoView::create(Rect{0, height_, 320, 0},
                                         TransactionInfoSource::infoWithLabelSource(std::move(sources), std::nullopt),
                                         platform::ui::TextAlignment::Left, false, true);
  if (!box) return 0;
  box->setBackgroundColor(Color::clear());
  addSubview(box);
  return box->frame().height;
}

void TVDetailDisplayView::addLine(double y) {
  auto line = platform::ui::ImageView::create(Rect{0, y, 320, 1});
  line->setImage(platform::ui::Image::named("line.png"));
  addSubview(line);
}

void TVDetailDisplayView::addBadge() {
  auto badge = platform::ui::ImageView::create(Rect{10, 20, 25, 25});
  badge->setImage(platform::ui::Image::named("trafic_violation_index@2x.png"));
  // The starting text "1" matches the initial currentIndex_ of 0, so the badge is right even
  // before setIndex() is called.
  indexLabel_ = platform::ui::Label::create(Rect{0, 0, 25, 25}, "1");
  indexLabel_->setBackgroundColor(Color::clear());
  indexLabel_->setTextColor(Color::white());
  indexLabel_->setFont(platform::ui::Font::boldSystem(16));
  indexLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  badge->addSubview(indexLabel_);
  addSubview(badge);
}

// Closes a layout. It must run after the last change to height_, because both the bottom line and
// the frame take their position from it.
void TVDetailDisplayView::finish() {
  addLine(height_);
  addBadge();
  setFrame(Rect{frame().x, frame().y, 320, height_});
}

// The steps below share height_, so their order is the order on screen. Take a fine line at y =
// 100: height_ becomes 130, and without a decision number the status block starts at 115. With
// one, its block starts at 110; if that is 60 high, height_ becomes 172 and the status block
// starts at 157.
void TVDetailDisplayView::buildViolation(const Violation& v) {
  height_ += addBlock({{localized("TV_TIME"), v.violationTime}}) - 10;
  height_ += addBlock({{localized("TV_PLACE"), v.violationRoad},
                       {localized("TV_RULE_VIOLATE"), v.regulationName}}) + 2;
  addSubview(lineLabel(Rect{50, height_, 35, 20}, localized("TV_Money_Pay")));
  addSubview(lineLabel(Rect{140, height_, 70, 20}, fill(localized("TV_Money_Format"), v.fineAmount),
                       kNoteBlue));
  addSubview(lineLabel(Rect{240, height_, 35, 20}, localized("TV_Mark_Minus")));
  addSubview(lineLabel(Rect{280, height_, 35, 20}, v.porint));
  height_ += 30;
  const std::string decision = v.violationSN;
  // The texts "null" and "<null>" count as no decision number, the same as an empty one, so
  // neither is shown as a number and no tip is added.
  if (!decision.empty() && decision != "null" && decision != "<null>") {
    height_ -= 20;
    const std::string city = v.city;
    // The city is compared with the localized names, so the choice of tip depends on v.city
    // holding exactly the text of the string table. Any other city, an empty one included, gets
    // the normal tip.
    const bool hg = city == localized("TV_GuangZhou") || city == localized("TV_HangZhou");
    height_ += addBlock({{localized("TV_Violate_Book_Number"), decision},
                         {localized("TV_Tips1"),
                          fill(localized(hg ? "TV_ErrorMessage_HG" : "TV_ErrorMessage_Normal"), city)}},
                        kNoteBlue) + 2;
  }
  height_ -= 15;
  height_ += addBlock({{localized("TV_Bill_Status"), dealStatusText(v.dealID)}}) + 2;
  // Kept in the view because setIsChecked() tests it as well: a call from code cannot tick an
  // unpayable row, even though it bypasses the disabled button.
  payable_ = v.payable();
  checkButton_ = platform::ui::Button::create(Rect{12, 55, 21, 21});
  checkButton_->setTag(kCheckButtonTag);
  checkButton_->setBackgroundImage(platform::ui::Image::named("check-off.png"));
  if (!payable_) {
    checkButton_->setEnabled(false);
    checkButton_->setBackgroundImage(platform::ui::Image::named("check_diable.png"));
  }
  // The view owns the button and the button owns this handler. A shared pointer captured here
  // would close a cycle and the view would never be freed.
  auto weak = platform::weakSelf(this);
  checkButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->checkTapped();
  });
  finish();
  addSubview(checkButton_);
}

void TVDetailDisplayView::buildBillDetail(const Violation& v) {
  // Starting at -10 shifts the first block up by 10, where the violation layout subtracts 10 after
  // its first block. With a block 60 high the fee line lands at y = 52 and the days block at 62.
  // No tick button is made here, so payable_ stays false and setIsChecked() does nothing.
  height_ = -10;
  height_ += addBlock({{localized("TV_PLACE"), v.violationRoad},
                       {localized("TV_RULE_VIOLATE"), v.regulationName}}) + 2;
  addSubview(lineLabel(Rect{50, height_, 35, 20}, localized("TV_Money_Pay")));
  addSubview(lineLabel(Rect{140, height_, 70, 20}, fill(localized("TV_Money_Format"), v.fineAmount),
                       kValueGrey));
  addSubview(lineLabel(Rect{210, height_, 70, 20}, localized("TV_PayCharge")));
  addSubview(lineLabel(Rect{280, height_, 35, 20}, fill(localized("TV_Money_Format"), v.payCharge),
                       kValueGrey));
  height_ += 30;
  height_ -= 20;
  height_ += addBlock({{localized("TV_NeedDays"), fill(localized("TV_Date_Format"), v.needdays)}});
  finish();
}

void TVDetailDisplayView::buildEmail() {
  const MailAddress& v = address_;
  height_ += addBlock({{localized("TV_Receiver"), v.receiver},
                       {localized("TV_Phone_Number"), v.mobile},
                       {localized("TV_Mail_Adress"), v.cityName + " " + v.mailAddress},
                       {localized("TV_Bill_Title"), v.billTitle}}) - 10;
  height_ += 10;
  auto weak = platform::weakSelf(this);
  editButton_ = platform::ui::Button::create(Rect{260, height_ + 4, 50, 20});
  editButton_->setTag(kEditButtonTag);
  editButton_->setBackgroundImage(platform::ui::Image::named("TV_Email_Edit.png"));
  auto editLabel = platform::ui::Label::create(Rect{0, 0, 50, 20}, localized("TV_Email_Edit"));
  editLabel->setBackgroundColor(Color::clear());
  editLabel->setTextColor(Color::white());
  editLabel->setFont(platform::ui::Font::system(15));
  editLabel->setTextAlignment(platform::ui::TextAlignment::Center);
  // The label covers the whole button, so it must not take touches itself; otherwise taps would
  // not reach the button beneath it.
  editLabel->setUserInteractionEnabled(false);
  editButton_->addSubview(editLabel);
  editButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (!self) return;
    // Passes the view's own copy of the address, which is still valid when the tap comes long
    // after the build.
    if (auto delegate = self->delegate()) delegate->didEmainEditButtonClicked(*self, self->address_);
  });
  addSubview(editButton_);
  auto defaultLabel = platform::ui::Label::create(Rect{75, height_ - 6, 150, 40}, localized("TV_Email_Default_Man"));
  defaultLabel->setBackgroundColor(Color::clear());
  defaultLabel->setFont(platform::ui::Font::system(15));
  addSubview(defaultLabel);
  defaultButton_ = platform::ui::Button::create(Rect{40, height_ - 6, 40, 40});
  defaultButton_->setTag(kDefaultButtonTag);
  defaultButton_->setImage(platform::ui::Image::named("unselected.png"));
  defaultButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    // The locked pointer keeps the view alive through the call. That matters because the delegate
    // may reload its table in response and drop the cell that holds this view.
    if (auto self = weak.lock()) self->defaultTapped();
  });
  addSubview(defaultButton_);
  height_ += 30;
  finish();
}

void TVDetailDisplayView::buildMyOrder(const FineOrderViolation& v) {
  height_ += addBlock({{localized("TV_PLACE"),
                        v.provinceName + v.cityName + v.areaName},
                       {localized("TV_RULE_VIOLATE"), v.regulationName}}) + 2;
  addSubview(lineLabel(Rect{50, height_, 35, 20}, localized("TV_Money_Pay")));
  addSubview(lineLabel(Rect{140, height_, 50, 20}, v.fineAmount + "元", kValueGrey));
  addSubview(lineLabel(Rect{210, height_, 70, 20}, localized("TV_PayCharge")));
  addSubview(lineLabel(Rect{280, height_, 35, 20}, fill(localized("TV_Money_Format"), v.payCharge),
                       kValueGrey));
  // y runs ahead of height_ for the lines below the fee. With the fee at 100, an unpaid order has
  // its status at 130 and its period at 160 and ends at 190; otherwise the period is at 130 and
  // the end at 160. The sum added to height_ below has to follow any line added here.
  double y = height_ + 30;
  if (isFromUnpay_) {
    addSubview(lineLabel(Rect{50, y, 35, 20}, localized("TV_Status")));
    addSubview(lineLabel(Rect{140, y, 200, 20}, orderStatusText(v.dealResult), kValueGrey));
    y += 30;
  }
  addSubview(lineLabel(Rect{50, y, 70, 20}, "办理周期"));
  addSubview(lineLabel(Rect{140, y, 30, 20}, v.zhouQi + "天", kValueGrey));
  height_ += 60 + (isFromUnpay_ ? 30 : 0);
  finish();
}

void TVDetailDisplayView::setIndex(int index) {
  currentIndex_ = index;
  // Rows draw their separator at the bottom, so the first one needs an extra line above it. Each
  // call with 0 adds another line view.
  if (index == 0) addLine(0);
  if (indexLabel_) indexLabel_->setText(std::to_string(index + 1));
}

void TVDetailDisplayView::setIsChecked(bool checked) {
  if (!payable_ || !checkButton_) return;
  isChecked_ = checked;
  // isChecked_ is already changed when the delegate hears of it, so isChecked() agrees with the
  // argument. Setting the value it already has is reported again too.
  if (auto delegate = this->delegate()) delegate->didTVDetailDisplayViewChecked(*this, checked);
  checkButton_->setBackgroundImage(platform::ui::Image::named(checked ? "check-on.png" : "check-off.png"));
}

void TVDetailDisplayView::checkTapped() { setIsChecked(!isChecked_); }

// Stays silent so that a table can call it while filling its cells. If it told the delegate, a
// delegate that reloads the table on a choice would start another reload from within the fill.
void TVDetailDisplayView::setDefaultEmailChecked(bool checked) {
  defaultChecked_ = checked;
  if (defaultButton_) defaultButton_->setImage(platform::ui::Image::named(checked ? "selected.png" : "unselected.png"));
}

void TVDetailDisplayView::defaultTapped() {
  // A tap on the chosen address changes nothing and is not reported: a choice is moved by tapping
  // another row, never cleared by tapping its own.
  if (defaultChecked_) return;
  setDefaultEmailChecked(true);
  if (auto delegate = this->delegate()) delegate->didDefaultEmailButtonChecked(*this, true);
}

}  // namespace nvx
