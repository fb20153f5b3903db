// What marks the first screen of a transfer (the transfer form and the screens derived from it):
// the screens after it return to it by this mark, whatever lies between.
#pragma once

namespace nvx {

class TransferFormScreen {
 public:
  virtual ~TransferFormScreen() = default;
};

}  // namespace nvx
