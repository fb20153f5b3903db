/*
 * Draws one match row whose height follows the length of its outcomes text. The constructor fixes
 * positions and fonts but leaves the background and the outcomes label at height zero;
 * layoutWithSchemeDic then fills the texts and gives those two their height. heightFor uses the
 * same measurement without needing a cell, so a table can ask for the height first and the cell
 * will fill exactly that.
 */
#include "lottery/schemes/AthleticsSchemeCell.h"

#include "core/text/TextNumber.h"
#include "lottery/schemes/SchemeRowParts.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace nvx::lottery::schemes {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

constexpr platform::ui::Font kMatchFont = platform::ui::Font::system(13);

std::shared_ptr<platform::ui::Label> matchLabel(Rect frame) {
  auto label = platform::ui::Label::create(frame);
  label->setFont(kMatchFont);
  label->setBackgroundColor(Color::clear());
  return label;
}

}  // namespace

AthleticsSchemeCell::AthleticsSchemeCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  bgView_ = platform::ui::ImageView::create(Rect{13, 0, 293, 0});
  if (auto picture = platform::ui::Image::named("dfd-1_17_02.png")) bgView_->setImage(picture->stretchable(1, 2));
  contentView()->addSubview(bgView_);
  schemeLabel_ = matchLabel(Rect{20, 0, 275, 15});
  schemeLabel_->setAdjustsFontSizeToFitWidth(true);
  contentView()->addSubview(schemeLabel_);
  resultLabel_ = matchLabel(Rect{20, 16, 275, 15});
  contentView()->addSubview(resultLabel_);
  auto caption = matchLabel(Rect{20, 32, 30, 18});
  caption->setText(platform::Strings::localized("投注:"));
  contentView()->addSubview(caption);
  betLabel_ = matchLabel(Rect{50, 33, 230, 0});
  betLabel_->setNumberOfLines(10);
  contentView()->addSubview(betLabel_);
  braveryLabel_ = matchLabel(Rect{280, 15, 230, 18});
  braveryLabel_->setText(platform::Strings::localized("胆"));
  braveryLabel_->setTextColor(Color{1.0, 0, 150.0 / 255, 1});
  braveryLabel_->setHidden(true);
  contentView()->addSubview(braveryLabel_);
}

std::shared_ptr<AthleticsSchemeCell> AthleticsSchemeCell::create(std::string reuseIdentifier) {
  return std::make_shared<AthleticsSchemeCell>(std::move(reuseIdentifier));
}

// The font and the width of 230 must stay those of betLabel_, or the measured height no longer
// fits the lines the label wraps to.
double AthleticsSchemeCell::betLabelHeightWithStr(const std::optional<std::string>& text) {
  if (!text) return 0;
  return platform::ui::TextMetrics::measure(*text, kMatchFont, platform::ui::Size{230, 900}).height;
}

double AthleticsSchemeCell::heightFor(const AthleticsMatch& match) {
  return betLabelHeightWithStr(match.number) + kAboveOutcomes + kBelowOutcomes;
}

void AthleticsSchemeCell::layoutWithSchemeDic(const AthleticsMatch& match) {
  const double h = betLabelHeightWithStr(match.number);
  betLabel_->setFrame(Rect{50, 33, 230, h});
  betLabel_->setText(match.number);
  // An empty result also withholds the score, even if the match carries one: the row then reads
  // "vs" here and "-" in the result line.
  const std::string middle = match.result.empty() ? "vs" : match.score;
  schemeLabel_->setText(localizedFormat("%@ %@(主) %@ %@", {match.matchNo, match.mainTeam, middle, match.guestTeam}));
  resultLabel_->setText(localizedFormat("彩果:%@", {match.result.empty() ? std::string_view("-") : match.result}));
  braveryLabel_->setHidden(text::intValue(match.dan) <= 0);
  // The same sum as heightFor, so the picture ends with the row: outcomes 16 high give 16 + 33 +
  // 10 = 59.
  bgView_->setFrame(Rect{13, 0, 293, h + kAboveOutcomes + kBelowOutcomes});
}

}  // namespace nvx::lottery::schemes
