// The regional bank's transfer (function "2" of its app, and of other partner apps): the transfer
// form, with the caller's channel in the hand-off when the call was verified ("chncode"), and
// without the key when no verified content was handed over.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pay/ThirdPartyAppScheduller.h"
#include "transfer/TransferRemittanceViewController.h"

namespace nvx {

class DYTransferRemittanceViewController : public TransferRemittanceViewController, public PartnerParamsScreen {
 public:
  static constexpr const char* kClassName = "DYTransferRemittanceViewController";

  static std::shared_ptr<DYTransferRemittanceViewController> create();
  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  void setParamsEntity(const TPVerifyDecryptEntity& entity) override { paramsEntity_ = entity; }
  const std::optional<TPVerifyDecryptEntity>& paramsEntity() const { return paramsEntity_; }

 private:
  void updatePushDic(TransferOrder& order) const;

  std::optional<TPVerifyDecryptEntity> paramsEntity_;
};

}  // namespace nvx
