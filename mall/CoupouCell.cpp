/*
 * Builds one fixed-layout offer row from a HomeListEntity. The factory stores the entry and then
 * calls build(), which reads it once to fill the date labels, picture and mark. Whether the offer
 * is under way decides the end text, the grey cover and the mark with its tag.
 */
#include "mall/CoupouCell.h"

#include "platform/foundation/Strings.h"
#include <algorithm>

#include "app/ui/CachedDownload.h"
#include "core/text/TextNumber.h"
#include "mall/MallLabels.h"
#include "mall/MallListViewController.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/ImageView.h"

namespace nvx {

namespace ui = platform::ui;

namespace {

std::string slashed(std::string text) {
  std::replace(text.begin(), text.end(), '-', '/');
  return text;
}

std::shared_ptr<ui::View> plainView(ui::Rect frame, ui::Color colour) {
  auto view = ui::View::create(frame);
  view->setBackgroundColor(colour);
  return view;
}

}  // namespace

std::shared_ptr<CoupouCell> CoupouCell::initWithFrameAndCellList(ui::Rect frame, const HomeListEntity& entry) {
  auto cell = std::make_shared<CoupouCell>();
  cell->setFrame(frame);
  // The entry must be stored before build(), which takes the dates, status and picture address
  // from it. A second build() would add a second set of subviews.
  cell->coupouDic_ = entry;
  cell->build();
  return cell;
}

bool CoupouCell::isUnderWay(const HomeListEntity& entry) {
  return text::intValue(platform::json::asText(entry.status).value_or("")) == 0;
}

std::string CoupouCell::monthAndDay(const platform::Json& time) {
  const std::string text = platform::json::asText(time).value_or("");
  // The length test keeps the cut inside the text: "2014-05-12 10:00" skips five UTF-16 units and
  // gives "05-12", which slashed() turns into "05/12".
  if (platform::u16len(text) < 10) return {};
  return platform::u16substr(text, 5, 5);
}

void CoupouCell::build() {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(kBackground);
  auto content = contentView();
  content->addSubview(plainView({0, 0, 320, kHeight}, kBackground));
  content->addSubview(plainView({15, 8, 305, 20}, ui::Color::rgb255(0x2f, 0x2f, 0x2f)));
  auto line = ui::ImageView::create(ui::Image::named("blth_time_line.png"));
  line->setFrame({0, 0, 15, kHeight});
  content->addSubview(line);

  const bool underWay = isUnderWay(coupouDic_);
  beginTimeLabel_ = mall::label({20, 14, 40, 12}, slashed(monthAndDay(coupouDic_.beginTime)), 12, ui::Color::white());
  content->addSubview(beginTimeLabel_);
  // A running offer shows its end date after a dash, as in "-  05/20"; otherwise the coming text
  // takes that place.
  const std::string end = underWay ? "-  " + slashed(monthAndDay(coupouDic_.endTime)) : platform::Strings::localized(kComingText);
  endTimeLabel_ = mall::label({60, 14, 100, 12}, end, 12, ui::Color::white());
  content->addSubview(endTimeLabel_);

  auto frame = ui::ImageView::create(ui::Image::named("blth_week_default.png"));
  frame->setFrame({15, 30, 288, 115});
  auto picture = ui::ImageView::create();
  picture->setFrame({10, 7, 270, 95});
  frame->addSubview(picture);
  content->addSubview(frame);
  const std::string address = platform::json::asText(coupouDic_.imgUrl).value_or("");
  // Without an address no download starts, and the frame stays with an empty picture view.
  if (!address.empty()) {
    CachedDownload::loadImageWithDownloadUrl(picture, address, MallListViewController::kPictureDir, false);
  }
  if (!underWay) {
    // Subviews added later lie on top, so this half-transparent cover must follow the picture
    // frame, which it dims, and precede the mark, which stays bright. Both end at x 303 (20 + 283
    // and 15 + 288).
    auto grey = plainView({20, 30, 283, 115}, ui::Color::gray(0.5));
    grey->setAlpha(0.5);
    content->addSubview(grey);
  }
  auto mark = ui::ImageView::create(ui::Image::named(underWay ? kUnderWayMark : kComingMark));
  mark->setFrame({262, 28, 44, 44});
  mark->setTag(underWay ? kUnderWayMarkTag : kComingMarkTag);
  content->addSubview(mark);
}

}  // namespace nvx
