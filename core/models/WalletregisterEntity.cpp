/*
 * Reads the wallet registration reply into three texts and prints them.
 */
#include "core/models/WalletregisterEntity.h"

namespace nvx {

WalletregisterEntity WalletregisterEntity::initWithJson(const platform::Json& json) {
  WalletregisterEntity entity;
  if (!json.is_object()) return entity;
  // A missing or unusable value becomes "", so callers see absent and empty alike; a number such
  // as 12 is kept as "12".
  entity.userId_ = platform::json::text(json, "userId").value_or("");
  entity.userToken_ = platform::json::text(json, "userToken").value_or("");
  entity.psamNo_ = platform::json::text(json, "psamNo").value_or("");
  return entity;
}

std::string WalletregisterEntity::description() const {
  return "\npsamNo : " + psamNo_ + "\nuserId : " + userId_ + "\nuserToken : " + userToken_ + "\n";
}

}  // namespace nvx
