/*
 * Builds the page once, when the view loads: a bordered card with the amount in red and a list of
 * captioned values, and a button below it that pops the stack to the root. The texts are read from
 * accountCharge_ at that moment, so setAccountCharge must come before the view loads; a later call
 * changes the stored charge but not the labels.
 */
#include "wallet/TransactionSuccedViewController.h"

#include "app/ui/ButtonCreater.h"
#include "app/ui/LabelExt.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

void TransactionSuccedViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle("交易成功");
  // The back button and the left item both go, so the navigation bar offers no step back into a
  // charge already made.
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(nullptr);
  auto root = view();
  auto card = platform::ui::View::create(Rect{10, 20, 300, root->bounds().height - 264});
  card->setBackgroundColor(Color::white());
  card->layer().borderWidth = 1;
  card->layer().borderColor = Color::gray(0.8);
  card->layer().cornerRadius = 6;
  auto done = platform::ui::ImageView::create(Rect{20, 15, 30, 30});
  done->setImage(platform::ui::Image::named("pay-done.png"));
  card->addSubview(done);
  auto heading = LabelExt::lableFrame(Rect{60, 15, 130, 30}, "成功向钱包充值:");
  heading->setFont(Font::boldSystem(16));
  heading->setTextColor(Color::gray(0.3));
  card->addSubview(heading);
  auto price = LabelExt::lableFrame(Rect{190, 15, 100, 30}, accountCharge_.price);
  price->setFont(Font::boldSystem(16));
  price->setTextColor(Color::rgb255(255, 0, 0));
  card->addSubview(price);
  auto line = platform::ui::View::create(Rect{10, 55, 280, 1});
  line->setBackgroundColor(Color::gray(0.8));
  card->addSubview(line);
  const char* captions[] = {"交易流水号：", "付款人借记卡：", "充值金额：", "刷卡金额："};
  // Captions and values pair by index, so both arrays must keep the same order and match the
  // loop's count of four.
  const std::string values[] = {accountCharge_.sytm, accountCharge_.pan, accountCharge_.price, accountCharge_.price};
  for (int i = 0; i < 4; ++i) {
    // Rows lie 25 points apart, with tops at 65, 90, 115 and 140.
    auto caption = LabelExt::lableFrame(Rect{10, 65.0 + 25 * i, 110, 22}, captions[i]);
    caption->setTextAlignment(platform::ui::TextAlignment::Right);
    caption->setTextColor(Color::gray(0.5));
    caption->setFont(Font::system(14));
    card->addSubview(caption);
    auto value = LabelExt::lableFrame(Rect{125, 65.0 + 25 * i, 170, 22}, values[i]);
    value->setFont(Font::system(14));
    card->addSubview(value);
  }
  root->addSubview(card);
  auto ok = ButtonCreater::bigButtonWithText("确定");
  ok->setCenter(platform::ui::Point{160, 280});
  // The handler holds the screen weakly; a strong reference would let the button keep its own
  // controller alive.
  auto weak = platform::weakSelf(this);
  ok->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    auto self = weak.lock();
    if (auto navigation = self ? self->navigationController() : nullptr) navigation->popToRoot(true);
  });
  root->addSubview(ok);
}

}  // namespace nvx
