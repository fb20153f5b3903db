/*
 * Lays out a ticket bill page from constant text and takes a mobile number in its one text field.
 * The field reports to the page as its delegate, and the start and end of editing both move the
 * page and update the stored number. The pay button checks that stored number, not the field's
 * live text.
 */
#include "movie/BillViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/LabelExt.h"
#include "app/ui/TextFieldExt.h"
#include "app/ui/ViewExt.h"
#include "core/text/StringsTool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Animation.h"

namespace nvx {

namespace {

using platform::ui::Color;
using platform::ui::Rect;

constexpr double kBillTextSize = 15;

}  // namespace

void BillViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  auto page = ViewExt::imageViewWithFrame(view()->bounds(), "yp_background.png", 1.0);
  view()->addSubview(page);
  const char* labels[] = {"影院:", "影片:", "场次:", "购票数量:", "座位信息:", "票价:", "总价:"};
  const char* values[] = {"诺维萨影城", "影片", "2012-11-01  20：00", "2张", "2号厅  10排8座  10排10座", "60元", "120.00元"};
  // The count must match the length of both arrays, which pair up by index.
  for (int i = 0; i < 7; ++i) {
    // Rows stand 30 apart: the last, i = 6, starts at 200 and ends at 230, just above the line at
    // 240.
    const double y = 20 + 30 * i;
    view()->addSubview(LabelExt::lableFrame(Rect{60, y, 80, 30}, labels[i], kBillTextSize, Color::white()));
    // Rows 3 and 4 have the longer labels, so their values start 20 further right.
    const double x = i == 3 || i == 4 ? 130 : 110;
    view()->addSubview(LabelExt::lableFrame(Rect{x, y, 180, 30}, values[i], kBillTextSize, Color::white()));
  }
  auto line = platform::ui::View::create(Rect{0, 240, 320, 1});
  line->setBackgroundColor(Color::black());
  view()->addSubview(line);
  view()->addSubview(LabelExt::lableFrame(Rect{30, 253, 70, 30}, "手机号码:", kBillTextSize, Color::white()));
  phoneNumTextField_ = TextFieldExt::textFieldWithFrame(Rect{95, 255, 195, 30}, TextFieldType::Mobile, kPhonePlaceholder);
  phoneNumTextField_->setBackgroundColor(Color::white());
  phoneNumTextField_->setBorderStyle(platform::ui::TextBorderStyle::Bezel);
  // The page owns the field, so the field refers back weakly; a strong reference would keep both
  // alive.
  phoneNumTextField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(platform::sharedSelf(this)));
  view()->addSubview(phoneNumTextField_);
  view()->addSubview(LabelExt::lableFrame(Rect{65, 305, 200, 20}, "锁票成功，请在10分钟内支付", kBillTextSize,
                                          Color::white()));
  auto weak = platform::weakSelf(this);
  payButton_ = ButtonExt::buttonWithFrame(Rect{20, 345, 275, 35}, "yp_order.png", "yp_order_on.png", this,
                                          [weak](platform::ui::Control&) {
                                            if (auto screen = weak.lock()) screen->pay();
                                          });
  payButton_->setTitle(kPayTitle, platform::ui::ControlState::Normal);
  view()->addSubview(payButton_);
}

void BillViewController::didBeginEditing(platform::ui::TextField& field) {
  NVXBaseViewController::didBeginEditing(field);
  // Until editing ends the number stays empty, so pay() prompts rather than accepting the earlier
  // one.
  phone_.clear();
  // The page slides up so that the field and the button stay above the keyboard.
  slideTo(kEditingY);
}

void BillViewController::didEndEditing(platform::ui::TextField& field) {
  NVXBaseViewController::didEndEditing(field);
  phone_ = StringsTool::clearPhoneNumber(field.text());
  keyboardCancel();
}

void BillViewController::keyboardCancel() { slideTo(0); }

void BillViewController::slideTo(double y) {
  // Taken once, before the first slide moves the page. Each target is measured from it, so
  // repeated slides don't add up: resting at 64, editing gives -71 and ending gives 64 again.
  if (!restY_) restY_ = view()->frame().y;
  auto frame = view()->frame();
  frame.y = *restY_ + y;
  platform::ui::animate(0.2, [this, frame] { view()->setFrame(frame); });
}

void BillViewController::pay() {
  if (!StringsTool::isPhoneNumber(phone_)) {
    showPrompt(platform::Strings::localized("Error_EnterMobileNumber"));
    return;
  }
  // The page's order and bill are samples: paying them would charge a bill that is nobody's.
  platform::log::info("BillViewController", "the sample ticket bill is not paid");
}

}  // namespace nvx
