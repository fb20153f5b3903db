/*
 * Builds a table row from three subviews and fills it from the texts of one card. create makes the
 * picture view and both labels once and hangs them in the content view, and updateBank then only
 * overwrites what they show. The constructor alone leaves the three pointers null, so updateBank
 * needs a cell that came from create.
 */
#include "app/ui/BankCardCell.h"

#include "app/ui/BankLogoUtil.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

BankCardCell::BankCardCell(std::string reuseIdentifier)
    : platform::ui::TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<BankCardCell> BankCardCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<BankCardCell>(std::move(reuseIdentifier));
  cell->setBackgroundColor(Color::white());
  cell->logo_ = platform::ui::ImageView::create(Rect{40, 8, 45, 45});
  cell->nameLB_ = platform::ui::Label::create(Rect{80, 3, 100, 30});
  cell->nameLB_->setFont(Font::system(16));
  cell->bankLB_ = platform::ui::Label::create(Rect{80, 30, 220, 30});
  cell->bankLB_->setFont(Font::system(16));
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{cell->logo_, cell->nameLB_,
                                                                                      cell->bankLB_}) {
    cell->contentView()->addSubview(view);
  }
  return cell;
}

void BankCardCell::updateBank(const std::optional<std::string>& accountName, const std::optional<std::string>& bankName,
                              const std::optional<std::string>& cardNo) {
  nameLB_->setText(accountName.value_or(""));
  bankLB_->setText(bankName.value_or("") + platform::Strings::localized("(尾号") + StringsTool::getLastSubCardNo(cardNo) + ")");
  // The lookup gives "" for no bank name and nothing for a name outside the table. Both pass an
  // empty image on, so a reused row does not keep the logo of the bank it showed before.
  auto picture = BankLogoUtil::getImageName(bankName ? std::optional<std::string_view>(*bankName) : std::nullopt);
  logo_->setImage(picture && !picture->empty() ? platform::ui::Image::named(*picture) : std::nullopt);
}

}  // namespace nvx
