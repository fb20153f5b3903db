// Told how many instalment records are left after one was deleted (the entry page disables its
// records button at 0).
#pragma once

namespace nvx {

class ButtonReDisplay {
 public:
  virtual ~ButtonReDisplay() = default;
  virtual void resetButtonWithHistoryCount(int count) = 0;
};

}  // namespace nvx
