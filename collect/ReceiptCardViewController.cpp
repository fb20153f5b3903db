/*
 * Shows one saved receiving card with its QR picture and lets the user collect by swipe, see the
 * card's receipts, save the picture or delete the card. create() must supply the card and the
 * picture's address before the view loads, since viewDidLoad builds the labels from the one and
 * starts the download with the other. The picture comes back through AsynImageViewDidFinished into
 * qrimageview_, from where saveImage takes it. Deletion runs from deleCard over the confirmation
 * to deleteConfirmed, with deleting_ barring a second request, and a swipe receipt first fetches
 * the banks to find the card's own.
 */
#include "collect/ReceiptCardViewController.h"

#include "app/ui/BankLogoUtil.h"
#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "collect/OwnCardOperations.h"
#include "collect/QuickReceiptViewController.h"
#include "collect/ReceiptRecoderViewController.h"
#include "core/text/StringsTool.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/ScrollView.h"
#include "wallet/core/WalletAccountOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Strings;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string cardText(const char* key) { return Strings::localized(key); }

// Labels made here have no background of their own, so the white box shows through.
std::shared_ptr<platform::ui::Label> cardLabel(Rect frame, const std::string& text, double size) {
  auto label = platform::ui::Label::create(frame, text);
  label->setFont(Font::system(size));
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

std::shared_ptr<ReceiptCardViewController> ReceiptCardViewController::create(GetUserCardRecordEntity card,
                                                                             std::string imageUrl) {
  auto screen = create();
  screen->userCard_ = std::move(card);
  screen->imageUrl_ = std::move(imageUrl);
  return screen;
}

void ReceiptCardViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(cardText(kTitle));
  auto weak = platform::weakSelf(this);
  auto remove = ButtonCreater::barButtonWithText(cardText(kDelete));
  remove->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->deleCard();
  });
  navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(remove));

  const double height = view()->bounds().height;
  auto scroll = platform::ui::ScrollView::create(Rect{0, 0, 320, height});
  // The content height is fixed and has to cover the buttons below: they start at 370, 420 and
  // 470, and the last ends at 514, within 550. A fourth button would end at 564 and need a larger
  // value.
  scroll->setContentSize({320, 550});
  scroll->setBounces(true);
  scroll->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(scroll);

  auto box = platform::ui::View::create(Rect{10, 20, 300, height - 80});
  box->setBackgroundColor(Color::white());
  box->layer().cornerRadius = 6;
  box->layer().borderWidth = 1;
  box->layer().borderColor = Color{0.79, 0.8, 0.8, 1};
  scroll->addSubview(box);
  auto logo = platform::ui::ImageView::create(Rect{15, 10, 35, 35});
  // A bank without a known picture name leaves the logo view empty, and the bank's name beside it
  // still tells which bank it is.
  if (auto name = BankLogoUtil::getImageName(userCard_.bankName)) logo->setImage(platform::ui::Image::named(*name));
  box->addSubview(logo);
  auto bank = cardLabel(Rect{60, 12, 230, 30}, userCard_.bankName, 16);
  bank->setFont(Font::boldSystem(16));
  bank->setTextColor(Color::gray(0.2));
  box->addSubview(bank);
  auto line = platform::ui::View::create(Rect{0, 55, 300, 1});
  line->setBackgroundColor(Color{0.79, 0.8, 0.8, 1});
  box->addSubview(line);
  box->addSubview(cardLabel(Rect{15, 60, 270, 25}, userCard_.accountName, 16));
  box->addSubview(cardLabel(Rect{15, 85, 270, 25}, StringsTool::handleCardNumber(userCard_.cardNo), 16));
  qrimageview_ = AsynImageView::create(Rect{60, 112, 180, 180}, /*innerCached=*/false);
  // The delegate is set well before the address at the end of this method, so the finished picture
  // finds its receiver even if it is ready at once.
  qrimageview_->setDelegate(std::weak_ptr<AsynImageViewDelegate>(platform::sharedSelf(this)));
  qrimageview_->setBackgroundColor(Color::white());
  box->addSubview(qrimageview_);
  auto hint = cardLabel(Rect{0, 292, 300, 20}, cardText(kScanHint), 14);
  hint->setTextAlignment(platform::ui::TextAlignment::Center);
  box->addSubview(hint);

  // Each title is paired with the method its button runs, so a new button needs one more entry
  // here, and the order of the entries is the order on the screen.
  const std::pair<const char*, void (ReceiptCardViewController::*)()> buttons[] = {
      {kSwipe, &ReceiptCardViewController::swiperReceipt},
      {kRecords, &ReceiptCardViewController::recoder},
      {kSave, &ReceiptCardViewController::saveImage},
  };
  double y = 370;
  for (const auto& [title, action] : buttons) {
    // This compares pointers, not text. It works because the table entry was filled from the same
    // kSwipe constant; an equal string from elsewhere might not match.
    auto button = title == kSwipe ? ButtonCreater::bigButtonWithText(cardText(title))
                                  : ButtonCreater::bigBlueButtonWithText(cardText(title));
    button->setFrame(Rect{5, y, 310, 44});
    // The init capture copies the member pointer out of the structured binding, which C++17 does
    // not let a lambda capture by its plain name. The copy also outlives the loop.
    button->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak, action = action](platform::ui::Control&) {
      if (auto self = weak.lock()) ((*self).*action)();
    });
    scroll->addSubview(button);
    y += 50;
  }
  // The download starts last, when the view that shows the picture is fully set up.
  qrimageview_->setImageUrl(imageUrl_);
}

// A load that ended without a picture leaves the view as it was; a later tap on save then asks for
// the address again.
void ReceiptCardViewController::AsynImageViewDidFinished(AsynImageView& view, const std::optional<platform::ui::Image>& image) {
  if (image) view.setImage(*image);
}

void ReceiptCardViewController::deleCard() {
  auto alert = platform::ui::AlertView::create("", cardText(kDeleteQuestion), std::string(cardText("取消")),
                                               {cardText("确定")});
  auto weak = platform::weakSelf(this);
  // Only button 1, the confirming one, gets an action, so cancelling just closes the alert and
  // sends nothing.
  alert->setButtonCallback(1, [weak] {
    if (auto self = weak.lock()) self->deleteConfirmed();
  });
  alert->show();
}

void ReceiptCardViewController::deleteConfirmed() {
  // A second confirmation while the first request is still open is dropped, so the card is not
  // sent for deletion twice.
  if (deleting_) return;
  deleting_ = true;
  auto weak = platform::weakSelf(this);
  // "0000" without data is a deletion done, whatever text comes with it.
  WalletAccountOperations::delUserCard(userCard_.cardId, OwnCardOperations::kReceivingCardDeletion,
                                       [weak](Reply<platform::Json> reply) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         // The flag is cleared before the result is looked at, so
                                         // the user can try again after a failure. Clearing it on
                                         // success alone would block deletion for as long as this
                                         // screen lives.
                                         self->deleting_ = false;
                                         if (!reply.isOk()) {
                                           if (reply.shouldPrompt()) HudExt::prompt(reply.text());
                                           return;
                                         }
                                         // Going back makes the card list appear again, and its
                                         // viewWillAppear reads the cards anew, so nothing has to
                                         // be reported to it.
                                         if (auto navigation = self->navigationController()) navigation->pop(true);
                                       });
}

void ReceiptCardViewController::recoder() {
  // Passing the card makes the difference from ReceiptBankViewController::showRecords, which opens
  // the same screen without one.
  if (auto navigation = navigationController()) navigation->push(ReceiptRecoderViewController::create(userCard_), true);
}

void ReceiptCardViewController::saveImage() {
  const auto& image = qrimageview_ ? qrimageview_->image() : std::nullopt;
  if (!image) {
    // Nothing to write yet: the picture is asked for again.
    qrimageview_->setImageUrl(imageUrl_);
    return;
  }
  HudExt::show(cardText(kSaving));
  // The callback captures nothing of the screen, so the progress display is hidden and the outcome
  // told even if the user has left in the meantime.
  platform::ui::SavedPhotosAlbum::shared().writeImage(*image, [](const platform::Status& status) {
    HudExt::hide();
    HudExt::prompt(cardText(status.isOk() ? kSaved : kSaveRefused));
  });
}

// The saved card alone is not enough for the receipt form, which also needs the bank's entry from
// the server's list. The list is fetched on each tap and searched by the card's bank code.
void ReceiptCardViewController::swiperReceipt() {
  auto weak = platform::weakSelf(this);
  OwnCardOperations::queryBanks(OwnCardOperations::kSavedCardBanks, [weak](Reply<std::vector<BankInfos>> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (!reply.isOk()) {
      if (reply.shouldPrompt()) self->showPrompt(reply.text());
      return;
    }
    // The pointer refers into the reply's list and is good only while the reply lives. create()
    // takes the bank by value, so the form keeps its own copy.
    const BankInfos* bank = OwnCardOperations::bankWithCode(reply.data(), self->userCard_.bankCode);
    if (!bank) return self->showPrompt(cardText(kBankUnsupported));
    if (auto navigation = self->navigationController()) {
      navigation->push(QuickReceiptViewController::create(self->userCard_, *bank), true);
    }
  });
}

}  // namespace nvx
