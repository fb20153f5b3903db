#include "pay/MultiPayOperations.h"

#include "core/text/StringsTool.h"
#include "net/MainApiRequest.h"
#include "net/NetUiHooks.h"
#include "pay/CommitJournal.h"
#include "pay/PayMoney.h"
#include "platform/foundation/Strings.h"

namespace nvx {

using platform::Json;

namespace {

// A flag of the pay-method answer: true, 1, "1", "true" or "YES".
bool flagOf(const Json& json, const char* key) {
  if (!json.contains(key)) return false;
  const Json& v = json[key];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>() == 1;
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    return s == "1" || s == "true" || s == "YES";
  }
  return false;
}

// The readers of the wallet's replies: a list of pay methods, the red packets, the balance.
std::optional<std::vector<PaySupportTypeEntity>> readPayTypes(const ServerReply& reply) {
  const Json* data = reply.data();
  if (!data || !data->is_array()) return std::nullopt;
  std::vector<PaySupportTypeEntity> types;
  for (const auto& item : *data) {
    auto entity = PaySupportTypeEntity::fromJson(item);
    if (!entity) return std::nullopt;
    types.push_back(*entity);
  }
  return types;
}

std::optional<RedPagerEntity> readRedPackets(const ServerReply& reply) {
  const Json* data = reply.data();
  return data ? RedPagerEntity::fromJson(*data) : std::nullopt;
}

std::optional<WalletInfo> readWalletInfo(const ServerReply& reply) {
  const Json* data = reply.data();
  return data ? WalletInfo::fromJson(*data) : std::nullopt;
}

// No request without a serial: the counter is lost until the terminal is signed in again, and
// nothing was sent.
template <class T>
void seriesLost(ReplyCallback<T> done) {
  std::move(done)(Reply<T>::notSent(platform::Strings::localized("Error_SeriesLost")));
}

class MainApiMultiPayOperations : public MultiPayOperations {
 public:
  void queryPayTypeWithBusid(std::string busid, std::string lpmercd,
                             ReplyCallback<std::vector<PaySupportTypeEntity>> done) override {
    MainApiRequest::get("queryPayType", Identity::Plain)
        .query("busid", busid)
        .query("lpmercd", lpmercd)
        .spinner()
        .call<std::vector<PaySupportTypeEntity>>(readPayTypes, std::move(done));
  }

  void getGifMessageType(std::string giftType, ReplyCallback<RedPagerEntity> done) override {
    const auto series = StringsTool::getSeries();
    if (!series) return seriesLost(std::move(done));
    MainApiRequest::postForm("queryTrans", Identity::Wallet)
        .busid("130002")
        .field("giftType", giftType)
        .field("series", *series)
        .field("tdtm", StringsTool::getTime())
        .keepAlive(false)
        .spinner()
        .call<RedPagerEntity>(readRedPackets, std::move(done));
  }

  void getWalletInfoIsNeedMPBHOD(ReplyCallback<WalletInfo> done) override {
    const auto series = StringsTool::getSeries();
    if (!series) return seriesLost(std::move(done));
    MainApiRequest::postForm("queryTrans", Identity::Wallet)
        .busid("110001")
        .field("tdtm", StringsTool::getTime())
        .field("series", *series)
        .keepAlive(false)
        .spinner()
        .call<WalletInfo>(readWalletInfo, std::move(done));
  }

  PayOperations::Prepared commit(const MainApiRequest& prepared,
                                 const std::vector<platform::net::PostField>& fields) override {
    return CommitJournal::journaled(PayOperations::prepareWith(prepared, fields));
  }

  void handleExpiredLogin() override { NetUiHooks::expiredLoginTakenOver(); }
};

}  // namespace

std::optional<PaySupportTypeEntity> PaySupportTypeEntity::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return PaySupportTypeEntity{flagOf(json, "cardPay"), flagOf(json, "balancePay"), flagOf(json, "giftPay")};
}

int RedPagerEntity::giftCount() const {
  if (giftnum.empty() || giftnum.size() > 9) return 0;
  int n = 0;
  for (char c : giftnum) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<RedPagerEntity> RedPagerEntity::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  RedPagerEntity entity;
  if (json.contains("giftnum")) entity.giftnum = platform::json::asText(json["giftnum"]).value_or("");
  if (json.contains("giftinfo")) {
    if (!json["giftinfo"].is_array()) return std::nullopt;
    // Every packet must carry its id and a face value in whole fen, or the choice could not be
    // checked against the amount due.
    for (const auto& item : json["giftinfo"]) {
      if (!item.is_object() || !item.contains("giftno") || !item.contains("giftamt")) return std::nullopt;
      if (!PayMoney::fenFromWire(item["giftamt"])) return std::nullopt;
    }
    entity.redPacketItems = json["giftinfo"];
  }
  return entity;
}

std::optional<WalletInfo> WalletInfo::fromJson(const Json& json) {
  if (!json.is_object() || !json.contains("amount")) return std::nullopt;
  auto amount = PayMoney::fenFromWire(json["amount"]);
  if (!amount) return std::nullopt;
  auto tamount = json.contains("tamount") ? PayMoney::fenFromWire(json["tamount"]) : amount;
  if (!tamount) return std::nullopt;
  return WalletInfo{*amount, *tamount};
}

std::shared_ptr<MultiPayOperations> MultiPayOperations::mainApi() {
  return std::make_shared<MainApiMultiPayOperations>();
}

}  // namespace nvx
