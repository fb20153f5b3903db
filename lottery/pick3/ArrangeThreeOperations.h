// The older lottery interface's pick-3 pages (an XML web interface on a host of its own, HTTPS):
//
//   the current issue   POST "/MobileInterface/GetIssueInfor.ashx" with the form field lotid;
//                       the reply's root holds "issueid"
//   the order           "/interface/WebSitAndMobile.ashx?" followed by the order's query; the
//                       reply's root holds "success" ("True" when paid) and "solutionMoney"
//
// The bet list composes the order's address and keeps it: no screen sends it. Every value of the
// query is escaped on its own, so that a multiple, a number list or an issue holding "&", "=",
// "/" or "|" arrives as typed and cannot add a field of its own.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/Reply.h"

namespace nvx::lottery {
class MStubBase;
}

namespace nvx::lottery::pick3 {

// What the order page answers.
struct ArrangeThreePayment {
  std::string success;        // "True" when the order was paid
  std::string solutionMoney;  // the amount the server took, as it wrote it

  bool paid() const { return success == "True"; }
  // A text that is not an XML document, or lacks an element, leaves that field empty.
  static ArrangeThreePayment read(std::string_view text);
};

// The fields of a pick-3 order, as the bet list holds them.
struct ArrangeThreeOrder {
  std::string uid;
  std::string multiple;               // the multiple field's text
  std::vector<std::string> numbers;   // each bet's numbers (pin_Array)
  std::vector<std::string> betTypes;  // each bet's type (betType_Array)
  std::vector<std::string> counts;    // each bet's count (zhushu_array)
  std::string issueId;
};

class ArrangeThreeOperations {
 public:
  static constexpr const char* kIssuePath = "/MobileInterface/GetIssueInfor.ashx";
  static constexpr const char* kOrderPath = "/interface/WebSitAndMobile.ashx";
  // The older interface's id of pick-3.
  static constexpr const char* kLotteryId = "2";

  // The current issue of pick-3: the issue id (empty when the reply names none, or is no XML
  // document). No reply, an empty one or one that is not UTF-8: "连接超时". The stub is the
  // caller's to cancel when it goes.
  static std::shared_ptr<MStubBase> currentIssue(ReplyCallback<std::string> done);
  static std::string readIssueId(std::string_view text);

  // The order's address on the configured older host: "<host>/interface/WebSitAndMobile.ashx?"
  // with uid, lotid 2, multiNum, matches (the numbers joined by "/"), playid 0, pushCash 0,
  // BetType and Count (joined by ","), issueId and Mark 2, in that order.
  static std::string orderAddress(const ArrangeThreeOrder& order);
};

}  // namespace nvx::lottery::pick3
