// Test-only: the collection screens against the main-API stand-in on loopback (and, for card
// payments, the simulated Wi-Fi reader box), with the application's window and navigation stack.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "collect/CollectScreens.h"
#include "collect/ReceivableInfoViewController.h"
#include "collect/ReceivableViewController.h"
#include "core/shell/BusinessScreens.h"
#include "platform/foundation/Strings.h"
#include "platform/testing/HangGuard.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "standin/mainapi/CollectRoutes.h"
#include "transfer/TransferScreens.h"
#include "transfer/testing/TransferTestFixture.h"

namespace nvx::testing {

class CollectTestFixture : public TransferTestFixture {
 protected:
  void SetUp() override {
    TransferTestFixture::SetUp();
    if (HasFatalFailure()) return;
    transfer::registerScreens();
    collect::registerScreens();
  }

  static std::string L(const char* key) { return platform::Strings::localized(key); }

  standin::CollectState& collectState() { return server->feature<standin::CollectState>(); }

  // The start screen as home opens it: by name, with its item handed over.
  std::shared_ptr<ReceivableInfoViewController> openStart() {
    auto screen = ScreenRegistry::shared().create(ReceivableInfoViewController::kClassName);
    auto start = std::dynamic_pointer_cast<ReceivableInfoViewController>(screen);
    if (!start || !feature<ReceivableScreens>()->setReceivableItem(*start, L("AA-Receivables"), "258", 0, 1)) {
      return nullptr;
    }
    const size_t accounts = calls("getKTWAccounts");
    const size_t limits = calls("getBusMaxAmount");
    push(start);
    pump([&] { return calls("getKTWAccounts") > accounts && calls("getBusMaxAmount") > limits; }, 10);
    idle();
    return start;
  }

  // Start with a total and payers typed; the group screen once the server made the group.
  std::shared_ptr<ReceivableViewController> startGroup(const std::string& total, const std::string& payers) {
    auto start = openStart();
    if (!start) return nullptr;
    start->amountField()->setText(total);
    start->payersField()->setText(payers);
    if (!inspector().tap(L("StartReceive")).isOk()) return nullptr;
    pump([&] { return std::dynamic_pointer_cast<ReceivableViewController>(top()) != nullptr && !spinnerShown(); }, 10);
    auto group = std::dynamic_pointer_cast<ReceivableViewController>(top());
    if (group) pump([&] { return !spinnerShown() && calls("getKTWItems") > 0; }, 10);
    settle();
    return group;
  }

  // A group of the test user made on the stand-in, with items of these amounts (fen).
  std::string makeGroup(const std::vector<int64_t>& amounts, std::vector<int> states = {}) {
    auto lock = server->lock();
    auto& state = collectState();
    standin::CollectState::Group group;
    group.owner = kLoginName;
    group.name = "AA分账";
    group.cardId = "C0";
    for (size_t i = 0; i < amounts.size(); ++i) {
      standin::CollectState::Item item;
      item.itemId = state.newId("I");
      item.amountFen = amounts[i];
      item.state = i < states.size() ? states[i] : 0;
      group.totalFen += amounts[i];
      group.items.push_back(item);
    }
    const std::string id = state.newId("G");
    state.groups[id] = group;
    return id;
  }

  bool spinnerShown() const {
    for (const auto& hud : platform::ui::Hud::on(*services->mainWindow)) {
      if (hud->mode() != platform::ui::Hud::Mode::Text) return true;
    }
    return false;
  }

  // Waits for the requests of a step to end (a reply, its spinner gone).
  void idle(double seconds = 10) {
    pump([&] { return !spinnerShown(); }, seconds);
    // What the step sent answered (a request without a spinner too), the clock held.
    platform::RunLoop::main().drainIoUntil(reader::testing::httpAnswered, platform::testing::kHangGuard);
    pump([&] { return !spinnerShown(); }, seconds);
  }

  // After a tap: waits in real time, the virtual clock held (a prompt stays up), until no request
  // is in flight and a prompt shows or another screen than `before` is on top; then the prompt.
  std::optional<std::string> outcome(const std::shared_ptr<platform::ui::ViewController>& before) {
    awaitReply([&] { return !spinnerShown() && (prompt().has_value() || top() != before); });
    return prompt();
  }

  // The user's tap on the back button of the screen's navigation bar.
  void tapBack(platform::ui::ViewController& screen) {
    auto item = screen.navigationItem().leftBarButtonItem();
    auto button = item ? std::dynamic_pointer_cast<platform::ui::Button>(item->customView()) : nullptr;
    ASSERT_TRUE(button);
    auto status = inspector().tapControl(*button);
    ASSERT_TRUE(status.isOk()) << status.message();
  }

  // The detail button of a row on the group screen.
  std::shared_ptr<platform::ui::Control> detailButton(ReceivableGroupViewController& group, int row) {
    std::shared_ptr<platform::ui::Control> found;
    for (const auto& v : inspector().findAll([row](const platform::ui::View& view) {
           return view.kind() == "Button" && view.tag() == ReceivableGroupViewController::kDetailButtonTag + row;
         })) {
      if (auto control = std::dynamic_pointer_cast<platform::ui::Control>(v)) found = control;
    }
    (void)group;
    return found;
  }
};

}  // namespace nvx::testing
