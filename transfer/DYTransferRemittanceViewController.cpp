#include "transfer/DYTransferRemittanceViewController.h"
#include "platform/foundation/WeakSelf.h"

namespace nvx {

std::shared_ptr<DYTransferRemittanceViewController> DYTransferRemittanceViewController::create() {
  return std::make_shared<DYTransferRemittanceViewController>();
}

void DYTransferRemittanceViewController::viewDidLoad() {
  TransferRemittanceViewController::viewDidLoad();
  auto weak = platform::weakSelf(this);
  setBeforePushVerityCtrlExecutor([weak](platform::Json& pushDic) {
    if (auto me = weak.lock()) me->updatePushDic(pushDic);
  });
}

void DYTransferRemittanceViewController::updatePushDic(platform::Json& pushDic) const {
  if (paramsEntity_) {
    pushDic["chncode"] = paramsEntity_->channelNo.value_or("");
  } else {
    pushDic.erase("chncode");
  }
}

}  // namespace nvx
