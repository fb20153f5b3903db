/*
 * Turns one JSON record into an entity and prints an entity as text. Only a value that is not an
 * object is refused as a whole; a text that cannot be read stays unset and is printed as "(null)",
 * and a missing "agreement" leaves the entity's initial flag.
 */
#include "repay/CCRepayDateEntity.h"

namespace nvx {

namespace {

// The flag is the value read as a boolean: any number but 0 is YES, as is the text of one.
bool agreementOf(const platform::Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<int64_t>() != 0;
  if (value.is_number_unsigned()) return value.get<uint64_t>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0;
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    // "true", "1" and "010" are YES; "", "000", "-1" and "TRUE" are NO, as digits alone count and
    // one must differ from 0.
    return text == "true" || (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                              text.find_first_not_of('0') != std::string::npos);
  }
  // Null, arrays and objects read as NO.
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
