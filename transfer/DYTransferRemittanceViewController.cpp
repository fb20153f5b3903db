/*
 * Adds one step to the transfer form: after the base class has loaded, it registers a callback
 * that puts the partner call's channel into the order before the hand-off.
 */
#include "transfer/DYTransferRemittanceViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<DYTransferRemittanceViewController> DYTransferRemittanceViewController::create() {
  return std::make_shared<DYTransferRemittanceViewController>();
}

void DYTransferRemittanceViewController::viewDidLoad() {
  TransferRemittanceViewController::viewDidLoad();
  auto weak = platform::weakSelf(this);
  setBeforePushVerityCtrlExecutor([weak](TransferOrder& order) {
    if (auto me = weak.lock()) me->updatePushDic(order);
  });
}

void DYTransferRemittanceViewController::updatePushDic(TransferOrder& order) const {
  if (paramsEntity_) {
    // An entity without a channel gives an empty chncode, which is distinct from the unset one
    // below.
    order.chncode = paramsEntity_->channelNo.value_or("");
  } else {
    order.chncode.reset();
  }
}

}  // namespace nvx
