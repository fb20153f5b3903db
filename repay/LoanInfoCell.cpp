/*
 * Fills a table cell with a loan group's name, borrower, bank and shortened account number, and
 * fetches the bank's logo in the background. The texts are set at once; the logo address comes
 * from the bank's record and goes to a disk cache, which downloads only when it holds no readable
 * picture. File and network work runs on the shared operation queue, and the result returns to the
 * main thread, where the cell takes it only if no newer load has begun.
 */
#include "repay/LoanInfoCell.h"

#include "app/ui/CachedDownload.h"
#include "core/session/OperationQueueExt.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/PictureDecoder.h"
#include "platform/media/PictureEncoder.h"
#include "platform/ui/Color.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

constexpr std::string_view kLoanLogoTag = "LoanLogo";
// The longest file name the file systems the client runs on take.
constexpr size_t kLoanLogoNameMax = 255;
// A logo larger than this is no logo.
constexpr int64_t kLoanLogoMaxPixels = 4'000'000;

// A label of the cell: the given text, clear background.
std::shared_ptr<platform::ui::Label> cellLabel(platform::ui::Rect frame, const char* text) {
  auto label = platform::ui::Label::create(frame, text);
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

}  // namespace

// --- the logo cache ------------------------------------------------------------------------------

platform::Path LoanLogoCache::folder() { return platform::Sandbox::caches().parent_path() / "img"; }

std::optional<platform::Path> LoanLogoCache::fileFor(std::string_view url) {
  // Every byte but letters, digits, "-", "." and "_" is escaped, "/" included: the name never
  // leaves the folder. "." and ".." alone are not names of a file.
  const std::string name = StringsTool::encodeURL(url);
  // The limit applies to the escaped name, where an escaped byte takes three characters: 100 such
  // bytes already make 300, over 255, so a fairly short address can be refused.
  if (name.empty() || name == "." || name == ".." || name.size() > kLoanLogoNameMax) return std::nullopt;
  return folder() / name;
}

std::optional<platform::ui::Image> LoanLogoCache::loadNow(const std::string& url) {
  auto file = fileFor(url);
  if (!file) {
    platform::log::info(kLoanLogoTag, "a logo address too long for a file name: no logo");
    return std::nullopt;
  }
  if (!platform::fs::isDirectory(folder()) && !platform::fs::mkdirs(folder())) return std::nullopt;
  if (auto stored = platform::fs::read(*file)) {
    // A stored file that does not decode is not final: control falls through to the download, and
    // a good result replaces it.
    if (auto image = platform::ui::Image::fromBytes(*stored)) return image;
  }
  auto bytes = CachedDownload::download(url);
  if (!bytes) return std::nullopt;
  auto picture = platform::media::PictureDecoder::decode(*bytes, kLoanLogoMaxPixels);
  if (!picture.isOk()) {
    platform::log::info(kLoanLogoTag, "a logo download that is no picture: not kept");
    return std::nullopt;
  }
  // The picture is encoded anew from its decoded pixels, so the folder holds PNG whatever format
  // the server sent.
  auto png = platform::media::PictureEncoder::png(picture->width, picture->height, picture->rgba);
  if (!png.isOk()) return std::nullopt;
  // A failed write costs only the stored copy: the logo is still returned, and the next call finds
  // no new file and downloads again.
  if (!platform::fs::writeAtomic(*file, *png)) platform::log::info(kLoanLogoTag, "a logo could not be kept");
  return platform::ui::Image::fromBytes(*png);
}

void LoanLogoCache::load(const std::string& url, std::function<void(std::optional<platform::ui::Image>)> done) {
  // loadNow blocks on disk and network, so it must stay off the main thread. The callback runs on
  // every outcome, with nullopt when there is no logo.
  OperationQueueExt::sharedQueue().add([url, done = std::move(done)]() mutable {
    auto image = loadNow(url);
    platform::dispatchMain([done = std::move(done), image = std::move(image)]() mutable { done(std::move(image)); });
  });
}

// --- the cell ------------------------------------------------------------------------------------

LoanInfoCell::LoanInfoCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
  titleLabel_ = cellLabel(kTitleFrame, "项目名称");
  bankImageView_ = platform::ui::ImageView::create(kImageFrame);
  bankNameLabel_ = cellLabel(kBankNameFrame, "银行名称");
  bankNoLabel_ = cellLabel(kBankNoFrame, "银行账号");
  bankNoLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
}

std::shared_ptr<LoanInfoCell> LoanInfoCell::create(std::string reuseIdentifier) {
  auto cell = std::make_shared<LoanInfoCell>(std::move(reuseIdentifier));
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
           cell->titleLabel_, cell->bankImageView_, cell->bankNameLabel_, cell->bankNoLabel_}) {
    cell->contentView()->addSubview(view);
  }
  return cell;
}

void LoanInfoCell::updateWithGroupInfo(const LoanGroup& group) {
  titleLabel_->setText(group.groupName + "-" + group.accountName);
  bankNameLabel_->setText(group.bankName);
  bankNoLabel_->setText(loan::tailOfAccount(group.cardNo));
  auto bank = BankCenter::sharedCenter().bankWithCode(group.bankCode);
  auto url = bank ? platform::json::textOnly(*bank, "bankimg") : std::nullopt;
  if (!url || url->empty()) return;
  // Numbers this request so that a late answer can be told apart: if load 1 is still running when
  // the cell is given another group and starts load 2, the first answer finds 1 != 2 and is
  // dropped.
  const uint64_t load = ++logoLoad_;
  auto weak = platform::weakSelf(this);
  LoanLogoCache::load(*url, [weak, load](std::optional<platform::ui::Image> image) {
    auto cell = weak.lock();
    if (!cell || cell->logoLoad_ != load || !image) return;
    cell->bankImageView_->setImage(std::move(image));
  });
}

}  // namespace nvx
