/*
 * Shows an instalment plan for confirmation and sends the confirmation when the user agrees. The
 * factory stores what the earlier steps collected, viewDidLoad turns it into rows and a button,
 * and the button leads through theNextStep to sendConfirmation. The plan held in info_ is the
 * shared state: it feeds the rows and the request, is updated from a successful reply and is then
 * passed to the result page. The asynchronous steps hold the screen weakly, so a late answer finds
 * either a live screen or nothing to do.
 */
#include "repay/VerifyStageViewController.h"

#include "app/ui/ButtonCreater.h"
#include "core/text/MoneyFormat.h"
#include "pay/PayMoney.h"
#include "pay/ResultRows.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "repay/BillBrigeViewControler.h"
#include "repay/InstalmentOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

namespace {

using platform::Json;
using platform::Strings;
using platform::ui::Rect;

}  // namespace

// The fields are filled after construction, so this must be the way the screen is made:
// viewDidLoad reads them and has no other source.
std::shared_ptr<VerifyStageViewController> VerifyStageViewController::initWithDicInfo(
    Json info, std::string creditNum, std::optional<std::string> phoneNum, std::string sid, std::string password,
    BankForBillStage bank, std::string stage) {
  auto screen = std::make_shared<VerifyStageViewController>();
  // Anything that is not an object becomes an empty one, because yuanText reads the plan by key
  // and sendConfirmation later writes keys into it.
  screen->info_ = info.is_object() ? std::move(info) : Json::object();
  screen->creditNum_ = std::move(creditNum);
  screen->phoneNum_ = std::move(phoneNum);
  screen->sid_ = std::move(sid);
  screen->password_ = std::move(password);
  screen->bank_ = std::move(bank);
  screen->stage_ = std::move(stage);
  return screen;
}

std::string VerifyStageViewController::yuanText(const Json& info, const char* key) {
  // Shown only, never paid: a period's share may carry a fraction of a fen, shown rounded.
  auto fen = text::shownFen(info, key, 1);
  return fen ? PayMoney::yuanFromFen(*fen) + " 元" : std::string(text::kUnreadableAmount);
}

std::shared_ptr<platform::ui::View> VerifyStageViewController::viewWithFrame(Rect frame) {
  return ResultRows::card(frame);
}

// The height allows 25 points a row while the rows are 26 apart and start at 65, so extraHeight
// has to cover the heading and the difference. For n rows the last one ends at 54 + 26n, which
// needs an extraHeight of at least 54 + n. With six rows and 85 the panel is 235 high and the last
// row ends at 210.
std::shared_ptr<platform::ui::View> VerifyStageViewController::addPanel(platform::ui::View& view,
                                                                        const std::string& title, const Rows& rows,
                                                                        double extraHeight) {
  auto panel = viewWithFrame(Rect{10, 20, 300, 25.0 * static_cast<double>(rows.size()) + extraHeight});
  view.addSubview(panel);
  auto icon = platform::ui::ImageView::create(Rect{20, 12, 33, 33});
  icon->setImage(platform::ui::Image::named("pay-done.png"));
  panel->addSubview(icon);
  auto heading = platform::ui::Label::create(Rect{58, 14, 220, 33}, title);
  heading->setFont(platform::ui::Font::system(16));
  heading->setTextColor(platform::ui::Color::rgb255(51, 51, 51));
  heading->setBackgroundColor(platform::ui::Color::clear());
  panel->addSubview(heading);
  auto line = platform::ui::View::create(Rect{20, 54, 260, 1});
  line->setBackgroundColor(ResultRows::borderColor());
  panel->addSubview(line);
  double y = 65;
  for (const auto& [left, right] : rows) {
    // Captions are right-aligned to end at x 101, so their colons line up 15 points before the
    // values at 116.
    auto caption = ResultRows::labelWithFrame(Rect{13, y, 88, 15}, left + ":");
    caption->setTextAlignment(platform::ui::TextAlignment::Right);
    panel->addSubview(caption);
    panel->addSubview(ResultRows::labelWithFrame(Rect{116, y, 200, 15}, right));
    y += 26;
  }
  return panel;
}

void VerifyStageViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(Strings::localized("Stage_Ensure"));
  // The rows are a snapshot taken at loading; the later changes to info_ in sendConfirmation do
  // not alter them.
  rows_ = {{Strings::localized("CreditCard_Number"), creditNum_},
           {Strings::localized("账单金额"), yuanText(info_, "zdamt")},
           {Strings::localized("可分期额"), yuanText(info_, "kfamt")},
           {Strings::localized("可分期数"), stage_ + " 期"},
           {Strings::localized("每期应还"), yuanText(info_, "mqamt")},
           {Strings::localized("本期应还"), yuanText(info_, "dqamt")}};
  addPanel(*view(), Strings::localized("请确认以下分期信息"), rows_, 85);
  okButton_ = ButtonCreater::bigButtonWithText(Strings::localized("Ok"));
  // The six-row panel runs from y 20 to 255, so the button starts 15 points below it. The position
  // is fixed: adding a row means moving it.
  okButton_->setFrame(Rect{9, 270, 302, 44});
  auto weak = platform::weakSelf(this);
  // The screen owns the button and the button owns this handler, so a strong reference here would
  // keep the screen alive for good.
  okButton_->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto me = weak.lock()) me->theNextStep();
  });
  view()->addSubview(okButton_);
}

void VerifyStageViewController::theNextStep() {
  auto weak = platform::weakSelf(this);
  swiperValid([weak](bool ready) {
    auto me = weak.lock();
    // If the gate answers false nothing is sent and the page stays as it is.
    if (me && ready) me->sendConfirmation();
  });
}

void VerifyStageViewController::sendConfirmation() {
  auto weak = platform::weakSelf(this);
  InstalmentOperations::confirm(
      InstalmentOperations::confirmationRequest(info_, creditNum_, phoneNum_, sid_, password_, bank_),
      [weak](Reply<InstalmentConfirmation> reply) {
        auto self = weak.lock();
        // Once the screen is gone the reply is dropped, with neither a prompt nor a result page.
        if (!self) return;
        if (!reply.isOk()) {
          // The server's refusal, or its answer that gives no plan (no data, a gateway's page), in
          // those words; a request that failed on the way, in ours.
          if (reply.shouldPrompt()) self->showPrompt(InstalmentOperations::failurePrompt(reply.text()));
          // Leaving here keeps the plan unchanged and the page in place, so "Ok" can be tapped
          // again.
          return;
        }
        // Both values must be replaced before the result page is made, since it is given info_ as
        // it stands at that moment. The amount is stored as text, still in fen.
        self->info_["sid"] = reply.data().sid;
        self->info_["dqamt"] = std::to_string(reply.data().priceFen);
        auto result = BillBrigeViewControler::initWithSuccessInfo(self->info_, self->creditNum_, self->phoneNum_);
        // A screen that is still alive may already have left its navigation stack, in which case
        // there is nothing to push onto.
        if (auto navigation = self->navigationController()) navigation->push(result, true);
      });
}

}  // namespace nvx
