/*
 * Offers a phone number in an action sheet and dials it when the call button is chosen, and also
 * refreshes server-supplied data. The number travels as the sheet's title: showing the sheet puts
 * it there, and the dismiss callback reads it back and hands it to phoneCall. No number is kept in
 * the shared object, so sheets do not disturb one another.
 */
#include "app/ui/NVXAction.h"

#include "core/models/ServiceGroupEntity.h"
#include "core/shell/AppServices.h"
#include "core/shell/MainTheme.h"
#include "net/MainApiRequest.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

namespace ui = platform::ui;

// The shared instance lives in the process registry (made once under its lock).
struct NVXAction::Holder {
  // Uses new because std::make_shared cannot reach the private constructor; the nested Holder can.
  std::shared_ptr<NVXAction> action{new NVXAction()};
};

std::shared_ptr<NVXAction> NVXAction::sharedAction() { return platform::Process::current().shared<Holder>().action; }

void NVXAction::phoneCall(const std::string& number) {
  const std::string url = "tel:" + number;
  // A successful open ends the call; the alert below is only for a number that could not be
  // opened.
  if (platform::UrlOpener::shared().open(url)) return;
  ui::AlertView::create("", platform::Strings::localized("NoPhone"), platform::Strings::localized("Know"))->show();
}

void NVXAction::showPhoneSheetInView(ui::View& view, const std::string& phone) {
  auto sheet = ui::ActionSheet::create(phone, platform::Strings::localized("Cancel"), platform::Strings::localized("Call"));
  // weak_from_this works because the Holder owns the object through a shared_ptr; the same
  // ownership keeps the delegate alive while the sheet is up.
  sheet->setDelegate(weak_from_this());
  sheet->showIn(view);
}

void NVXAction::showPhoneSheetWithPhone(const std::string& phone) {
  auto nav = AppServices::current().navigationController();
  if (!nav) {
    platform::log::warning("NVXAction", "no navigation controller to show the call sheet in");
    return;
  }
  showPhoneSheetInView(*nav->view(), phone);
}

void NVXAction::actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int index) {
  // The title must stay the bare number: "95588" becomes "tel:95588".
  if (index == 0) phoneCall(sheet.title());
}

void NVXAction::updateUIServiceGroup(std::function<void(bool stored)> completion) {
  MainApiRequest::get("getServiceGroup", Identity::Plain)
      .call<std::vector<ServiceGroupEntity>>(
          readModelList<ServiceGroupEntity>,
          [completion = std::move(completion)](Reply<std::vector<ServiceGroupEntity>> reply) {
            if (reply.isOk()) {
              std::vector<std::shared_ptr<ServiceGroupEntity>> groups;
              for (auto& group : std::move(reply).data()) {
                // Moves each entity out of the reply into its own shared_ptr, the form that store
                // takes.
                groups.push_back(std::make_shared<ServiceGroupEntity>(std::move(group)));
              }
              // An empty list in a successful reply is stored too, replacing the earlier groups.
              ServiceGroupEntity::store(groups);
            }
            // Runs after the store, so a completion that reads the groups finds the new ones.
            if (completion) completion(reply.isOk());
          });
}

void NVXAction::updateMainTheme() { feature<MainTheme>()->updateMainTheme(); }

}  // namespace nvx
