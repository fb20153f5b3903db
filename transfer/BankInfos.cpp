#include "transfer/BankInfos.h"

namespace nvx {

namespace {

bool flagOf(const platform::Json& dic, const char* key) {
  auto text = platform::json::textOnly(dic, key);
  return text && *text == "1";
}

// A bank's code as text, whether the list writes it as a text or as a number (308 is "308"): the
// code is compared and sent as text.
std::optional<std::string> codeOf(const platform::Json& dic, const char* key) {
  const platform::Json* value = platform::json::member(dic, key);
  if (!value || !(value->is_string() || value->is_number())) return std::nullopt;
  return platform::json::asText(*value);
}

}  // namespace

BankInfos BankInfos::initWithDic(const platform::Json& dic) {
  BankInfos bank;
  if (!dic.is_object()) return bank;
  bank.bankName_ = platform::json::textOnly(dic, "bankname");
  bank.bankCode_ = codeOf(dic, "bankcode");
  bank.bankImage_ = platform::json::textOnly(dic, "bankimg");
  bank.batchflag_ = flagOf(dic, "batchflag");
  bank.paymentflag_ = flagOf(dic, "paymentflag");
  bank.commonflag_ = flagOf(dic, "commonflag");
  bank.bankaliasp_ = flagOf(dic, "bankaliasp");
  return bank;
}

std::string BankInfos::description() const {
  auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string("(null)"); };
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  return "bankName:" + text(bankName_) + "  bankCode:" + text(bankCode_) + "  batchflag:" + flag(batchflag_) +
         "  paymentflag:" + flag(paymentflag_) + "  commonflag:" + flag(commonflag_) + "  bankaliasp:" +
         flag(bankaliasp_) + " bankImage:" + text(bankImage_);
}

}  // namespace nvx
