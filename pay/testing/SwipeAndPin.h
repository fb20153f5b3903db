// A user's card payment on a pay screen, as the road tests of every business drive it: the test
// card through the simulated box once the screen waits for it, the PIN on the screen's own keypad,
// then Done.
#pragma once
#include <memory>
#include <string_view>

#include "app/ui/NVXKeyboardView.h"

namespace nvx::testing {

// False at the first step that does not happen. pump(predicate, seconds) is the fixture's own
// way of letting virtual time and the sockets run.
template <class Box, class Screen, class Pump>
bool swipeTypePinAndTapDone(Box& box, Screen& swipe, Pump&& pump, std::string_view pin = "123456") {
  if (!pump([&] { return box.isArmed(); }, 10) || !box.swipe()) return false;
  if (!pump([&] { return !swipe.track().empty(); }, 10)) return false;
  auto keypad = std::dynamic_pointer_cast<NVXKeyboardView>(swipe.passwordTextField()->inputView());
  if (!keypad) return false;
  for (char c : pin) swipe.keyboadView(*keypad, c - '0');
  return swipe.doneButton()->tap();
}

}  // namespace nvx::testing
