// The mall's calls on the main-API stand-in:
//   - the delivery addresses of each user ("getUseAddressInfo/<login name>", "defaultFlag" "0" the
//     default only); the test user has one default address; a user without any is answered
//     "无常用收获地址信息";
//   - the bill of a mall order ("createBill" with the mall's merchant id): its mac must be the
//     mall's (the key the mall stand-in signs with), its amount whole fen; the bill inquiry M50005
//     and the commit M20013 of such a bill (amounts as the request hook writes them, the inquiry's fee
//     on top of the bill,
//     one payment per bill);
//   - "sendSMSmsgInfo/<login name>": the bill number sent by text message, its MD5 MAC checked.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct MallMainState {
  struct Bill {
    std::string orderNo;
    std::string merId;
    int64_t amountFen = 0;
    std::string sid;
    bool paid = false;
  };

  // Address records by login name.
  std::map<std::string, std::vector<platform::Json>> addresses{
      {"13800000000",
       {platform::Json::object({{"id", "501"}, {"perName", "张三"}, {"mobile", "13800000000"}, {"province", "北京市"},
                                {"pid", "1"}, {"city", "北京市"}, {"cid", "101"}, {"area", "朝阳区"}, {"aid", "10101"},
                                {"address", "建国路88号"}, {"zipcode", "000000"}, {"defaultFlag", "0"}})}}};
  // The fee in fen the inquiry of a mall bill adds.
  int64_t inquiryFeeFen = 0;
  std::map<std::string, Bill> bills;
  // The query fields of every mall bill creation, and every text message accepted.
  std::vector<std::map<std::string, std::string>> billRequests;
  std::vector<std::map<std::string, std::string>> messages;
  int issued = 0;
};

// "createBill" of a mall order (the route itself dispatches by the order's kind).
bool isMallBill(MainApiStandin::RouteContext& call);
HttpStandin::Reply createMallBill(MainApiStandin::RouteContext& call);
// Whether addressId is one of loginName's addresses.
bool ownsMallAddress(MainApiStandin& server, const std::string& loginName, const std::string& addressId);

void addMallRoutes(MainApiStandin& server);

}  // namespace standin
