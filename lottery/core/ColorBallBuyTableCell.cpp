/*
 * Lays out two kinds of table row at fixed frames in their constructors. The bet row keeps its
 * delete state in the tag of btn_, and bian() changes that tag together with the picture and the
 * visibility of btn1_. A tap reaches bian() by climbing the view tree from the button to its row.
 * The one-text row holds a single label, which setNameLabel can exchange.
 */
#include "lottery/core/ColorBallBuyTableCell.h"

#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"

namespace nvx::lottery {

namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::Rect;

std::shared_ptr<Label> betRowLabel(Rect frame, Color colour, double points, std::string text = {}) {
  auto label = Label::create(frame, std::move(text));
  label->setTextColor(colour);
  label->setFont(Font::system(points));
  label->setBackgroundColor(Color::clear());
  return label;
}

// A missing picture comes back as an empty optional and is handed on to the button as it is, never
// dereferenced.
std::optional<Image> betRowDeletePicture(const char* name) {
  auto picture = Image::named(name);
  if (picture) return picture->stretchable(2, 2);
  return picture;
}

}  // namespace

ColorBallBuyTableCell::ColorBallBuyTableCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setFrame(Rect{0, 0, 320, kHeight});
  // Added before the other subviews, so it lies beneath them.
  auto background = platform::ui::View::create(Rect{0, 0, 320, kHeight});
  background->setBackgroundColor(Color::white());
  contentView()->addSubview(background);

  // Fills the last point of the row: 53 + 1 = kHeight, 54.
  imageView1_ = platform::ui::ImageView::create(Rect{15, 53, 253, 1});
  imageView1_->setImage(Image::named("content_line.png"));
  contentView()->addSubview(imageView1_);

  const Color red = Color::rgb255(255, 0, 0);
  const Color blue = Color::rgb255(0, 0, 255);
  redNewLabel_ = betRowLabel(Rect{25, 4, 40, 20}, red, 15, platform::Strings::localized("红球:"));
  redLabel_ = betRowLabel(Rect{65, 4, 185, 20}, red, 15);
  blueNewLabel_ = betRowLabel(Rect{25, 30, 40, 20}, blue, 15, platform::Strings::localized("蓝球:"));
  blueLabel_ = betRowLabel(Rect{65, 30, 170, 20}, blue, 15);
  // Shares x 140 to 235 with blueLabel_; right alignment keeps a short count at the far end, near
  // x 260.
  zhuShuLabel_ = betRowLabel(Rect{140, 34, 120, 20}, Color::gray(0.4), 12);
  zhuShuLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  for (const auto& label : {redNewLabel_, redLabel_, blueNewLabel_, blueLabel_, zhuShuLabel_}) {
    contentView()->addSubview(label);
  }

  btn_ = platform::ui::Button::create(Rect{3, 13, 20, 20});
  btn_->setBackgroundImage(Image::named("list_delete.png"));
  // Must match the picture set above and the hidden btn1_ below, as bian() takes tag 0 for a
  // disarmed row.
  btn_->setTag(0);
  // The button finds its row when tapped (a row's subview holds no reference to the row).
  btn_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [](platform::ui::Control& button) {
    // Climbs until the cast succeeds, however many views lie between; a derived row matches too.
    // Outside such a row the loop ends and the tap does nothing.
    for (auto view = button.superview(); view; view = view->superview()) {
      if (auto* row = dynamic_cast<ColorBallBuyTableCell*>(view.get())) return row->bian();
    }
  });
  contentView()->addSubview(btn_);

  // Added last, so it covers the ends of the labels it overlaps once shown.
  btn1_ = platform::ui::Button::create(Rect{218, 12, 50, 25});
  btn1_->setTitle(platform::Strings::localized("删除"));
  btn1_->setTitleFont(Font::system(14));
  auto blueButton = Image::named("blue_button.png");
  btn1_->setBackgroundImage(blueButton ? std::optional<Image>(blueButton->stretchable(3, 5)) : std::nullopt);
  btn1_->setHidden(true);
  contentView()->addSubview(btn1_);
}

std::shared_ptr<ColorBallBuyTableCell> ColorBallBuyTableCell::create(std::string reuseIdentifier) {
  return std::make_shared<ColorBallBuyTableCell>(std::move(reuseIdentifier));
}

void ColorBallBuyTableCell::bian() {
  // Read once before the tag changes, so picture, tag and visibility follow the same answer.
  const bool arm = btn_->tag() == 0;
  btn_->setBackgroundImage(betRowDeletePicture(arm ? "list_delete_srue.png" : "list_delete.png"));
  btn_->setTag(arm ? 1 : 0);
  btn1_->setHidden(!arm);
}

ColorBallTableCell::ColorBallTableCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setFrame(Rect{0, 0, 320, kHeight});
  setNameLabel(betRowLabel(Rect{10, 0, 300, 40}, Color::black(), 14));
}

std::shared_ptr<ColorBallTableCell> ColorBallTableCell::create(std::string reuseIdentifier) {
  return std::make_shared<ColorBallTableCell>(std::move(reuseIdentifier));
}

// The old label leaves the view tree before its pointer is replaced, or its text would stay on
// screen. Null just removes the label.
void ColorBallTableCell::setNameLabel(std::shared_ptr<Label> label) {
  if (nameLabel_) nameLabel_->removeFromSuperview();
  nameLabel_ = std::move(label);
  if (nameLabel_) contentView()->addSubview(nameLabel_);
}

}  // namespace nvx::lottery
