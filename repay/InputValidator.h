// A form that says whether it may go on: its checks in their order, the first failure prompted.
// The answer may wait for the server (a card-bin look-up behind the spinner), so it comes through
// a callback, exactly once; false after a prompt (or silently, when the login has expired and the
// request layer has taken over).
#pragma once
#include <functional>

namespace nvx {

class InputValidator {
 public:
  virtual ~InputValidator() = default;
  virtual void validInputInfos(std::function<void(bool)> answer) = 0;
};

}  // namespace nvx
