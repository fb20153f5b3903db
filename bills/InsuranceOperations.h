// The server operations of the insurance road, all on the one request builder, each carrying the
// identity query (uid and vercode) in its address:
//   - the product list ("getInsuranceList") and one product's record ("getInsuranceInfo/<id>");
//   - the user's own record that fills the insured-person form ("getUserInfo/<login name>");
//   - the area and country lists of the pickers;
//   - the rules of a product (the business description whose id is the product's id);
//   - the policy inquiry (business "174") and the prepared commit (business "173"), which the
//     payment order carries to the pay screen, never sent from here.
// The policy itself (dates, insured person, area, country) is a PolicyOrder: the rules of its
// dates and of its policy text are pure functions here, so every screen reads them alike.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"

namespace nvx {

// One policy as the date screen sends it.
struct PolicyOrder {
  std::string name;
  std::string identityCard;
  std::string phone;   // without separators
  std::string email;
  // The product record with "province" and "city" added by the form.
  platform::Json product = platform::Json::object();
  // The chosen country entry, for products that need one.
  std::optional<platform::Json> country;
  std::string startDate;   // "yyyy-MM-dd"
  std::string endDate;     // "yyyy-MM-dd"

  // "start|end|name|e-mail|province|city", then "|<English country name>|<country code>|" when a
  // country was chosen.
  std::string policyText() const;
};

// What the policy inquiry answers: the serial number the commit names (empty when the reply named
// none). The amount charged is the product's price, not the server's.
struct InquiredPolicy {
  std::string sid;
};

// The user's own record as it fills the insured-person form: each field empty when the record
// has none; the identity card nothing when the record holds no card at all.
struct InsuredPerson {
  std::string name;
  std::optional<std::string> identityCard;
  std::string mobile;
  std::string email;
};

// A product of the list as its row shows it: each text empty when the entry has none (or is no
// record at all, which still takes its row).
struct InsuranceProduct {
  std::string id;
  std::string name;
  std::string price;
  std::string oldPrice;
  std::string pictureUrl;
  std::string longDescription;
  std::string shortDescription;
};

class InsuranceOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  static constexpr const char* kInquiryBusid = "174";
  static constexpr const char* kCommitBusid = "173";
  // The longest cover a product may name, in days (a hundred years).
  static constexpr int64_t kMaxPeriodDays = 36600;

  // Each request hands done one Reply with "retData" as it came (null when there was none).
  using Completion = ReplyCallback<platform::Json>;

  // --- requests (main thread); done runs once on the main loop ---
  // The list asks with isPromotion = willNotpromotion ("0" for the promotion list, "1" for the
  // plain one).
  // Its products, in the reply's order; none for a reply whose data is no list.
  static std::shared_ptr<NetService> getInsuranceList(const std::string& willNotpromotion,
                                                      ReplyCallback<std::vector<InsuranceProduct>> done);
  static std::shared_ptr<NetService> getInsuranceInfo(const std::string& isanceId, Completion done);
  static std::shared_ptr<NetService> getUserInfo(ReplyCallback<InsuredPerson> done);
  // The pickers' lists: the areas of every province, and the countries.
  static MainApiRequest cityListRequest();
  static MainApiRequest countryListRequest();
  static std::shared_ptr<NetService> getList(const MainApiRequest& request, Completion done);
  static std::shared_ptr<NetService> getRules(const std::string& isanceId, Completion done);
  // The policy inquiry behind the window's spinner.
  static void queryPolicy(const PolicyOrder& order, ReplyCallback<InquiredPolicy> done);
  // The policy's commit with the inquiry's serial number, for the payment order. Nothing is sent.
  static MainApiRequest commitRequest(const PolicyOrder& order, const std::string& sid);

  // --- rules ---
  // The product's cover in days: its "period" as a whole number from 1 to kMaxPeriodDays; nothing
  // for a product without one (or with one that is no such number).
  static std::optional<int64_t> coverDays(const platform::Json& product);
  // The last day of a cover of days days that starts on start ("yyyy-MM-dd"): the start day
  // counts, so one day ends on the start date. Nothing when start cannot be read or days < 1.
  static std::optional<std::string> endDate(std::string_view start, int64_t days);
  // The calendar day (local time) days days after the moment, "yyyy-MM-dd".
  static std::string dayAfter(platform::WallTime moment, int days);
  // The text with its first "%@" replaced by value (the string table's formats of one value).
  static std::string format(std::string_view text, std::string_view value);
  // A text value of a record ("" when missing or not a text).
  static std::string text(const platform::Json& record, std::string_view key);
};

}  // namespace nvx
