#include "transfer/BankAccount.h"

namespace nvx {

namespace {

std::optional<std::string> payeeText(const platform::Json& dic, const char* key) {
  if (!dic.is_object() || !dic.contains(key)) return std::nullopt;
  const platform::Json& value = dic[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return platform::json::asText(value);
  return std::nullopt;
}

std::string shown(const std::optional<std::string>& v) { return v.value_or("(null)"); }

}  // namespace

BankAccount BankAccount::initWithDic(const platform::Json& dic) {
  BankAccount a;
  a.accountName = payeeText(dic, "accountName");
  a.cardNo = payeeText(dic, "cardNo");
  a.bankName = payeeText(dic, "bankName");
  a.bankCode = payeeText(dic, "bankCode");
  a.cardID = payeeText(dic, "cardId");
  a.bankFullName = payeeText(dic, "bankFullName");
  a.bankFullNameCode = payeeText(dic, "bankFullNameCode");
  a.subBankFullNameCode = payeeText(dic, "subBankFullNameCode");
  return a;
}

std::string BankAccount::description() const {
  return "_accountName:" + shown(accountName) + "\n,_cardNo" + shown(cardNo) + "\n,_bankName" + shown(bankName) +
         "\n,_bankCode" + shown(bankCode) + "\n,_cardID" + shown(cardID) + "\n,_bankFullName" + shown(bankFullName) +
         "\n,_bankFullNameCode" + shown(bankFullNameCode) + "\n,_subBankFullNameCode" + shown(subBankFullNameCode);
}

BankOpenInfo BankOpenInfo::initWithDic(const platform::Json& dic) {
  BankOpenInfo b;
  b.bankCodeZ = payeeText(dic, "bankCodeZ");
  b.bankCode = payeeText(dic, "bankCode");
  b.subCode = payeeText(dic, "subCode");
  b.subName = payeeText(dic, "subName");
  b.bankName = payeeText(dic, "bankName");
  return b;
}

std::string BankOpenInfo::description() const {
  return "bankCodeZ:" + shown(bankCodeZ) + "   bankCode:" + shown(bankCode) + "   subCode:" + shown(subCode) +
         "   subName:" + shown(subName) + "   bankName:" + shown(bankName) + "   ";
}

}  // namespace nvx
