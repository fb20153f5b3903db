/*
 * Shows a waiting text and a busy indicator, then after kDelaySeconds lets push() hand control to
 * the scheduler of the call being served.
 */
#include "transfer/CMBWaitViewControler.h"

#include "app/ui/HudExt.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "transfer/CMBAppScheduller.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<CMBWaitViewControler> CMBWaitViewControler::create() { return std::make_shared<CMBWaitViewControler>(); }

void CMBWaitViewControler::viewDidLoad() {
  NVXViewController::viewDidLoad();
  setTitle(platform::Strings::localized(kTitle));
  // Comes after the base viewDidLoad, so a left button set there does not survive.
  navigationItem().setLeftBarButtonItem(nullptr);
  auto label = platform::ui::Label::create(platform::ui::Rect{0, 0, 320, 90}, kText);
  label->setFont(platform::ui::Font::system(16));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setBackgroundColor(std::nullopt);
  view()->addSubview(label);
  HudExt::show(kBusy, kDelaySeconds,
               CMExecutor::Target(platform::sharedSelf(this)),
               &CMBWaitViewControler::push);
}

void CMBWaitViewControler::push() {
  // The cast gives null both when no scheduler is being served and when it is of another kind; in
  // either case nothing is scheduled and the screen stays.
  if (auto handler = std::dynamic_pointer_cast<CMBAppScheduller>(AppScheduller::servedAppScheduller())) {
    handler->schedulForNetWork();
  }
}

}  // namespace nvx
