/*
 * Answers the calls around utility bills: the areas of a business, the form description of an
 * area, the bill inquiry and the checks on its two commits. addUtilityRoutes puts the inquiry and
 * the checks into BusidRules by business code and adds the two path routes to the server. They all
 * work on one UtilityState, which its constructor fills with water and stockSimulatedUtilities
 * extends with other businesses. An inquiry stores its serial number there, and a commit "M80003"
 * must name that number, so the inquiry has to come first.
 */
#include "standin/mainapi/UtilityRoutes.h"

#include "standin/mainapi/BillsRoutes.h"
#include "standin/mainapi/BusidRules.h"
#include "standin/mainapi/PayRoutes.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kUtilityNoSuchBill = "3001";
constexpr std::string_view kUtilityNoSuchInquiry = "3002";
constexpr std::string_view kUtilityPaidBefore = "3003";

// A description as the server's people write it: bare keys, single quotes, a note with a time and
// an apostrophe, a shared definition included twice, a list whose options bring their own rows.
constexpr const char* kShanghai = R"text([
  {type:'common', childs:[{name:'billnoDef', type:'text', key:'billno', title:'缴费号码', hint:'请输入缴费号码', maxLength:'20', regular:'[0-9]{10}', regularText:'缴费号码为10位数字'}]},
  {type:'list', title:'缴费单位', key:'unit', data:[{text:'自来水公司', value:'SH01'}]},
  {type:'hidden', key:'subbusid', value:'SHWATER'},
  {type:'hidden', key:'queryTrans', value:'SHQUERY'},
  {type:'label', layout:'note', value:"每日 08:30-22:00 可缴费，以'营业厅'办公时间为准"},
  {include:'billnoDef'}
])text";

// The chosen option brings its own row, so the form yields either "billno" or "mobileno";
// checkCommit therefore asks for one of the two and not for both.
constexpr const char* kBeijing = R"text([
  {type:'hidden', key:'subbusid', value:'BJWATER'},
  {type:'list', title:'缴费类型', key:'kind', data:[
     {text:'按户号', value:'H', childs:[{type:'barcode', key:'billno', title:'户号', hint:'扫描或输入户号'}]},
     {text:'按手机', value:'M', childs:[{type:'text', key:'mobileno', title:'手机号', separate:1, inputType:'2'}]}]},
  {type:'text', key:'amount', title:'缴费金额', multiple:'0.1'}
])text";

Json area(const char* text, const char* value) { return Json::object({{"text", text}, {"value", value}}); }

// Serial numbers come from the size of the inquiries map: the first is "U1", the next "U2". They
// stay unique only while no inquiry is removed. Asking for the same bill twice gives two serial
// numbers.
HttpStandin::Reply inquire(Call& call) {
  auto& state = call.feature<UtilityState>();
  const std::string billno = call.fieldOr("billno");
  const std::string subbusid = call.fieldOr("subbusid");
  if (billno.empty() || subbusid.empty()) return call.error(MainApiStandin::kBadRequest, "缺少账单号");
  auto it = state.bills.find(billno);
  if (it == state.bills.end()) return call.error(kUtilityNoSuchBill, "账单不存在");
  const std::string sid = "U" + std::to_string(state.inquiries.size() + 1);
  state.inquiries[sid] = {billno, subbusid};
  Json data = Json::object();
  data["sid"] = sid;
  data["billno"] = billno;
  // The price goes out in fen without a decimal point: the bill of 123.45 yuan answers "12345".
  data["price"] = std::to_string(it->second.priceFen);
  data["yeorqf"] = it->second.yeorqf;
  data["cardType"] = it->second.cardType;
  data["收费单位"] = "自来水公司";
  data["jfdate"] = "202612";
  return call.ok(std::move(data));
}

// Returns the refusal, or nothing when the commit may go on. It only reads: neither the amount nor
// the inquiry is changed here.
Call::Refusal checkCommit(Call& call, std::optional<int64_t>& fen, bool afterInquiry) {
  if (call.fieldOr("subbusid").empty()) return call.error(MainApiStandin::kBadRequest, "缺少业务代码");
  if (call.fieldOr("billno").empty() && call.fieldOr("mobileno").empty()) {
    return call.error(MainApiStandin::kBadRequest, "缺少账单号");
  }
  // An amount that did not parse arrives empty and is refused together with zero.
  if (!fen || *fen <= 0) return call.error(MainApiStandin::kBadRequest, "金额错误");
  // "M80004" ends here. The checks below need the stored inquiry of "M80003".
  if (!afterInquiry) return std::nullopt;
  auto& state = call.feature<UtilityState>();
  auto it = state.inquiries.find(call.fieldOr("srcsid"));
  if (it == state.inquiries.end()) return call.error(kUtilityNoSuchInquiry, "查询流水号不存在");
  // inquire stores no empty bill number, so a commit that carries only "mobileno" fails here and
  // can pass only as "M80004".
  if (it->second.billno != call.fieldOr("billno")) return call.error(MainApiStandin::kBadRequest, "账单号不符");
  if (isInquiryPaid(call, it->first)) return call.error(kUtilityPaidBefore, "交易已支付");
  return std::nullopt;
}

}  // namespace

// The description keys are "business/area", the same text getBizConfig builds from its path; the
// area half must equal the "value" of an area in the city list.
UtilityState::UtilityState() {
  cities["shuifei"] = Json::array({area("上海", "310000"), area("北京", "110000")});
  descriptions["shuifei/310000"] = kShanghai;
  descriptions["shuifei/110000"] = kBeijing;
  bills["0571000001"] = {12345, "", "0"};
}

void addUtilityRoutes(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  rules.inquiries["M50020"] = inquire;
  rules.commits["M80003"] = [](Call& call, std::optional<int64_t>& fen) { return checkCommit(call, fen, true); };
  rules.commits["M80004"] = [](Call& call, std::optional<int64_t>& fen) { return checkCommit(call, fen, false); };

  server.addRoute("getCityList/", [](Call& call) {
    const auto& segments = call.segments();
    auto& cities = call.feature<UtilityState>().cities;
    // Segment 0 is the method and segment 1 the business. The size is tested first because
    // segments[1] may not exist; an unknown business gets an empty list, not an error.
    auto it = segments.size() == 2 ? cities.find(segments[1]) : cities.end();
    return call.ok(it != cities.end() ? it->second : Json::array());
  });
  server.addRoute("getBizConfig/", [](Call& call) {
    const auto& segments = call.segments();
    if (segments.size() != 3) return call.error(MainApiStandin::kBadRequest, "参数错误");
    auto& state = call.feature<UtilityState>();
    // A JSON form wins over a hand-written one under the same key.
    if (auto json = state.jsonDescriptions.find(segments[1] + "/" + segments[2]); json != state.jsonDescriptions.end()) {
      return call.ok(json->second);
    }
    auto& descriptions = state.descriptions;
    auto it = descriptions.find(segments[1] + "/" + segments[2]);
    if (it == descriptions.end()) return call.error(MainApiStandin::kNotFound, "该地区暂未开通");
    // Written by hand: the body is not JSON, as the server sends it.
    return HttpStandin::Reply::text(R"({retStatus:{retCode:'0000', errMsg:''}, retData:)" + it->second + "}", 200);
  });
}

void stockSimulatedUtilities(MainApiStandin& server) {
  struct Utility {
    const char* business;
    const char* title;
    const char* company;
    const char* code;
  };
  constexpr Utility kUtilities[] = {
      {"dianfei", "电费户号", "电力公司", "POWER"},
      {"ranqifei", "燃气户号", "燃气公司", "GAS"},
      {"tongxinfei", "电话号码", "电信公司", "PHONE"},
  };
  // The lock is held over the whole loop, so no request that takes it sees a business with its
  // cities but without its forms.
  auto lock = server.lock();
  auto& state = server.feature<UtilityState>();
  for (const Utility& u : kUtilities) {
    state.cities[u.business] = Json::array({area("北京", "110000"), area("上海", "310000")});
    for (const char* areaCode : {"110000", "310000"}) {
      const std::string city = std::string(areaCode) == "110000" ? "BJ" : "SH";
      // For "dianfei/110000" this gives the unit "BJ01", the subbusid "BJPOWER" and the queryTrans
      // "BJQUERY". A description already stored under the key is replaced.
      state.descriptions[std::string(u.business) + "/" + areaCode] =
          std::string("[\n  {type:'list', title:'缴费单位', key:'unit', data:[{text:'") + u.company + "', value:'" + city +
          "01'}]},\n  {type:'hidden', key:'subbusid', value:'" + city + u.code + "'},\n  {type:'hidden', key:'queryTrans', value:'" +
          city + "QUERY'},\n  {type:'text', key:'billno', title:'" + u.title + "', hint:'请输入" + u.title +
          "', maxLength:'20', regular:'[0-9]{10}', regularText:'" + u.title + "为10位数字'}\n]";
    }
  }
}

}  // namespace standin
