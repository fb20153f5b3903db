/*
 * Copies server reply objects field by field into payee and branch records, and renders either
 * record as one line of labelled values for reading, not for parsing back.
 */
#include "transfer/BankAccount.h"

namespace nvx {

namespace {

// Keeps an absent value apart from an empty one: nothing prints as "(null)", while "" prints as no
// characters after its label.
std::string payeeShown(const std::optional<std::string>& v) { return v.value_or("(null)"); }

}  // namespace

// Each key is read on its own and no failure is reported, so a caller that needs a field must test
// it.
BankAccount BankAccount::initWithDic(const platform::Json& dic) {
  BankAccount a;
  a.accountName = platform::json::text(dic, "accountName");
  a.cardNo = platform::json::text(dic, "cardNo");
  a.bankName = platform::json::text(dic, "bankName");
  a.bankCode = platform::json::text(dic, "bankCode");
  a.cardID = platform::json::text(dic, "cardId");
  a.bankFullName = platform::json::text(dic, "bankFullName");
  a.bankFullNameCode = platform::json::text(dic, "bankFullNameCode");
  a.subBankFullNameCode = platform::json::text(dic, "subBankFullNameCode");
  return a;
}

// With no cardNo the second line reads ",_cardNo(null)"; only the first label has a colon.
std::string BankAccount::description() const {
  return "_accountName:" + payeeShown(accountName) + "\n,_cardNo" + payeeShown(cardNo) + "\n,_bankName" + payeeShown(bankName) +
         "\n,_bankCode" + payeeShown(bankCode) + "\n,_cardID" + payeeShown(cardID) + "\n,_bankFullName" + payeeShown(bankFullName) +
         "\n,_bankFullNameCode" + payeeShown(bankFullNameCode) + "\n,_subBankFullNameCode" + payeeShown(subBankFullNameCode);
}

// bankCodeZ and bankCode come from separate keys, and neither stands in for the other when one is
// absent.
BankOpenInfo BankOpenInfo::initWithDic(const platform::Json& dic) {
  BankOpenInfo b;
  b.bankCodeZ = platform::json::text(dic, "bankCodeZ");
  b.bankCode = platform::json::text(dic, "bankCode");
  b.subCode = platform::json::text(dic, "subCode");
  b.subName = platform::json::text(dic, "subName");
  b.bankName = platform::json::text(dic, "bankName");
  return b;
}

std::string BankOpenInfo::description() const {
  return "bankCodeZ:" + payeeShown(bankCodeZ) + "   bankCode:" + payeeShown(bankCode) + "   subCode:" + payeeShown(subCode) +
         "   subName:" + payeeShown(subName) + "   bankName:" + payeeShown(bankName) + "   ";
}

}  // namespace nvx
