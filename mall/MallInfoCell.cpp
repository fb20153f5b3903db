/*
 * Shows one cart record as a table row and lets the user select it, delete it or change its
 * quantity. build lays the views out once, setInfo fills them from a record, and resetView
 * switches between display and edit mode. While the user types, each accepted change goes through
 * writeCount, which updates the shared cart, the cell's own record and the label, and then tells
 * the delegate. layoutPrices depends on both the record and the mode, so setInfo and resetView
 * each call it. A few virtual-looking hooks, such as movesOnEdit and limitOffset, vary the layout.
 */
#include "mall/MallInfoCell.h"

#include <cmath>
#include <cstdio>

#include "app/ui/AsynImageView.h"
#include "app/ui/HudExt.h"
#include "app/ui/NVXViewController.h"
#include "core/text/StringsTool.h"
#include "mall/MallCartManagement.h"
#include "mall/MallLabels.h"
#include "mall/MallLook.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

// Left edge of the body beside the 20-wide select button; the smaller value below applies in edit
// mode, once that button has moved out.
constexpr double kBodyX = 22;
constexpr double kBodyEditX = 10;

// Gives an empty object when the record has no info object, so callers can read keys without a
// check. Otherwise the reference points into record and is valid only as long as record stays
// unchanged.
const Json& infoOf(const Json& record) {
  static const Json none = Json::object();
  const Json* info = platform::json::member(record, MallCartManagement::kInfo);
  return info && info->is_object() ? *info : none;
}

}  // namespace

MallInfoCell::MallInfoCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<MallInfoCell> MallInfoCell::create() {
  auto cell = std::make_shared<MallInfoCell>();
  // build runs on the finished shared object and not in the constructor, because it needs a weak
  // pointer to the cell for its button handlers and the field's delegate.
  cell->build();
  return cell;
}

std::shared_ptr<GoodInfoCell> GoodInfoCell::create() {
  auto cell = std::make_shared<GoodInfoCell>();
  cell->build();
  return cell;
}

void MallInfoCell::build() {
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  setFrame({0, 0, 320, 100});
  auto content = contentView();
  auto weak = platform::weakSelf(this);

  selectButton_ = platform::ui::Button::create({0, 40, 20, 21});
  selectButton_->setImage(platform::ui::Image::named("check-on.png"));
  selectButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto cell = weak.lock()) cell->selectPruduct();
  });
  // The unchecked picture lies over the checked one, so hiding it is what makes the row look
  // selected. It takes no touches itself, which lets a tap reach the button below.
  removeImageView_ = platform::ui::ImageView::create(platform::ui::Image::named("check-off.png"));
  removeImageView_->setFrame({0, 0, 20, 21});
  removeImageView_->setUserInteractionEnabled(false);
  selectButton_->addSubview(removeImageView_);
  content->addSubview(selectButton_);

  body_ = View::create({kBodyX, 0, 298, 100});
  content->addSubview(body_);
  picture_ = AsynImageView::create({0, 10, 70, 80});
  picture_->setDefaultImageName("mall_bk_default.png");
  picture_->setImage(platform::ui::Image::named("mall_bk_default.png"));
  body_->addSubview(picture_);
  titleLabel_ = platform::ui::AttributedLabel::create({78, 5, 210, 36});
  titleLabel_->setFont(Font::system(14));
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setParagraphSpacing(8);
  titleLabel_->setLineSpacing(3);
  body_->addSubview(titleLabel_);
  priceLabel_ = mall::label({78, 41, 90, 20}, "", 14, mall::kRed);
  body_->addSubview(priceLabel_);
  costLabel_ = mall::label({160, 41, 80, 20}, "", 12, mall::kGrey);
  // The line through the cost price starts with width 0; layoutPrices gives it the measured width
  // of the text.
  strike_ = View::create({0, 10, 0, 1});
  strike_->setBackgroundColor(mall::kGrey);
  costLabel_->addSubview(strike_);
  body_->addSubview(costLabel_);
  limitLabel_ = mall::label({240, 41, 58, 20}, "", 14, mall::kRed);
  body_->addSubview(limitLabel_);
  xLabel_ = mall::label({78, 68, 12, 20}, "", 14, mall::kRed);
  xLabel_->setText("x");
  body_->addSubview(xLabel_);
  countLabel_ = mall::label({90, 68, 40, 20}, "", 14, mall::kRed);
  body_->addSubview(countLabel_);
  skuLabel_ = mall::label({130, 68, 168, 20}, "", 13, mall::kGrey);
  body_->addSubview(skuLabel_);

  // Edit mode: the quantity field with its caption and the delete button.
  countField_ = platform::ui::TextField::create({78, 65, 50, 26});
  countField_->setTag(kCountFieldTag);
  countField_->setBorderStyle(platform::ui::TextBorderStyle::Line);
  countField_->setTextAlignment(platform::ui::TextAlignment::Center);
  addDoneButtonForNumberPad();
  // The field reports back to the cell through a weak pointer, since the cell owns the field and a
  // strong one would be a cycle.
  countField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(weak));
  countField_->setHidden(true);
  body_->addSubview(countField_);
  countNoLabel_ = mall::label({132, 68, 60, 20}, "", 13, mall::kGrey);
  countNoLabel_->setText(platform::Strings::localized("Mall_Cart_Count_NO"));
  countNoLabel_->setHidden(true);
  body_->addSubview(countNoLabel_);
  deleteButton_ = platform::ui::Button::create({238, 63, 50, 26});
  deleteButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_del.png"));
  deleteButton_->setBackgroundImage(platform::ui::Image::named("mall_cart_del_down.png"),
                                    platform::ui::ControlState::Highlighted);
  deleteButton_->setTitle(platform::Strings::localized("Mall_Address_Del"));
  deleteButton_->setTitleFont(Font::system(13));
  deleteButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto cell = weak.lock()) cell->deleteItem();
  });
  deleteButton_->setHidden(true);
  body_->addSubview(deleteButton_);
}

void MallInfoCell::addDoneButtonForNumberPad() { NVXViewController::addDoneButtonForNumberPad(*countField_); }

void MallInfoCell::setInfo(const Json& record) {
  // A record that is not an object becomes an empty one, so the row shows blanks instead of
  // failing. This assignment comes first because the title and price steps below read contentDic_.
  contentDic_ = record.is_object() ? record : Json::object();
  const Json& info = infoOf(contentDic_);
  const std::string thumbnail = mall::textOf(info, "thumbnail");
  picture_->setImageUrl(thumbnailAsReceived() ? thumbnail : StringsTool::getImageUrl(thumbnail));
  resetTitleLabel();
  layoutPrices();
  // The 64-bit count is limited to what an int holds before the cast: -2 becomes 0, and anything
  // above INT_MAX becomes INT_MAX.
  count_ = static_cast<int>(std::clamp<int64_t>(mall::intOf(contentDic_, MallCartManagement::kCount), 0, INT_MAX));
  countLabel_->setText(std::to_string(count_));
  skuLabel_->setText(mall::textOf(contentDic_, MallCartManagement::kSkuStr));
}

void MallInfoCell::layoutPrices() {
  const Json& info = infoOf(contentDic_);
  const auto sale = mall::shownFenOf(info, "salePrice");
  const auto cost = mall::shownFenOf(info, "costPrice");
  // In edit mode the prices move up by 6 to leave room for the quantity field, which starts at 65.
  const double y = editing_ ? 35 : 41;
  // Where the cell asks for it, a free item shows its cost price here: a sale price of 0 with a
  // cost of 1500 shows the 1500. The cost label stays visible too, as the two values differ.
  priceLabel_->setText(mall::shownPriceText(showsListPriceWhenFree() && sale == 0 ? cost : sale));
  priceLabel_->setFrame({78, y, 80, 20});
  costLabel_->setHidden(cost == sale);
  costLabel_->setText(mall::shownPriceText(cost));
  // Rounded up so the text is not clipped. The strike line takes the same width and the limit tag
  // follows it: a measured 44.3 gives 45, which puts the tag at 160 + 45 + 4 = 209 plus
  // limitOffset().
  const double costWidth = std::ceil(platform::ui::TextMetrics::width(costLabel_->text(), costLabel_->font()));
  costLabel_->setFrame({160, y, costWidth, 20});
  strike_->setFrame({0, 10, costWidth, 1});
  const int64_t limit = mall::intOf(info, "limitNumber");
  // A limit of 0 or less, or a record without one, means no limit, and the tag is hidden.
  limitLabel_->setHidden(limit <= 0);
  if (limit > 0) {
    limitLabel_->setText(mall::limitTag(limit));
  }
  limitLabel_->setFrame({160 + costWidth + 4 + limitOffset(), y, 70, 20});
}

void MallInfoCell::resetTitleLabel() {
  const Json& info = infoOf(contentDic_);
  const std::string promotion = mall::textOf(info, "cuXiaoYu");
  const std::string title = mall::textOf(info, "title");
  const std::string subtitle = mall::textOf(info, "subtitle");
  std::string text = promotion + title + subtitle;
  // Taller than 40 points at 16 points in 210: cut to 28 characters and "...".
  if (platform::ui::TextMetrics::measure(text, Font::system(16), {210, 0}).height > 40)
    text = platform::u16substr(text, 0, 28) + "...";
  titleLabel_->setText(text);
  // Lengths are counted in 16-bit units, like the cut at 28 above, so the colour ranges match the
  // characters even for Chinese text.
  const size_t promotionLength = platform::u16len(promotion);
  titleLabel_->addColor(mall::kRed, {0, promotionLength});
  // With a promotion of 4, a title of 20 and a subtitle of 10, red starts again at 24. If the text
  // was cut to 28 plus "...", 31 units remain and the range is 7 long, dots included. With a title
  // of 30 the start is 34, past the cut text, so no second range is added.
  const size_t subtitleStart = promotionLength + platform::u16len(title);
  const size_t shown = platform::u16len(text);
  if (!subtitle.empty() && subtitleStart < shown) titleLabel_->addColor(mall::kRed, {subtitleStart, shown - subtitleStart});
}

void MallInfoCell::addSelectButton(platform::ui::IndexPath indexPath) {
  // Delegate calls pass this path on, so it has to be set again whenever the cell stands for
  // another row. The button's tag carries the row as well: row 3 gets the base plus 3.
  indexPathMe_ = indexPath;
  selectButton_->setTag(kSelectButtonTagBase + indexPath.row);
}

void MallInfoCell::hideSelectBtn() {
  Rect frame = selectButton_->frame();
  // The button is 20 wide, so it ends at -10, outside the cell's left edge.
  frame.x = -30;
  selectButton_->setFrame(frame);
}

void MallInfoCell::resetView(bool editing) {
  editing_ = editing;
  countLabel_->setTextColor(editing ? mall::kGrey : mall::kRed);
  countField_->setHidden(!editing);
  countNoLabel_->setHidden(!editing);
  deleteButton_->setHidden(!editing);
  skuLabel_->setHidden(editing);
  xLabel_->setHidden(editing);
  countLabel_->setHidden(editing);
  // The field is filled from count_ on entering edit mode, so it starts with the quantity last set
  // or written.
  if (editing) countField_->setText(std::to_string(count_));
  if (movesOnEdit()) {
    // At -23 the 20-wide button lies outside the cell and the body slides left into its place;
    // leaving edit mode puts both back.
    selectButton_->setFrame({editing ? -23.0 : 0.0, 40, 20, 21});
    selectButton_->setHidden(editing);
    body_->setFrame({editing ? kBodyEditX : kBodyX, 0, 298, 100});
  }
  // Comes after editing_ has changed, because the height of the price line depends on it.
  layoutPrices();
}

void MallInfoCell::selectPruduct() {
  // The mark changes before the delegate is called, so the delegate already finds the new state on
  // the cell.
  removeImageView_->setHidden(!removeImageView_->isHidden());
  if (auto d = delegate()) d->mallInfoCellDeSelect(*this, indexPathMe_);
}

void MallInfoCell::deleteItem() {
  if (auto d = delegate()) d->mallInfoCellDidDelete(*this, indexPathMe_);
}

void MallInfoCell::writeCount(int count) {
  count_ = count;
  // The cart is given the record while it still holds the old count; the cell's copy, the label
  // and the delegate follow, so the delegate sees the new quantity everywhere.
  MallCartManagement::shareCart().changeCountForMallCart(contentDic_, count);
  contentDic_[MallCartManagement::kCount] = std::to_string(count);
  countLabel_->setText(std::to_string(count));
  if (auto d = delegate()) d->merchandiseCountChange(*this);
}

// The keyboard opens in edit mode only.
std::optional<bool> MallInfoCell::shouldBeginEditing(platform::ui::TextField&) { return editing_; }

void MallInfoCell::didBeginEditing(platform::ui::TextField&) {
  if (auto d = delegate()) d->mallInfoCellWillMove(*this, indexPathMe_);
}

// Runs before the field changes, so the new quantity is worked out from the text as it will be.
// Returning false leaves both the field and the cart as they were.
std::optional<bool> MallInfoCell::shouldChangeCharacters(platform::ui::TextField& field, platform::Range16 range,
                                                         const std::string& replacement) {
  if (replacement.empty()) {
    // The quantity is what stands before the deleted place.
    writeCount(mall::quantityOf(platform::u16substr(field.text(), 0, range.location)));
    return true;
  }
  if (!StringsTool::isNumber(replacement)) return false;
  // A field that is already full refuses the digit and closes the keyboard.
  if (platform::u16len(field.text()) >= mall::kMaxQuantityLength) {
    field.resignFirstResponder();
    return false;
  }
  // A quantity cannot begin with 0 when typed into an empty field.
  if (field.text().empty() && replacement.starts_with("0")) return false;
  auto changed = platform::u16replace(field.text(), range, replacement);
  // The result is checked as well, since pasted text can add several digits at once. Inserting "3"
  // at place 1 of "12" gives "132", and that is the quantity written.
  if (!changed || platform::u16len(*changed) > mall::kMaxQuantityLength) return false;
  writeCount(mall::quantityOf(*changed));
  return true;
}

void MallInfoCell::didEndEditing(platform::ui::TextField& field) {
  // The delegate hears of the end first, even if the limit check below brings the focus back.
  if (auto d = delegate()) d->mallInfoCellDidEndMove(*this, indexPathMe_);
  const int64_t limit = mall::intOf(infoOf(contentDic_), "limitNumber");
  // With a limit of 5, a field showing 7 brings up the prompt and the field is opened again, while
  // 5 itself passes.
  if (limit > 0 && mall::quantityOf(field.text()) > limit) {
    HudExt::prompt(mall::limitPrompt(limit));
    // The field takes the focus again once this ending is over.
    std::weak_ptr<platform::ui::TextField> weak = countField_;
    // The closure holds the field weakly because the cell may be gone by the time the main loop
    // runs it.
    platform::dispatchMain([weak] {
      if (auto f = weak.lock()) f->becomeFirstResponder();
    });
    return;
  }
  // A field left empty falls back to a quantity of 1, in the field as well as in the cart.
  if (field.text().empty()) {
    field.setText("1");
    writeCount(1);
  }
}

}  // namespace nvx
