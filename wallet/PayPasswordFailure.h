// How the pay-password screens answer a refused request: a wrong or locked pay password ("0055",
// "0099") is the server's verdict and shows as an alert with its own message and "确定"; any other
// failure is a short prompt (nothing after an expired login, whose handling has taken over).
#pragma once
#include <string>

#include "app/ui/HudExt.h"
#include "net/Reply.h"
#include "platform/ui/AlertView.h"

namespace nvx::walletui {

inline constexpr const char* kAlertOk = "确定";

template <class T>
bool isPasswordRefusal(const Reply<T>& reply) {
  return reply.isRefused() && (reply.code() == "0055" || reply.code() == "0099");
}

template <class T>
void showPasswordFailure(const Reply<T>& reply) {
  if (isPasswordRefusal(reply)) {
    platform::ui::AlertView::create("", reply.text(), std::nullopt, {kAlertOk})->show();
    return;
  }
  if (reply.shouldPrompt()) HudExt::prompt(reply.text());
}

}  // namespace nvx::walletui
