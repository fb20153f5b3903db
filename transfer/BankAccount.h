// A saved payee of the server's list ("getUserCardRecord"), and a bank branch of the branch
// search ("getBankListByKey"). Both are filled from one reply object; fields that are missing or
// not texts stay nothing.
#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace nvx {

struct BankAccount {
  std::optional<std::string> accountName;
  std::optional<std::string> cardNo;
  std::optional<std::string> bankName;
  std::optional<std::string> bankCode;
  std::optional<std::string> cardID;            // the saved record's id ("cardId")
  std::optional<std::string> bankFullName;      // the branch's name
  std::optional<std::string> bankFullNameCode;  // the branch's bank code
  std::optional<std::string> subBankFullNameCode;

  static BankAccount initWithDic(const platform::Json& dic);
  std::string description() const;
};

struct BankOpenInfo {
  std::optional<std::string> bankCodeZ;
  std::optional<std::string> bankCode;
  std::optional<std::string> subCode;
  std::optional<std::string> subName;
  std::optional<std::string> bankName;

  static BankOpenInfo initWithDic(const platform::Json& dic);
  std::string description() const;
};

}  // namespace nvx
