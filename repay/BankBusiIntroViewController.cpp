/*
 * Shows one bank's instalment terms: a heading made at once from the bank's name, and a web view
 * filled later, when the description kept under the bank's code arrives. The bank has to be set
 * through initWithBankInfo before the view loads, because viewDidLoad reads both its name and its
 * code.
 */
#include "repay/BankBusiIntroViewController.h"

#include "app/ui/BusiDescOperations.h"
#include "app/ui/ServerTextPage.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Rect;

std::shared_ptr<BankBusiIntroViewController> BankBusiIntroViewController::initWithBankInfo(BankForBillStage bank) {
  auto screen = std::make_shared<BankBusiIntroViewController>();
  screen->bank_ = std::move(bank);
  return screen;
}

void BankBusiIntroViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized("BillStage_Introduction"));
  const auto& screen = platform::Device::screen().bounds;
  auto heading = platform::ui::View::create(Rect{5, 10, screen.width - 10, 50});
  heading->setBackgroundColor(platform::ui::Color::rgb255(222, 244, 253));
  std::string text = platform::Strings::localized("BillStage_Bank_Introduce");
  // Puts the bank's name in place of the first "%@" and its two characters; a text without that
  // mark is shown as it stands.
  if (auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, bank_.bankname());
  label_ = platform::ui::Label::create(Rect{25, 0, 300, 50}, text);
  label_->setFont(platform::ui::Font::system(18));
  label_->setBackgroundColor(platform::ui::Color::clear());
  heading->addSubview(label_);
  view()->addSubview(heading);
  webView_ = platform::ui::WebView::create(Rect{20, 65, screen.width - 40, screen.height - 155});
  webView_->setBackgroundColor(platform::ui::Color::white());
  view()->addSubview(webView_);

  // The reply can come after the page has gone, so the callback holds it weakly and then does
  // nothing.
  auto weak = platform::weakSelf(this);
  BusiDescOperations::queryBusiDesc(bank_.bankcode(), [weak](Reply<std::optional<std::string>> reply) {
    auto self = weak.lock();
    if (!self) return;
    // A failed connection is told in the instalment's own words.
    if (auto text = ServerTextPage::textOrTell(*self, reply, platform::Strings::localized("NetWord_Failed"))) {
      self->webView_->loadHTMLString(*text);
    }
  });
}

}  // namespace nvx
