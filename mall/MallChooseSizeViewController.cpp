/*
 * Runs a five-row table in which the user picks attribute values and a quantity, then fills the
 * cart or starts an order. detailDic_ and isFromCart_ must be set before the view loads. Taps fill
 * clickedDictionary_ and clickedNames_; once each attribute has a value, the value ids form skuId_
 * and a look-up fills skuDic_, from which stock() reads. The end of field editing writes the
 * quantity into finalDic_ and recomputes total_. Look-up replies and finished edits reload the
 * table, which rebuilds its rows from this state, and the two actions check it before they go on.
 */
#include "mall/MallChooseSizeViewController.h"

#include <cstdio>

#include "app/ui/AsynImageView.h"
#include "app/ui/ButtonCreater.h"
#include "core/session/User.h"
#include "core/text/StringsTool.h"
#include "mall/MallCartInfoViewController.h"
#include "mall/MallCartManagement.h"
#include "mall/MallCreatBillScreen.h"
#include "mall/MallLabels.h"
#include "mall/MallBackground.h"
#include "mall/MallLook.h"
#include "mall/MallOperations.h"
#include "net/DataStatistics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PatternColorView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TableViewCell;

// Rows in order: product, attributes, quantity, total, button. The switches in heightForRow and
// cellForRow and the fixed row 2 in didBeginEditing rely on this order, so a new row must be
// entered in all of them.
constexpr int kRowCount = 5;

std::shared_ptr<TableViewCell> plainCell() {
  auto cell = TableViewCell::create();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(Color::clear());
  return cell;
}

// "%f" of whole fen: the fen and six zeros.
std::string sixDecimals(int64_t fen) { return std::to_string(fen) + ".000000"; }

}  // namespace

std::shared_ptr<MallChooseSizeViewController> MallChooseSizeViewController::create() {
  return std::make_shared<MallChooseSizeViewController>();
}

std::shared_ptr<MallChooseSizeViewController> MallChooseSizeViewController::shared() {
  return platform::sharedSelf(this);
}

// Anything but an object becomes an empty one, so later look-ups work on an object. The total
// starts as the price of one unit, which matches the field's first text.
void MallChooseSizeViewController::setDetailDic(Json detail) {
  detailDic_ = detail.is_object() ? std::move(detail) : Json::object();
  total_ = mall::shownFenOf(detailDic_, "salePrice");
}

int MallChooseSizeViewController::quantity() const { return countField_ ? mall::quantityOf(countField_->text()) : 1; }

// Zero stands for no limit, as the callers test for more than 0. A limit of -3 becomes 0, and
// 5000000000 becomes INT_MAX instead of being cut short by the cast to int.
int MallChooseSizeViewController::limitNumber() const {
  const int64_t limit = mall::intOf(detailDic_, "limitNumber");
  return static_cast<int>(std::clamp<int64_t>(limit, 0, INT_MAX));
}

int64_t MallChooseSizeViewController::stock() const { return mall::intOf(skuDic_, "vStore"); }

std::string MallChooseSizeViewController::productId() const { return mall::textOf(detailDic_, "id"); }

void MallChooseSizeViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(isFromCart_ ? kAddTitle : kBuyTitle);
  mall::addMallBackground(*view());

  // The default picture's thumbnail goes with the product into the cart.
  if (const Json* images = platform::json::member(detailDic_, "images"); images && images->is_array()) {
    for (const auto& image : *images) {
      if (image.is_object() && mall::intOf(image, "ifDefault") == 1) {
        thumbnailUrl_ = mall::textOf(image, "thumbnail");
        break;
      }
    }
  }
  // buyNow reads the quantity from here, and apart from this line it is didEndEditing that writes
  // it. A user who leaves the field alone orders one.
  if (!finalDic_.contains("number")) finalDic_["number"] = "1";

  // Made before the table, since quantityRow puts this field into its row without a null check.
  countField_ = platform::ui::TextField::create({150, 40, 80, 30});
  countField_->setText("1");
  countField_->setTag(kCountFieldTag);
  countField_->setTextAlignment(platform::ui::TextAlignment::Center);
  countField_->setBorderStyle(platform::ui::TextBorderStyle::Line);
  addDoneButtonForNumberPad(*countField_);
  countField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(shared()));

  const Rect bounds = view()->bounds();
  tableView_ = platform::ui::TableView::create({0, 0, bounds.width, bounds.height});
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setAllowsSelection(false);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(shared()));
  tableView_->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(shared()));
  view()->addSubview(tableView_);
}

void MallChooseSizeViewController::backButtonPressed() {
  // With the delegate detached, an end of editing caused by leaving no longer runs didEndEditing,
  // which would scroll and reload the table.
  if (countField_) countField_->setDelegate({});
  NVXViewController::backButtonPressed();
}

// --- table ---

int MallChooseSizeViewController::numberOfRows(platform::ui::TableView&, int) { return kRowCount; }

std::optional<double> MallChooseSizeViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath path) {
  switch (path.row) {
    case 0: return 120;
    // The same attributes must go to this function and to the block built in cellForRow, or the
    // row and its content differ in height. Two attributes of one button line each give 2 * (22 +
    // 32) = 108.
    case 1: return MallCellView::heightForTypeCell(platform::json::valueOrNull(detailDic_, "skuAttrs"));
    case 2: return 100;
    default: return 60;
  }
}

std::shared_ptr<TableViewCell> MallChooseSizeViewController::cellForRow(platform::ui::TableView&,
                                                                        platform::ui::IndexPath path) {
  switch (path.row) {
    case 0: return productRow();
    case 1: {
      auto cell = plainCell();
      const Json attrs = platform::json::valueOrNull(detailDic_, "skuAttrs");
      // While nothing is chosen the block is built anew. Once there is a choice the block is kept
      // and told the choice again: {"1": "12", "2": "21"} is passed together with the list 12, 21.
      if (!typeCell_ || clickedDictionary_.empty()) {
        typeCell_ = MallCellView::initWithFrameAndTypeCell({0, 0, 0, 0}, attrs);
        typeCell_->setMallCellViewDelegate(std::static_pointer_cast<MallCellViewDelegate>(shared()));
      } else {
        std::vector<std::string> chosen;
        for (const auto& value : clickedDictionary_) chosen.push_back(platform::json::asText(value).value_or(""));
        typeCell_->updateSelect(clickedDictionary_, chosen);
      }
      cell->contentView()->addSubview(typeCell_);
      return cell;
    }
    case 2: return quantityRow();
    case 3: return totalRow();
    default: return actionRow();
  }
}

std::shared_ptr<TableViewCell> MallChooseSizeViewController::productRow() {
  auto cell = plainCell();
  auto content = cell->contentView();
  auto box = platform::ui::View::create({10, 10, 96, 96});
  box->setBackgroundColor(Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = mall::kGrey;
  content->addSubview(box);
  auto picture = AsynImageView::create({2, 2, 92, 92});
  picture->setDefaultImageName("mall_bk_default.png");
  picture->setImage(platform::ui::Image::named("mall_bk_default.png"));
  box->addSubview(picture);
  if (const Json* images = platform::json::member(detailDic_, "images"); images && images->is_array()) {
    for (const auto& image : *images) {
      if (image.is_object() && mall::intOf(image, "ifDefault") == 1) {
        picture->setImageUrl(StringsTool::getImageUrl(mall::textOf(image, "detail")));
        break;
      }
    }
  }

  // Promotion words and the subtitle in red around the title.
  const std::string promotion = mall::textOf(detailDic_, "cuXiaoYu");
  const std::string title = mall::textOf(detailDic_, "title");
  const std::string subtitle = mall::textOf(detailDic_, "subtitle");
  auto text = platform::ui::AttributedLabel::create({116, 8, 194, 44});
  text->setFont(Font::system(16));
  text->setNumberOfLines(2);
  text->setParagraphSpacing(8);
  text->setLineSpacing(3);
  text->setText(promotion + title + subtitle);
  // The colour ranges count UTF-16 units, not bytes. With 2 units of promotion, 3 of title and 4
  // of subtitle the red ranges are {0, 2} and {5, 4}, which leaves the title uncoloured.
  const size_t promotionLength = platform::u16len(promotion);
  text->addColor(mall::kRed, {0, promotionLength});
  text->addColor(mall::kRed, {promotionLength + platform::u16len(title), platform::u16len(subtitle)});
  content->addSubview(text);

  const auto sale = mall::shownFenOf(detailDic_, "salePrice");
  const auto cost = mall::shownFenOf(detailDic_, "costPrice");
  content->addSubview(mall::label({116, 56, 90, 20}, mall::shownPriceText(sale), 14, mall::kRed));
  if (sale && cost && *sale < *cost) {
    auto list = mall::label({210, 56, 100, 20}, mall::shownPriceText(cost), 14, mall::kGrey);
    // The line is as wide as the text, rounded up, but stops at the label's 100 points: 62.4 gives
    // 63, and 130 gives 100. At y = 10 it crosses the middle of the 20-point label.
    auto strike = platform::ui::View::create(
        {0, 10, std::min(100.0, std::ceil(platform::ui::TextMetrics::width(list->text(), Font::system(14)))), 1});
    strike->setBackgroundColor(mall::kGrey);
    list->addSubview(strike);
    content->addSubview(list);
  }
  content->addSubview(
      mall::label({116, 80, 194, 20}, "最近售出：  " + mall::textOf(detailDic_, "saleCount") + "件", 13, mall::kGrey));
  auto line = platform::ui::ImageView::create(platform::ui::Image::named("line.png"));
  line->setFrame({0, 119, 320, 1});
  content->addSubview(line);
  return cell;
}

std::shared_ptr<TableViewCell> MallChooseSizeViewController::quantityRow() {
  auto cell = plainCell();
  auto content = cell->contentView();
  content->addSubview(mall::label({10, 10, 80, 20}, "数   量", 14, Color::black()));
  if (limitNumber() > 0) content->addSubview(mall::label({90, 10, 100, 20}, mall::limitTag(limitNumber()), 14, mall::kRed));
  auto stockLabel = mall::label({200, 10, 110, 20}, "库存：" + mall::textOf(skuDic_, "vStore") + "件", 14, mall::kGrey);
  stockLabel->setTag(kStockLabelTag);
  stockLabel->setHidden(stock() < 1);
  content->addSubview(stockLabel);
  // The same field goes into each newly built row, so its text survives a reload; the frame given
  // at creation is replaced here.
  countField_->setFrame({10, 40, 100, 30});
  content->addSubview(countField_);
  return cell;
}

std::shared_ptr<TableViewCell> MallChooseSizeViewController::totalRow() {
  auto cell = plainCell();
  cell->contentView()->addSubview(mall::label({10, 20, 60, 20}, "总价：", 14, Color::black()));
  auto total = mall::label({70, 20, 200, 20}, mall::shownPriceText(total_), 14, mall::kRed);
  total->setTag(kTotalLabelTag);
  cell->contentView()->addSubview(total);
  return cell;
}

std::shared_ptr<TableViewCell> MallChooseSizeViewController::actionRow() {
  auto cell = plainCell();
  auto button = ButtonCreater::bigButtonWithText(isFromCart_ ? kAddButton : kBuyButton);
  button->setFrame({9, 8, 302, 44});
  // A strong pointer in the handler would close a circle and keep the screen alive, as the screen
  // holds the table and, through it, the row, the button and the handler.
  std::weak_ptr<MallChooseSizeViewController> weak = shared();
  button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->isFromCart() ? self->addToCart() : self->theNextStep();
  });
  cell->contentView()->addSubview(button);
  return cell;
}

// --- the quantity field ---

void MallChooseSizeViewController::didBeginEditing(platform::ui::TextField&) {
  if (!tableView_) return;
  // Section 0, row 2 is the quantity row. With 108 points of attributes it starts at 120 + 108 =
  // 228, so the table scrolls to 178 and 50 points remain above the row.
  const Rect row = tableView_->rectForRow({0, 2});
  tableView_->setContentOffset({0, std::max(0.0, row.y - 50)}, true);
}

std::optional<bool> MallChooseSizeViewController::shouldChangeCharacters(platform::ui::TextField& field,
                                                                         platform::Range16 range,
                                                                         const std::string& replacement) {
  // A deletion arrives as an empty replacement and is let through first; in a full field the
  // length test below would refuse it.
  if (replacement.empty()) return true;
  if (!StringsTool::isNumber(replacement)) return false;
  if (field.text().empty() && replacement.starts_with("0")) return false;
  auto changed = platform::u16replace(field.text(), range, replacement);
  // A full field refuses more digits, and so does a paste that would overfill it: 12 with 34 added
  // makes four characters where three fit. Refusing also ends the editing, so didEndEditing then
  // runs with the old text.
  if (platform::u16len(field.text()) >= mall::kMaxQuantityLength || !changed || platform::u16len(*changed) > mall::kMaxQuantityLength) {
    field.resignFirstResponder();
    return false;
  }
  return true;
}

void MallChooseSizeViewController::didEndEditing(platform::ui::TextField& field) {
  // Corrected before the uses below, so the record and the total get the 1 as well. A price of 990
  // with a field of 3 gives 2970; an unreadable price leaves no total rather than 0.
  if (mall::quantityOf(field.text()) == 0) field.setText("1");
  finalDic_["number"] = field.text();
  const auto sale = mall::shownFenOf(detailDic_, "salePrice");
  total_ = sale ? std::optional<int64_t>(*sale * mall::quantityOf(field.text())) : std::nullopt;
  if (tableView_) {
    tableView_->setContentOffset({0, 0}, true);
    tableView_->reloadData();
  }
}

// Giving up the focus runs didEndEditing, so the field and finalDic_ hold a corrected quantity
// before the action goes on.
void MallChooseSizeViewController::endQuantityEditing() {
  if (countField_ && countField_->isFirstResponder()) countField_->resignFirstResponder();
}

// --- the choice ---

void MallChooseSizeViewController::clicksmallTypeId(MallCellView&, int smallTypeId, int bigTypeId) {
  // Keyed by attribute, so another value of the same attribute replaces the earlier one and the
  // size counts attributes, not taps.
  clickedDictionary_[std::to_string(bigTypeId)] = std::to_string(smallTypeId);
  const Json* attrs = platform::json::member(detailDic_, "skuAttrs");
  const size_t wanted = attrs && attrs->is_array() ? attrs->size() : 0;
  // The entry just written makes the size at least 1, so a product without an attribute list, with
  // wanted 0, returns here and attrs is not null below.
  if (clickedDictionary_.size() != wanted) return;
  // The value ids in the order of the product's attributes.
  std::string key;
  for (const auto& attribute : *attrs) {
    const std::string id = mall::textOf(attribute, "id");
    if (auto value = platform::json::text(clickedDictionary_, id)) key += *value + ",";
  }
  if (key.empty()) return;
  // Choices 12 and 21 have made "12,21," by now; dropping the last comma leaves the key "12,21".
  key.pop_back();
  skuId_ = key;
  sendSkuLookUp();
}

void MallChooseSizeViewController::clicksmallTypeName(MallCellView&, const std::string& smallTypeName,
                                                      const std::string& bigTypeName) {
  clickedNames_[bigTypeName] = bigTypeName + "：" + smallTypeName;
  const Json* attrs = platform::json::member(detailDic_, "skuAttrs");
  if (!attrs || !attrs->is_array() || clickedNames_.size() != attrs->size()) return;
  std::string names;
  for (const auto& attribute : *attrs) {
    if (auto entry = platform::json::text(clickedNames_, mall::textOf(attribute, "name"))) names += *entry + "  ";
  }
  skuNames_ = names;
}

void MallChooseSizeViewController::sendSkuLookUp() {
  if (!skuId_) return;
  std::weak_ptr<MallChooseSizeViewController> weak = shared();
  // The look-up covers the navigation view, not the window: it goes with the reply, or with this
  // screen when the screen is released first.
  std::weak_ptr<platform::ui::Hud> spinner;
  if (auto navigation = navigationController()) spinner = platform::ui::Hud::showOn(*navigation->view(), true, *this);
  MallOperations::productSku(productId(), *skuId_, [weak, spinner](Reply<Json> reply) {
    // Hidden before the screen is checked, and for failed replies too, so no early return leaves
    // it up.
    if (auto shown = spinner.lock()) shown->hide(true);
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      self->skuDic_ = reply.data();
      // Copied because the cart and the order take the id from itemDic_. A SKU without stock is
      // kept as well; the actions then refuse it by its stock.
      self->itemDic_["skuId"] = self->skuDic_["skuId"];
      if (self->stock() <= 0) self->showPrompt(kNoStock);
    } else {
      // A look-up that did not answer with a SKU: both actions refuse until a new choice is answered.
      self->skuId_.reset();
      self->skuDic_ = Json::object();
      self->itemDic_.erase("skuId");
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
    }
    if (self->tableView_) self->tableView_->reloadData();
  });
}

// --- add to cart ---

void MallChooseSizeViewController::refuseOverLimit() {
  showPrompt(mall::limitPrompt(limitNumber()));
  countField_->becomeFirstResponder();
}

void MallChooseSizeViewController::addToCart() {
  // Editing ends first, because the checks below read the field. With a limit of 2, a quantity of
  // 2 passes and 3 is refused.
  endQuantityEditing();
  if (!skuId_) return showPrompt(kIncomplete);
  if (stock() <= 0) return showPrompt(kNoStock);
  if (limitNumber() > 0 && quantity() > limitNumber()) return refuseOverLimit();
  addChoiceToCart();
}

Json MallChooseSizeViewController::cartEntry() const {
  // A non-empty record set from outside is taken whole; without one, the listed fields that
  // detailDic_ has are copied. Either way the thumbnail, and limitNumber when detailDic_ has it,
  // are then set from this screen's data.
  Json entry = fromIndexSingleProductDic_.is_object() ? fromIndexSingleProductDic_ : Json::object();
  if (entry.empty()) {
    for (const char* key : {"id", "title", "subtitle", "cuXiaoYu", "salePrice", "costPrice", "saleCount"})
      if (const Json* value = platform::json::member(detailDic_, key)) entry[key] = *value;
  }
  if (const Json* limit = platform::json::member(detailDic_, "limitNumber")) entry["limitNumber"] = *limit;
  entry.erase("images");
  entry["thumbnail"] = thumbnailUrl_;
  return entry;
}

void MallChooseSizeViewController::addChoiceToCart() {
  // The cart takes the item before the user is told it did: a refusal is shown, never a success.
  const Json payModes = platform::json::valueOrNull(detailDic_, "payModes");
  auto added = MallCartManagement::shareCart().addMallCart(cartEntry(), platform::json::valueOrNull(itemDic_, "skuId"),
                                                           quantity(), skuNames_, payModes);
  if (!added) {
    platform::log::warning(kClassName, "the cart refused the item: " + added.message());
    return showPrompt(kIncomplete);
  }
  auto alert = platform::ui::AlertView::create("", kAdded, kGoPay, {kGoOn});
  std::weak_ptr<MallChooseSizeViewController> weak = shared();
  alert->setOnClicked([weak](platform::ui::AlertView&, int index) {
    auto self = weak.lock();
    if (!self) return;
    auto navigation = self->navigationController();
    if (!navigation) return;
    // Index 0 is the kGoPay button and leads to the cart; the other button goes back to the screen
    // before this one.
    if (index == 0) {
      navigation->push(MallCartInfoViewController::create(), true);
    } else {
      navigation->pop(true);
    }
  });
  alert->show();
}

// --- buy now ---

void MallChooseSizeViewController::theNextStep() {
  endQuantityEditing();
  const Json* attrs = platform::json::member(detailDic_, "skuAttrs");
  const size_t wanted = attrs && attrs->is_array() ? attrs->size() : 0;
  // Tested before skuId_, which is also unset while a choice is incomplete, so that a half-made
  // choice is not told as a missing SKU.
  if (clickedDictionary_.size() < wanted) return showPrompt(kIncomplete);
  if (!skuId_) return showPrompt(kNoSuchSku);
  if (stock() <= 0) return showPrompt(kNoStock);
  if (stock() < quantity()) return showPrompt(kAboveStock);
  if (limitNumber() > 0 && quantity() > limitNumber()) return refuseOverLimit();
  if (!User::currentUser().isLogined()) {
    auto login = LoginScreen::create();
    if (!login) return;
    if (auto configurable = std::dynamic_pointer_cast<LoginScreen>(login)) {
      // This title brings the purchase back after the login: gotoViewOfBoxTitle goes on to buyNow
      // if the title it gets is this same localized text, so both places must use one key.
      configurable->setBoxTitle(platform::Strings::localized("Mall_CreatBill"));
      configurable->setDelegate(std::static_pointer_cast<LoginViewControllerDelegate>(shared()));
    }
    if (auto navigation = navigationController()) navigation->push(login, true);
    return;
  }
  buyNow(false);
}

void MallChooseSizeViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == platform::Strings::localized("Mall_CreatBill")) buyNow(true);
}

void MallChooseSizeViewController::buyNow(bool afterLogin) {
  const std::string number = platform::json::text(finalDic_, "number").value_or("1");
  itemDic_["number"] = number;
  itemDic_["factPrice"] = platform::json::valueOrNull(detailDic_, "salePrice");
  if (afterLogin) {
    // itemDic_ lasts as long as the screen, so a limit written by an earlier call is taken out
    // here.
    itemDic_.erase("limitNumber");
    itemDic_["costPrice"] = platform::json::valueOrNull(detailDic_, "costPrice");
  } else {
    itemDic_["limitNumber"] = mall::textOf(detailDic_, "limitNumber");
  }
  itemDic_["id"] = productId();
  // The item is copied into the order here, so its fields must be written above this line.
  cartArray_ = Json::array({itemDic_});
  finalDic_["items"] = cartArray_;
  finalDic_["supportPay"] = platform::json::valueOrNull(detailDic_, "payModes");

  DataStatistics::sharedDataStatistics().mallOpenRecord(productId(), MallCartManagement::shareCart().mallSourceId(),
                                                        std::string(kBuyNowStep), number);
  std::weak_ptr<MallChooseSizeViewController> weak = shared();
  MallOperations::paymodesWithProductid({productId()}, [weak, number](Reply<PayModesEntity> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text(), NVXViewController::kFollowSeconds);
      return;
    }
    // "%f" of the fen; none when the sale price cannot be read, never a figure the order would
    // carry as its amount (the order screen tells it as unreadable and sends nothing).
    if (const auto price = mall::orderFenOf(self->detailDic_, "salePrice")) {
      // A price of 990 and a number of 2 give 1980, written as "1980.000000". number was captured
      // by value, so the amount uses the quantity written into the item even if the field has
      // changed since.
      self->finalDic_["amount"] = sixDecimals(*price * mall::quantityOf(number));
    } else {
      self->finalDic_.erase("amount");
    }
    if (auto navigation = self->navigationController())
      MallCreatBillScreen::open(*navigation, std::move(reply).data(), self->finalDic_, false);
  });
}

}  // namespace nvx
