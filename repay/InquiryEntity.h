// The replies of repayment without a card, read from the data object of a "0000" reply. Every
// field is the server's text as sent (a number is taken as its text); a missing key leaves it
// empty. Verification states ("regstat", "status"): "1" passed, "2" in progress, "0" and "9"
// failed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace nvx {

// The real-name check, the real-name status and the signing.
struct SigningEntity {
  std::string regstat;
  std::string sytm;

  static std::optional<SigningEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

// One signed pair: a debit card (o: the paying card) and a credit card (i: the repaid card).
struct InquiryItemEntity {
  std::string obankcode;
  std::string oicon;
  std::string obankname;
  std::string ocardNo;
  std::string ibankcode;
  std::string iicon;
  std::string ibankname;
  std::string icardNo;
  std::string status;

  static std::optional<InquiryItemEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

// The signed-pair query. info holds one item per object element of the reply's "info" list, in
// reply order; anything else in the list, or an "info" that is no list, gives no item.
struct InquiryEntity {
  std::string oacctnum;
  std::string iacctnum;
  std::string custname;
  std::string agrenum;
  std::string rownum;
  std::string regstat;
  std::string sid;
  std::vector<InquiryItemEntity> info;

  static std::optional<InquiryEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

// The unbinding.
struct repayEntity {
  std::string sytm;
  std::string fee;

  static std::optional<repayEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

struct RelievingEntity {
  std::string regstat;

  static std::optional<RelievingEntity> initWithJson(const platform::Json& json);
  std::string description() const;
};

struct FeeInquiry {
  std::string price;
  std::string fee;
  std::string sid;
  std::string sytm;

  static std::optional<FeeInquiry> initWithJson(const platform::Json& json);
  std::string description() const;
};

}  // namespace nvx
