#include "repay/CCRepayDateEntity.h"

namespace nvx {

namespace {

bool agreementOf(const platform::Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<int64_t>() == 1;
  if (value.is_number_unsigned()) return value.get<uint64_t>() == 1;
  if (value.is_string()) return value.get<std::string>() == "1" || value.get<std::string>() == "true";
  return false;
}

}  // namespace

std::optional<CCRepayDateEntity> CCRepayDateEntity::initWithJson(const platform::Json& json) {
  if (!json.is_object()) return std::nullopt;
  CCRepayDateEntity entity;
  if (const platform::Json* agreement = platform::json::member(json, "agreement")) entity.agreement = agreementOf(*agreement);
  entity.bankname = platform::json::text(json, "bankname");
  entity.cardcode = platform::json::text(json, "cardcode");
  entity.repaydate = platform::json::text(json, "repaydate");
  return entity;
}

std::string CCRepayDateEntity::description() const {
  return "\nagreement : " + std::to_string(agreement ? 1 : 0) + "\nbankname : " + bankname.value_or("(null)") +
         "\ncardcode : " + cardcode.value_or("(null)") + "\nrepaydate : " + repaydate.value_or("(null)") + "\n";
}

}  // namespace nvx
