/*
 * Shows the holder, bank and card number from a scanned code's reply and leads from the pay button
 * to the payment form. next() is the single way forward: without a login it pushes the login
 * screen and is entered again through gotoViewOfBoxTitle; with one it asks for the fee rules and
 * then, in bankRequest, for the banks. The requests run one after the other, so a failure of the
 * first ends the chain before the second is sent. dataDic_ feeds the labels, the bank lookup and
 * the new form, and has to be set before the view loads, because the labels are filled in
 * viewDidLoad alone.
 */
#include "collect/QRCodePayDetailViewController.h"

#include "app/ui/ButtonCreater.h"
#include "collect/OwnCardOperations.h"
#include "collect/QRCodeGoPayViewController.h"
#include "core/session/User.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Text16.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

}  // namespace

// A key that yields no text reads as an empty string, so callers can build labels and look up the
// bank without a test of their own.
std::string QRCodePayDetailViewController::field(const char* key) const {
  return platform::json::textOnly(dataDic_, key).value_or("");
}

void QRCodePayDetailViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized(kTitle));
  const std::string name = field("un");
  std::string headline = Strings::localized(kHeadline);
  const size_t at = headline.find("%@");
  // The colour range counts UTF-16 units while find counts bytes, so the text before the marker is
  // measured separately. In the unlocalized headline five characters precede "%@": find gives 15
  // in UTF-8, nameStart becomes 5, and a name of two such characters is coloured as {5, 2}.
  const size_t nameStart = at == std::string::npos ? 0 : platform::u16len(headline.substr(0, at));
  if (at != std::string::npos) headline.replace(at, 2, name);
  auto title = platform::ui::AttributedLabel::create(Rect{10, 15, 300, 30});
  title->setFont(platform::ui::Font::system(16));
  title->setText(headline);
  title->setParagraphSpacing(8);
  title->setLineSpacing(3);
  title->addColor(platform::ui::Color{1, 0, 0, 1}, {nameStart, platform::u16len(name)});
  view()->addSubview(title);

  auto box = platform::ui::View::create(Rect{10, 50, 300, 110});
  box->setBackgroundColor(platform::ui::Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = platform::ui::Color{0.792, 0.8, 0.8, 1};
  box->layer().cornerRadius = 6;
  const std::pair<const char*, const char*> rows[] = {
      {"收款人姓名   ", "un"}, {"收款银行     ", "ba"}, {"收款银行卡   ", "cn"}};
  // The rows start at 5, 35 and 65, so the last ends at 95 inside the box's height of 110; a
  // fourth row would need a taller box.
  double y = 5;
  for (const auto& [label, key] : rows) {
    auto line = platform::ui::Label::create(Rect{10, y, 300, 30}, Strings::localized(label) + field(key));
    line->setBackgroundColor(std::nullopt);
    box->addSubview(line);
    y += 30;
  }
  view()->addSubview(box);

  auto weak = platform::weakSelf(this);
  auto pay = ButtonCreater::bigButtonWithText(Strings::localized(kPay));
  pay->setFrame(Rect{10, 180, 300, 44});
  // The handler is kept by a button inside this screen's own view, so it holds the screen weakly;
  // a strong reference would keep both alive.
  pay->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->next();
  });
  view()->addSubview(pay);
  auto tip = platform::ui::Label::create(Rect{5, 230, 310, 140}, Strings::localized(kTip));
  tip->setFont(platform::ui::Font::system(16));
  tip->setNumberOfLines(0);
  tip->setBackgroundColor(std::nullopt);
  view()->addSubview(tip);
}

// The login screen hands back the title set in next(). Only that title resumes the payment, so the
// two uses of kLoginBoxTitle must stay the same.
void QRCodePayDetailViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  if (boxTitle == kLoginBoxTitle) next();
}

void QRCodePayDetailViewController::next() {
  if (!User::currentUser().isLogined()) {
    auto login = LoginScreen::create();
    auto screen = std::dynamic_pointer_cast<LoginScreen>(login);
    if (!login || !screen) return;
    screen->setBoxTitle(kLoginBoxTitle);
    screen->setDelegate(std::weak_ptr<LoginViewControllerDelegate>(
        platform::sharedSelf(this)));
    if (auto navigation = navigationController()) navigation->push(login, true);
    return;
  }
  auto weak = platform::weakSelf(this);
  // The rules are loaded first because bankRequest carries them along to the form. A failed reply
  // stops here, and its own shouldPrompt decides whether the user sees a text.
  OwnCardOperations::queryFeeRules(OwnCardOperations::kCommitBusid, [weak](Reply<std::vector<CheckRule>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    self->bankRequest(std::move(reply).data());
  });
}

void QRCodePayDetailViewController::bankRequest(std::vector<CheckRule> rules) {
  auto weak = platform::weakSelf(this);
  // The lambda is mutable so that the captured rules can be moved into the form instead of copied;
  // after that move the capture no longer holds them.
  OwnCardOperations::queryBanks(OwnCardOperations::kScannedCardBanks,
                                [weak, rules = std::move(rules)](Reply<std::vector<BankInfos>> reply) mutable {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  if (!reply.isOk()) {
                                    if (reply.shouldPrompt()) self->showPrompt(reply.text());
                                    return;
                                  }
                                  // Each run takes this run's list: a bank is never found in an old one.
                                  const BankInfos* bank = OwnCardOperations::bankWithCode(reply.data(), self->field("bc"));
                                  // A tap that ended in nothing after the spinner would leave the payer
                                  // without a reason and trying again: the card's bank is told unsupported.
                                  if (!bank) return self->showPrompt(Strings::localized(kBankUnsupported));
                                  auto navigation = self->navigationController();
                                  if (!navigation) return;
                                  navigation->push(QRCodeGoPayViewController::create(std::move(rules), *bank, self->dataDic_),
                                                   true);
                                });
}

}  // namespace nvx
