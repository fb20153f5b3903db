// The mall's calls on the main-API stand-in:
//   - the delivery addresses of each user ("getUseAddressInfo/<login name>", "defaultFlag" "0" the
//     default only); the test user has one default address; a user without any is answered
//     "无常用收获地址信息";
//   - the bill of a mall order ("createBill" with the mall's merchant id): its mac must be the
//     mall's (the key the mall stand-in signs with), its amount whole fen; the bill inquiry M50005
//     and the commit M20013 of such a bill (amounts as the request hook writes them, the inquiry's fee
//     on top of the bill, one payment per bill; the bill is paid once the commit is accepted, and
//     the mall then lists its order as paid, see linkMallToMainApi);
//   - "sendSMSmsgInfo/<login name>": the bill number sent by text message, its MD5 MAC checked;
//   - the address book: "delAddressMsg/<login name>" (by "id"), "modifyDefaultMsg/<login name>"
//     (by "id"; the one default of the user), "addOrModifyAddress/<login name>" (a form: a new
//     address without "id", else a change of the user's own; name, mobile, a known district and a
//     street of 5 to 50 characters are checked), and the region lists "getProvinceList",
//     "getDistrictList/<city id>" and (through mallCities) a province's cities.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

class MallStandin;

struct MallMainState {
  struct Bill {
    std::string orderNo;
    std::string merId;
    int64_t amountFen = 0;
    std::string sid;
    bool paid = false;
  };

  // The region lists: provinces {"pNm", "pId"}; cities {"cNm", "cId"} by province id; districts
  // {"aNm", "aId", "pNm", "pId", "cNm", "cId"} by city id.
  std::vector<platform::Json> provinces{platform::Json::object({{"pNm", "北京市"}, {"pId", "1"}}),
                                        platform::Json::object({{"pNm", "上海市"}, {"pId", "2"}})};
  std::map<std::string, std::vector<platform::Json>> cities{
      {"1", {platform::Json::object({{"cNm", "北京市"}, {"cId", "101"}})}},
      {"2", {platform::Json::object({{"cNm", "上海市"}, {"cId", "201"}})}}};
  std::map<std::string, std::vector<platform::Json>> districts{
      {"101",
       {platform::Json::object({{"aNm", "东城区"}, {"aId", "10102"}, {"pNm", "北京市"}, {"pId", "1"}, {"cNm", "北京市"}, {"cId", "101"}}),
        platform::Json::object({{"aNm", "朝阳区"}, {"aId", "10101"}, {"pNm", "北京市"}, {"pId", "1"}, {"cNm", "北京市"}, {"cId", "101"}})}},
      {"201",
       {platform::Json::object({{"aNm", "黄浦区"}, {"aId", "20101"}, {"pNm", "上海市"}, {"pId", "2"}, {"cNm", "上海市"}, {"cId", "201"}}),
        platform::Json::object({{"aNm", "徐汇区"}, {"aId", "20102"}, {"pNm", "上海市"}, {"pId", "2"}, {"cNm", "上海市"}, {"cId", "201"}})}}};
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
  int addressesIssued = 600;
};

// "createBill" of a mall order (the route itself dispatches by the order's kind).
bool isMallBill(MainApiStandin::RouteContext& call);
HttpStandin::Reply createMallBill(MainApiStandin::RouteContext& call);
// loginName's address record of that id, or null when it is none of theirs.
platform::Json mallAddressRecord(MainApiStandin& server, const std::string& loginName, const std::string& addressId);
// Whether the bill of the mall order of that number is paid.
bool mallOrderPaid(MainApiStandin& server, const std::string& orderNo);
// The mall stand-in asks the main API's for what the main API keeps: the user's session, the
// delivery addresses and whether an order's bill is paid (so that a paid order is listed as paid).
void linkMallToMainApi(MallStandin& mall, MainApiStandin& main);

// "getCityListOfProvince/<province id>": a province's cities for the address form.
HttpStandin::Reply mallCities(MainApiStandin::RouteContext& call);

void addMallRoutes(MainApiStandin& server);

}  // namespace standin
