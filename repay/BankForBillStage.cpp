/*
 * Reads a bank from one JSON list entry, turning each absent text into an empty one so that
 * callers meet no missing value.
 */
#include "repay/BankForBillStage.h"

namespace nvx {

BankForBillStage BankForBillStage::initWithDictionary(const platform::Json& dic) {
  BankForBillStage bank;
  auto text = [&](const char* key) { return platform::json::text(dic, key).value_or(""); };
  bank.bankcode_ = text("bankcode");
  bank.bankimg_ = text("bankimg");
  bank.bankname_ = text("bankname");
  bank.mustpay_ = text("mustpay");
  bank.status_ = text("status");
  return bank;
}

}  // namespace nvx
