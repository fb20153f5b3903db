#include "transfer/DYTransferRemittanceViewController.h"

namespace nvx {

std::shared_ptr<DYTransferRemittanceViewController> DYTransferRemittanceViewController::create() {
  return std::make_shared<DYTransferRemittanceViewController>();
}

void DYTransferRemittanceViewController::viewDidLoad() {
  TransferRemittanceViewController::viewDidLoad();
  std::weak_ptr<DYTransferRemittanceViewController> weak =
      std::static_pointer_cast<DYTransferRemittanceViewController>(shared_from_this());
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
