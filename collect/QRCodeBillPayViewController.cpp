/*
 * Shows one scanned bill and takes it through payment. The verification reply in dataDic_ feeds
 * the rows, the picture request, the inquiry and the order, so setDataDic() has to come before the
 * view loads: the rows are built once, in viewDidLoad(). Next passes the login check, then
 * sendInquiry() asks for the bill, and paymentOrder() joins the answer with the scanned data. The
 * QR picture runs beside this: it is fetched on load and again by a save tapped while there is no
 * picture.
 */
#include "collect/QRCodeBillPayViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/HudExt.h"
#include "app/ui/TransactionInfoLabelSource.h"
#include "collect/CollectOperations.h"
#include "core/session/User.h"
#include "core/text/DateFormats.h"
#include "pay/PayMoney.h"
#include "pay/ReceiptRows.h"
#include "pay/ResultPages.h"
#include "pay/PaymentOrder.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/ScrollView.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

std::string billText(const char* key) { return platform::Strings::localized(key); }

std::shared_ptr<platform::ui::Label> billLabel(Rect frame, const std::string& text,
                                               platform::ui::TextAlignment alignment) {
  auto label = platform::ui::Label::create(frame, text);
  label->setTextAlignment(alignment);
  label->setBackgroundColor(std::nullopt);
  return label;
}

}  // namespace

// A missing key, a null and a value without a text form all give empty text, so callers need no
// check of their own before showing or sending it.
std::string QRCodeBillPayViewController::field(const char* key) const {
  const Json* value = platform::json::member(dataDic_, key);
  if (!value || value->is_null()) return {};
  return platform::json::asText(*value).value_or("");
}

std::optional<int64_t> QRCodeBillPayViewController::amountFen() const {
  // Whole fen, never through a float: 123456789 is 1234567.89 exactly.
  const Json* am = platform::json::member(dataDic_, "am");
  // "1999" gives 1999 fen, shown as 19.99; "abc", "12.5x" and "-100" give nothing, which
  // sendInquiry() refuses.
  return am ? PayMoney::fenFromWire(*am) : std::nullopt;
}

std::string QRCodeBillPayViewController::orderTime() const {
  // The time counts only as JSON text: "20261211093000" becomes "2026-12-11 09:30", while the same
  // digits sent as a number, or a month of 13, give an empty row.
  auto ot = platform::json::textOnly(dataDic_, "ot");
  if (!ot) return {};
  return text::formatDateWithSrc(*ot, "yyyyMMddHHmmss", "yyyy-MM-dd HH:mm").value_or("");
}

std::string QRCodeBillPayViewController::formTitle() const { return billText(kTitle); }

void QRCodeBillPayViewController::viewDidLoad() {
  PaymentForm<ScannedBill>::viewDidLoad();
  tableView()->setHidden(true);
  // Held weakly, so the screen does not keep itself alive. openLogin() hands this pointer to the
  // login screen.
  loginDelegate_ = platform::sharedSelf(this);
  const auto& screen = platform::Device::screen().bounds;
  auto scroll = platform::ui::ScrollView::create(Rect{0, 0, 320, screen.height - kBarsHeight});
  // The content height of 500 is where the lowest view, the picture, ends: 380 + 120. A view
  // placed lower needs a larger height to be scrolled to.
  scroll->setContentSize({320, 500});
  view()->addSubview(scroll);
  scroll->addSubview(billLabel(Rect{20, 5, 300, 35}, billText(kHeadline), platform::ui::TextAlignment::Left));

  auto box = platform::ui::View::create(Rect{10, 40, 300, 170});
  box->setBackgroundColor(Color::white());
  box->layer().borderWidth = 1;
  box->layer().borderColor = Color{0.792, 0.8, 0.8, 1};
  box->layer().cornerRadius = 6;
  // Without a readable amount the page still opens, with that row's value blank; the refusal comes
  // at Next.
  const auto amount = amountFen();
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"诺维萨账单号", field("bn")},
      {"订单号码", field("oid")},
      {"订购时间", orderTime()},
      {"商户名称", field("mn")},
      {"订单金额", amount ? PayMoney::yuanFromFen(*amount) : std::string()},
  };
  // Five rows of 30 starting at 10 end at 160, leaving 10 below them in the box's 170. Another row
  // needs a taller box and everything under it moved down.
  double y = 10;
  for (const auto& [label, value] : rows) {
    box->addSubview(billLabel(Rect{0, y, 120, 30}, billText(label), platform::ui::TextAlignment::Right));
    box->addSubview(billLabel(Rect{130, y, 200, 30}, value, platform::ui::TextAlignment::Left));
    y += 30;
  }
  scroll->addSubview(box);

  // The save button sits in this screen's own view, so a strong capture in its handler would be a
  // cycle that keeps the screen alive.
  auto weak = platform::weakSelf(this);
  nextButton()->setTitle(billText(kNext));
  nextButton()->setFrame(Rect{10, 235, 300, 40});
  scroll->addSubview(nextButton());
  auto tip = billLabel(Rect{10, 275, 300, 100}, billText(kTip), platform::ui::TextAlignment::Left);
  tip->setFont(Font::system(14));
  tip->setNumberOfLines(0);
  scroll->addSubview(tip);

  qrCodeImgeView_ = platform::ui::ImageView::create(Rect{20, 380, 120, 120});
  qrCodeImgeView_->setBackgroundColor(Color::clear());
  scroll->addSubview(qrCodeImgeView_);
  auto save = ButtonCreater::halfButtonWithText(billText(kSave), 0);
  save->setCenter({230, 420});
  save->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->saveImage();
  });
  scroll->addSubview(save);
  // Comes after qrCodeImgeView_ is set, because the reply is dropped when there is no view to put
  // it in.
  getBillQRCode();
}

void QRCodeBillPayViewController::viewWillAppear(bool animated) {
  PaymentForm<ScannedBill>::viewWillAppear(animated);
  setTitle(billText(kTitle));
}

// A failed fetch says nothing to the user; saveImage() calls this again while the picture is
// missing. A reply that arrives after the screen is gone is ignored through the weak pointer.
void QRCodeBillPayViewController::getBillQRCode() {
  auto weak = platform::weakSelf(this);
  // Anything that is not a picture leaves the view empty.
  CollectOperations::billPicture(field("data"), field("sign"), [weak](Reply<std::string> reply) {
    auto self = weak.lock();
    if (!self || !self->qrCodeImgeView_ || !reply.isOk()) return;
    if (auto image = platform::ui::Image::fromBytes(reply.data())) self->qrCodeImgeView_->setImage(*image);
  });
}

void QRCodeBillPayViewController::saveImage() {
  // The two arms differ in type, so the result is a temporary optional, and the const reference
  // keeps it alive to the end of the method.
  const auto& image = qrCodeImgeView_ ? qrCodeImgeView_->image() : std::nullopt;
  // This tap only fetches. Nothing is saved when the picture arrives; the user has to tap again.
  if (!image) return getBillQRCode();
  HudExt::show(billText(kSaving));
  // The callback captures nothing of the screen, so it can still hide the HUD and report the
  // result after the user has left. Any status that is not ok gives the photo permission text.
  platform::ui::SavedPhotosAlbum::shared().writeImage(*image, [](const platform::Status& status) {
    HudExt::hide();
    HudExt::prompt(billText(status.isOk() ? kSaved : kSaveRefused));
  });
}

void QRCodeBillPayViewController::openLogin() const {
  auto login = LoginScreen::create();
  auto screen = std::dynamic_pointer_cast<LoginScreen>(login);
  if (!login || !screen) return;
  // The box title is the ticket for the way back: gotoViewOfBoxTitle() goes on only when it gets
  // this same name.
  screen->setBoxTitle(kClassName);
  screen->setDelegate(loginDelegate_);
  if (auto navigation = navigationController()) navigation->push(login, true);
}

// The login state is read when the check runs, not when the list is built. A refusal opens the
// login screen in place of a message.
std::vector<FormCheck> QRCodeBillPayViewController::formChecks() const {
  return {{.passes = [] { return User::currentUser().isLogined(); }, .refused = [this] { openLogin(); }}};
}

void QRCodeBillPayViewController::gotoViewOfBoxTitle(const std::string& boxTitle) {
  // Takes the Next road from its start, so the login check runs again before the inquiry.
  if (boxTitle == kClassName) nextStep();
}

void QRCodeBillPayViewController::sendInquiry(ReplyCallback<ScannedBill> done) {
  const auto amount = amountFen();
  // The refusal goes through the same callback as a server reply, so the form is answered on both
  // paths, here without a request being made.
  if (!amount) return std::move(done)(Reply<ScannedBill>::refused({}, billText("Error_Data")));
  CollectOperations::queryBill(field("bn"), PayMoney::yuanFromFen(*amount), std::move(done));
}

// Two amounts meet here: the scanned one, which the commit and the order amount row carry, and
// bill.priceFen from the inquiry, which becomes the order's amount and the last summary row.
PaymentOrder QRCodeBillPayViewController::paymentOrder(const ScannedBill& bill) {
  // The inquiry was sent only for an amount of whole fen.
  const auto amount = amountFen().value_or(0);
  const std::string amountYuan = PayMoney::yuanFromFen(amount);
  PaymentOrder order(CollectOperations::billCommitRequest(bill.sid, field("bn"), amountYuan));
  order.amountFen = bill.priceFen;
  using Row = TransactionInfoLabelSource;
  order.summary = {
      Row::sourceWithLeftValue(billText("诺维萨账单号"), field("bn")),
      Row::sourceWithLeftValue(billText("订单号码"), field("oid")),
      Row::sourceWithLeftValue(billText("订购时间"), orderTime()),
      Row::sourceWithLeftValue(billText("商户名称"), field("mn")),
      Row::sourceWithLeftValue(billText("订单金额"), amount),
      Row::sourceWithLeftValue(billText("PayCardAmount"), bill.priceFen, true),
  };
  order.texts = PaymentTexts::card(billText("付款银行卡及密码"), /*debitCard=*/false);
  order.traits.businessType = kBusinessType;
  // The PIN rule is set after both helpers have had the traits, so it stands whatever they put
  // there.
  ReceiptRows::scannedBill(order.traits);
  result_pages::scannedBill(order.traits);
  // A bill of the service may be paid by a card without a PIN; a PIN given is checked.
  order.traits.pin = PaymentTraits::PinRule::DebitCardOnly;
  order.display = Json::object({{"K_TRANSACTION_TARGET", field("bn")},
                                {"K_TRANSACTION_AMOUNT", amountYuan},
                                {"K_TRANSACTION_INFO", bill.content},
                                {"NVX_SCAN_BILLINFO", dataDic_}});
  return order;
}

}  // namespace nvx
