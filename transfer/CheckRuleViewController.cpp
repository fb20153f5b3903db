/*
 * Asks the server for one fee rule as the view loads and, on a good answer, adds a label that
 * states it in one sentence. The fee type is read once, at loading, so it must be set before then.
 * The answer finds the page through a weak reference and does nothing when the page is gone.
 */
#include "transfer/CheckRuleViewController.h"

#include "app/ui/ServerTextPage.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "transfer/TransferOperations.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<CheckRuleViewController> CheckRuleViewController::create() {
  return std::make_shared<CheckRuleViewController>();
}

std::shared_ptr<CheckRuleViewController> CheckRuleViewController::initWithTranType(std::string tranType) {
  auto screen = create();
  screen->tranType_ = std::move(tranType);
  screen->hasTranType_ = true;
  return screen;
}

// A rate of "5" with fees "2" and "50" reads "…转账金额的5‰，最低2/笔，最高50/笔。": no currency unit is added
// here.
std::string CheckRuleViewController::ruleSentence(const CheckRule& rule) {
  return rule.transName() + "收费标准为转账金额的" + rule.rate().perMille() + "‰，最低" + rule.minFee() + "/笔，最高" +
         rule.maxFee() + "/笔。";
}

void CheckRuleViewController::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  auto weak = platform::weakSelf(this);
  TransferOperations::queryFeeRule(tranType_, [weak](Reply<CheckRule> reply) {
    auto self = weak.lock();
    if (!self) return;
    if (reply.isOk()) {
      auto label = platform::ui::Label::create(kRuleFrame, ruleSentence(reply.data()));
      label->setNumberOfLines(0);
      label->setFont(platform::ui::Font::system(16));
      label->setBackgroundColor(std::nullopt);
      self->ruleLabel_ = label;
      self->view()->addSubview(label);
    } else {
      ServerTextPage::tell(*self, reply);
    }
  });
}

}  // namespace nvx
