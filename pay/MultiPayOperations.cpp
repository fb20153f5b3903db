#include "pay/MultiPayOperations.h"

#include "net/NetUiHooks.h"
#include "pay/CommitJournal.h"
#include "wallet/core/WalletAccountOperations.h"

namespace nvx {

namespace {

class MainApiMultiPayOperations : public MultiPayOperations {
 public:
  void queryPayTypeWithBusid(std::string busid, std::string lpmercd,
                             ReplyCallback<std::vector<PaySupportTypeEntity>> done) override {
    WalletAccountOperations::queryPayTypeWithBusid(std::move(busid), std::nullopt, std::move(lpmercd), std::move(done));
  }

  void getGifMessageType(std::string giftType, ReplyCallback<RedPagerEntity> done) override {
    WalletAccountOperations::getGifMessageType(std::move(giftType), std::nullopt, true, std::move(done));
  }

  void getWalletInfoIsNeedMPBHOD(ReplyCallback<WalletInfo> done) override {
    WalletAccountOperations::getWalletInfoIsNeedMPBHOD(true, std::move(done));
  }

  PayOperations::Prepared commit(const MainApiRequest& prepared,
                                 const std::vector<platform::net::PostField>& fields) override {
    return CommitJournal::journaled(PayOperations::prepareWith(prepared, fields));
  }

  void handleExpiredLogin() override { NetUiHooks::expiredLoginTakenOver(); }
};

}  // namespace

std::shared_ptr<MultiPayOperations> MultiPayOperations::mainApi() {
  return std::make_shared<MainApiMultiPayOperations>();
}

}  // namespace nvx
