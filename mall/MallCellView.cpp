/*
 * Lays out a mall row from JSON, either as a product or as a block of attribute buttons, and keeps
 * track of the value chosen per attribute. Each build method adds its subviews from top to bottom
 * while summing the height, and the factory method then sets the final frame from that sum. The
 * static height methods repeat the same sums without making views, so a change of spacing has to
 * be made in both places. In the button form, a tap reaches click(), which restyles the buttons,
 * records the choice in clickedDic_ and then tells the delegate.
 */
#include "mall/MallCellView.h"

#include <climits>
#include <cmath>

#include "app/ui/AsynImageView.h"
#include "core/text/StringsTool.h"
#include "mall/MallLabels.h"
#include "mall/MallLook.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/TextMetrics.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;

// Used for measuring as well as for the button titles; a different font in one of the two would
// make the computed widths wrong.
constexpr Font kFont14 = Font::system(14);
// A button is 30 high, which leaves 2 between wrapped rows.
constexpr double kRowStep = 32;
// The title's twelve blanks under the red tag.
constexpr const char* kTagBlanks = "            ";

std::optional<int> idOf(const Json& record) {
  const Json* id = platform::json::member(record, "id");
  if (!id || !(id->is_string() || id->is_number())) return std::nullopt;
  auto value = platform::json::asInt(*id);
  // Checked before narrowing: 4294967297 would otherwise become 1 and pass for another id.
  if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

MallCellView::MallCellView(Rect frame) : View(frame) {}

MallCellView::~MallCellView() {
  // Only the product form has an image view, hence the test for null.
  if (imageView_) imageView_->cancel();
}

std::vector<MallCellView::Attribute> MallCellView::readAttributes(const Json& skuAttrs) {
  std::vector<Attribute> out;
  if (!skuAttrs.is_array()) return out;
  for (const auto& a : skuAttrs) {
    auto id = idOf(a);
    // An attribute without a usable id is dropped together with its values, because choices are
    // recorded under that id.
    if (!a.is_object() || !id) continue;
    Attribute attribute{*id, mall::textOf(a, "name"), {}};
    // Without a list of values the attribute is still kept and shows as a caption with no buttons.
    const Json* values = platform::json::member(a, "values");
    if (values && values->is_array()) {
      for (const auto& v : *values) {
        auto valueId = idOf(v);
        if (v.is_object() && valueId) attribute.values.push_back(Value{*valueId, mall::textOf(v, "name"), nullptr});
      }
    }
    out.push_back(std::move(attribute));
  }
  return out;
}

// --- the product form ---

double MallCellView::titleHeightOf(const std::string& title) {
  const std::string measured = platform::u16substr(title, 0, kMeasuredTitleLength);
  // 220 is the width of the title label, so the text wraps here as it does there.
  return platform::ui::TextMetrics::measure(measured, kFont14, {220, 400}).height;
}

std::string MallCellView::shownTitle(const std::string& title) {
  if (!title.starts_with(kPromotion)) return title;
  // Only the leading tag is replaced, by its length in bytes: "[促销]T恤" becomes the twelve blanks
  // followed by "T恤".
  return kTagBlanks + title.substr(std::string_view(kPromotion).size());
}

double MallCellView::heightForCellDic(const Json& product) {
  const double title = titleHeightOf(mall::textOf(product, "title"));
  // Must equal the cellHeight_ that buildProductForm arrives at. A title 17 high gives 17 + 25 +
  // 30 + 30 + 3 = 105, one 34 high gives 34 + 5 + 63 = 102.
  return title + (title <= 20 ? 25 : 5) + 30 + 30 + 3;
}

std::shared_ptr<MallCellView> MallCellView::initWithFrameAndCellDic(Rect frame, const Json& product) {
  auto cell = std::make_shared<MallCellView>(Rect{frame.x, frame.y, kWidth, 0});
  // Anything but an object is replaced by an empty one, so the row is still built, with empty
  // texts.
  cell->productDic_ = product.is_object() ? product : Json::object();
  cell->buildProductForm();
  cell->setFrame({frame.x, frame.y, kWidth, cell->cellHeight_});
  return cell;
}

void MallCellView::buildProductForm() {
  double h = 0;
  auto box = View::create({10, 10, 74, 74});
  box->setBackgroundColor(Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = Color{0.392, 0.392, 0.392, 0.3};
  addSubview(box);
  // The default picture has the same frame as the loaded one and is added first, so the loaded
  // picture covers it.
  bgImage_ = platform::ui::ImageView::create(platform::ui::Image::named("mall_bk_default.png"));
  bgImage_->setFrame({7, 1, 60, 72});
  box->addSubview(bgImage_);
  imageView_ = AsynImageView::create({7, 1, 60, 72});
  box->addSubview(imageView_);
  imageView_->setImageUrl(StringsTool::getImageUrl(mall::textOf(productDic_, "thumbnail")));

  const std::string title = mall::textOf(productDic_, "title");
  const double titleHeight = titleHeightOf(title);
  titleLabel_ = mall::label({90, 8, 220, titleHeight}, "", 14, Color::black());
  titleLabel_->setNumberOfLines(0);
  addSubview(titleLabel_);
  // Needs titleLabel_ in place with its frame: the tag copies that frame and is added afterwards,
  // so that it lies over the blanks.
  applyTitle(title);
  h += titleHeight + (titleHeight <= 20 ? 25 : 5);

  const auto sale = mall::shownFenOf(productDic_, "salePrice");
  const auto cost = mall::shownFenOf(productDic_, "costPrice");
  priceLabel_ = mall::label({84, h + 5, 110, 20}, mall::shownPriceText(sale), 14, mall::kRed);
  addSubview(priceLabel_);
  // Shown only if both prices can be read and the sale price is really lower: 990 against 1200
  // shows it, 1200 against 1200 does not.
  if (sale && cost && *sale < *cost) {
    costPriceLabel_ = mall::label({202, h + 5, 100, 20}, mall::shownPriceText(cost), 14, mall::kGrey);
    const double width = std::ceil(platform::ui::TextMetrics::width(costPriceLabel_->text(), kFont14));
    // The line runs as long as the price text, past the label's edge when the text is wider.
    auto strike = View::create({0, 10, width, 1});
    strike->setBackgroundColor(mall::kGrey);
    costPriceLabel_->addSubview(strike);
    addSubview(costPriceLabel_);
  }
  h += 20 + 10;

  // Moved up by 4 towards the price: with a title 17 high the price runs from 47 to 67 and this
  // line starts at 68.
  unKnowLabel_ = mall::label({90, h - 4, 220, 20}, "最近售出：" + mall::textOf(productDic_, "saleCount") + "件",
                           13, mall::kGrey);
  addSubview(unKnowLabel_);
  h += 20 + 10;

  auto line = platform::ui::ImageView::create(platform::ui::Image::named("line.png"));
  line->setFrame({0, h, kWidth, 1});
  addSubview(line);
  h += 3;
  cellHeight_ = h;
}

void MallCellView::applyTitle(const std::string& title) {
  titleLabel_->setText(shownTitle(title));
  if (title.starts_with(kPromotion)) {
    // Made once and then reused, so repeated updates of a promoted product do not stack several
    // tags.
    if (!promotionLabel_) {
      promotionLabel_ = mall::label(titleLabel_->frame(), kPromotion, 14, mall::kRed);
      promotionLabel_->setNumberOfLines(0);
      addSubview(promotionLabel_);
    }
    promotionLabel_->setFrame(titleLabel_->frame());
  } else if (promotionLabel_) {
    // The superview holds the label too; dropping only the member would leave the tag on screen.
    promotionLabel_->removeFromSuperview();
    promotionLabel_.reset();
  }
}

void MallCellView::update(const Json& product) {
  // In the button form there is no title label and the call does nothing. In the product form only
  // contents change: frames and cellHeight_ stay as first built.
  if (!titleLabel_) return;
  productDic_ = product.is_object() ? product : Json::object();
  applyTitle(mall::textOf(productDic_, "title"));
  unKnowLabel_->setText("最近售出：" + mall::textOf(productDic_, "saleCount") + "件");
  priceLabel_->setText(mall::shownPriceText(mall::shownFenOf(productDic_, "salePrice")));
  imageView_->setImageUrl(StringsTool::getImageUrl(mall::textOf(productDic_, "thumbnail")));
}

// --- the SKU form ---

double MallCellView::heightForTypeCell(const Json& skuAttrs) {
  double height = 0;
  for (const auto& attribute : readAttributes(skuAttrs)) {
    height += 22;
    double lastWidth = 10;
    for (const auto& value : attribute.values) {
      const double w = std::ceil(platform::ui::TextMetrics::width(value.name, kFont14));
      // Mirrors the wrapping in buildTypeForm. With texts 60 wide the starts are 10, 102 and 194;
      // a fourth at 286 would reach 346, past 320, and opens a new row.
      if (lastWidth + w > kWidth) {
        lastWidth = 10;
        height += kRowStep;
      }
      lastWidth += w + 32;
    }
    // Counts the last row, or the only one: four values 60 wide take 22 + 32 + 32 = 86, and an
    // attribute without values still takes 54.
    height += kRowStep;
  }
  return height;
}

std::shared_ptr<MallCellView> MallCellView::initWithFrameAndTypeCell(Rect frame, const Json& skuAttrs) {
  auto cell = std::make_shared<MallCellView>(Rect{frame.x, frame.y, kWidth, 0});
  cell->skuAttrs_ = skuAttrs;
  cell->buildTypeForm();
  cell->setFrame({frame.x, frame.y, kWidth, cell->typeCellHeight_});
  return cell;
}

void MallCellView::buildTypeForm() {
  attributes_ = readAttributes(skuAttrs_);
  double height = 0;
  // The view holds its buttons, so a strong pointer in their actions would be a cycle that never
  // frees it. weak_from_this() works only once a shared_ptr owns the view, which is why the
  // factory builds after make_shared and not in the constructor.
  std::weak_ptr<View> weak = weak_from_this();
  for (auto& attribute : attributes_) {
    bigLabel_ = mall::label({10, height, 300, 30}, "选择" + attribute.name, 14, Color::black());
    addSubview(bigLabel_);
    height += 22;
    lastWidth_ = 10;
    for (auto& value : attribute.values) {
      const double w = std::ceil(platform::ui::TextMetrics::width(value.name, kFont14));
      if (lastWidth_ + w > kWidth) {
        lastWidth_ = 10;
        height += kRowStep;
      }
      auto button = Button::create({lastWidth_, height + 5, w + 18, 30});
      button->setTitle(value.name);
      button->setTitleFont(kFont14);
      // The tag is all that click() gets to know about the tapped value.
      button->setTag(value.id);
      setChosen(*button, false);
      button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control& control) {
        // The locked pointer also keeps the view alive during click(), in case the delegate drops
        // the row.
        auto self = std::static_pointer_cast<MallCellView>(weak.lock());
        if (self) self->click(static_cast<Button&>(control));
      });
      addSubview(button);
      value.button = button;
      smallBtn_ = button;
      // The button takes w + 18, which leaves a gap of 14 before the next.
      lastWidth_ += w + 32;
    }
    height += kRowStep;
  }
  typeCellHeight_ = height;
}

// Changes the look only; callers have to keep clickedDic_ in step.
void MallCellView::setChosen(Button& button, bool chosen) {
  button.setBackgroundImage(platform::ui::Image::named(chosen ? kSelectedPicture : kUnselectedPicture));
  button.setTitleColor(chosen ? Color::white() : Color::black());
  button.setSelected(chosen);
}

std::shared_ptr<Button> MallCellView::buttonOf(const Attribute& attribute, int valueId) const {
  for (const auto& value : attribute.values)
    if (value.id == valueId) return value.button;
  // Null means the attribute has no such value, so callers can try an id on any attribute and test
  // the result.
  return nullptr;
}

std::vector<std::shared_ptr<Button>> MallCellView::valueButtons(size_t attribute) const {
  std::vector<std::shared_ptr<Button>> out;
  if (attribute >= attributes_.size()) return out;
  for (const auto& value : attributes_[attribute].values) out.push_back(value.button);
  return out;
}

void MallCellView::click(Button& button) {
  const int v = button.tag();
  const Attribute* last = nullptr;
  const Value* lastValue = nullptr;
  // The choice starts as null and can be replaced from outside with any Json, but a key can only
  // be written into an object.
  if (!clickedDic_.is_object()) clickedDic_ = Json::object();
  // The tag names no attribute, so all are searched. A value id present in several attributes is
  // chosen in each, and the delegate hears of the last one.
  for (const auto& attribute : attributes_) {
    const Value* found = nullptr;
    for (const auto& value : attribute.values)
      if (value.id == v) found = &value;
    if (!found) continue;
    const std::string key = std::to_string(attribute.id);
    // The earlier choice is cleared before the tapped button is marked, so tapping the chosen
    // value again leaves it chosen. Going from 31 to 32 under attribute 5 clears 31, marks 32 and
    // turns {"5": "31"} into {"5": "32"}.
    if (auto chosen = platform::json::text(clickedDic_, key)) {
      if (auto id = platform::json::asInt(Json(*chosen)))
        if (auto previous = buttonOf(attribute, static_cast<int>(*id))) setChosen(*previous, false);
    }
    if (auto own = buttonOf(attribute, v)) setChosen(*own, true);
    // Also clears the button of the last tap, which clickedDic_ no longer names if it was replaced
    // since. The own value is excluded because it has just been marked.
    if (lastBigId_ == attribute.id && lastSmallId_ != v)
      if (auto previous = buttonOf(attribute, lastSmallId_)) setChosen(*previous, false);
    lastBigId_ = attribute.id;
    lastSmallId_ = v;
    clickedDic_[key] = std::to_string(v);
    last = &attribute;
    lastValue = found;
  }
  // A tag that matches no value changes nothing and is not reported.
  if (!last) return;
  if (auto delegate = mallCellViewDelegate()) {
    // The delegate may rebuild the screen's rows: what it is told is copied first.
    const int attributeId = last->id;
    const std::string valueName = lastValue->name;
    const std::string attributeName = last->name;
    delegate->clicksmallTypeId(*this, v, attributeId);
    delegate->clicksmallTypeName(*this, valueName, attributeName);
  }
}

void MallCellView::updateSelect(const Json& clicked, const std::vector<std::string>& smallTypeArray) {
  for (const auto& text : smallTypeArray) {
    auto id = platform::json::asInt(Json(text));
    if (!id) continue;
    // The texts carry no attribute, so each id is tried on all of them. Buttons already marked are
    // not cleared here.
    for (const auto& attribute : attributes_)
      if (auto button = buttonOf(attribute, static_cast<int>(*id))) setChosen(*button, true);
  }
  // Taken over unchecked; the next click() looks up here which button to clear, so it should name
  // the same values as the list.
  clickedDic_ = clicked;
}

}  // namespace nvx
