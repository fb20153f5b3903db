/*
 * Sells insurance policies against a product table held in InsuranceState. The list and detail
 * routes show the products, the inquiry checks an order and stores it under an "I" serial, and the
 * commit check compares the payment with that stored order. The commit reply then issues the
 * policy number and writes it into the inquiry. An empty policyId is therefore the mark of an
 * inquiry still open to payment, and a filled one makes the next commit on the same serial fail.
 */
#include "standin/mainapi/InsuranceRoutes.h"

#include <charconv>
#include <chrono>
#include <regex>

#include "standin/mainapi/BusidRules.h"

namespace standin {

namespace {

using platform::Json;
using Call = MainApiStandin::RouteContext;

constexpr std::string_view kNoSuchProduct = "3101";
// Used for a malformed policy text at the inquiry and for insured details that differ from the
// inquiry at the commit.
constexpr std::string_view kBadPolicy = "3102";
constexpr std::string_view kInsuranceNoSuchInquiry = "3002";
constexpr std::string_view kPolicyIssued = "3003";

// The keys a list entry carries; the detail record has the rest.
constexpr const char* kListKeys[] = {"isanceId", "isanceName", "isancePrice", "oldPrice",
                                     "isanceSrc", "longDescription", "shortDescription"};

// Stores every value as text, numbers included, which is the form textOf reads. A repeated key
// keeps its last value.
Json record(std::initializer_list<std::pair<const char*, std::string>> fields) {
  Json o = Json::object();
  for (const auto& [k, v] : fields) o[k] = v;
  return o;
}

// A missing key and a value that is not text both read as empty, so a period stored as a JSON
// number would count as absent.
std::string textOf(const Json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps empty parts, so the result has one part more than there are bars: "a|b|" gives "a", "b"
// and "". policyFault relies on this to see a closing bar.
std::vector<std::string> split(const std::string& text, char bar) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(bar, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + 1;
  }
}

// The pattern guarantees digits, so the number conversions cannot throw.
std::optional<std::chrono::sys_days> day(const std::string& text) {
  static const std::regex kDay("^([0-9]{4})-([0-9]{2})-([0-9]{2})$");
  std::smatch m;
  if (!std::regex_match(text, m, kDay)) return std::nullopt;
  std::chrono::year_month_day d{std::chrono::year(std::stoi(m[1])), std::chrono::month(std::stoul(m[2])),
                                std::chrono::day(std::stoul(m[3]))};
  // Refuses dates that have the right shape but do not exist, such as 30 February.
  if (!d.ok()) return std::nullopt;
  return std::chrono::sys_days(d);
}

// The yuan price of a product ("128.00") in fen.
std::optional<int64_t> fenOf(const std::string& yuan) {
  // Nine digits at most before the point keep the conversion and the factor of 100 well inside 64
  // bits.
  static const std::regex kYuan("^([0-9]{1,9})(?:\\.([0-9]{1,2}))?$");
  std::smatch m;
  if (!std::regex_match(yuan, m, kYuan)) return std::nullopt;
  std::string cents = m[2].matched ? m[2].str() : "";
  // Pads on the right, so "128.5" means 50 cents and gives 12850, and "99" gives 9900.
  cents.resize(2, '0');
  return std::stoll(m[1]) * 100 + std::stoll(cents);
}

// Why a policy text does not describe a policy of the product, or nothing when it does.
std::optional<std::string> policyFault(const std::string& addpad, const Json& product) {
  const bool needsCountry = textOf(product, "isanceType") == "1";
  std::vector<std::string> parts = split(addpad, '|');
  if (needsCountry) {
    // Eight fields with a closing bar split into nine parts, the last of them empty. Fields 6 and
    // 7 are checked here, since the loop below stops at field 5.
    if (parts.size() != 9 || !parts[8].empty()) return "保单信息缺少目的地国家";
    if (parts[6].empty() || parts[7].empty()) return "保单信息缺少目的地国家";
  } else if (parts.size() != 6) {
    return "保单信息格式错误";
  }
  // Fields 0 and 1 are left out because the date parsing below refuses them when empty. The part
  // count was settled above, so the indexes are in range.
  for (size_t i = 2; i < 6; ++i) {
    if (parts[i].empty()) return "保单信息不完整";
  }
  auto start = day(parts[0]), end = day(parts[1]);
  if (!start || !end) return "保险日期错误";
  int period = 0;
  const std::string p = textOf(product, "period");
  auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), period);
  // The whole text must be a number of at least 1; trailing characters, as in "7d", are refused.
  if (ec != std::errc() || ptr != p.data() + p.size() || period < 1) return "产品保障期限错误";
  // The first and the last day both count as covered, so a period of 7 starting on 1 March must
  // end on 7 March, a difference of 6 days.
  if (*end - *start != std::chrono::days(period - 1)) return "保险止期与保障期限不符";
  return std::nullopt;
}

// Eleven digits beginning with 1, without a country prefix or separators.
bool isInsuredMobile(const std::string& text) {
  static const std::regex kMobile("^1[0-9]{10}$");
  return std::regex_match(text, kMobile);
}

// Stores the order only after all checks have passed, so a refused inquiry uses up no serial.
HttpStandin::Reply inquireInsurance(Call& call) {
  auto& state = call.feature<InsuranceState>();
  const std::string billno = call.fieldOr("billno");
  const auto* product = state.product(billno);
  if (!product) return call.error(kNoSuchProduct, "保险产品不存在");
  auto fen = Call::amount12(call.fieldOr("amount"));
  // Both sides are optionals: a product price that cannot be parsed is empty and never equals a
  // given amount, so the inquiry is refused. For "20.00" the amount must come to 2000 fen.
  if (!fen || fen != fenOf(textOf(product->record, "isancePrice"))) return call.error(MainApiStandin::kBadRequest, "金额错误");
  // The last member, policyId, starts empty, which marks the inquiry as unpaid.
  InsuranceState::Inquiry inquiry{billno, *fen, call.fieldOr("idnumber"), call.fieldOr("mobileno"),
                                  call.fieldOr("addpad"), {}};
  if (inquiry.idnumber.empty()) return call.error(MainApiStandin::kBadRequest, "缺少证件号码");
  if (!isInsuredMobile(inquiry.mobileno)) return call.error(MainApiStandin::kBadRequest, "手机号码错误");
  if (auto fault = policyFault(inquiry.addpad, product->record)) return call.error(kBadPolicy, *fault);
  // Numbered by the map's size plus one, which is unique as long as inquiries are never erased.
  const std::string sid = "I" + std::to_string(state.inquiries.size() + 1);
  state.inquiries[sid] = std::move(inquiry);
  return call.ok(Json::object({{"sid", sid}, {"billno", billno}, {"price", std::to_string(*fen)}}));
}

// Only compares and changes nothing; the policy is issued by the commit reply registered in
// addInsuranceRoutes.
Call::Refusal checkInsuranceCommit(Call& call, std::optional<int64_t>& fen) {
  auto& state = call.feature<InsuranceState>();
  auto it = state.inquiries.find(call.fieldOr("srcsid"));
  if (it == state.inquiries.end()) return call.error(kInsuranceNoSuchInquiry, "查询流水号不存在");
  const InsuranceState::Inquiry& inquiry = it->second;
  // Tested before the other fields, so a serial already used answers as paid even when the rest of
  // the request differs.
  if (!inquiry.policyId.empty()) return call.error(kPolicyIssued, "交易已支付");
  if (call.fieldOr("billno") != inquiry.billno) return call.error(MainApiStandin::kBadRequest, "保险产品不符");
  if (!fen || *fen != inquiry.amountFen) return call.error(MainApiStandin::kBadRequest, "金额不符");
  // The texts must match the inquiry exactly, character for character. That is why the policy text
  // is not parsed again here.
  if (call.fieldOr("idnumber") != inquiry.idnumber || call.fieldOr("mobileno") != inquiry.mobileno ||
      call.fieldOr("addpad") != inquiry.addpad) {
    return call.error(kBadPolicy, "保单信息与查询不符");
  }
  return std::nullopt;
}

}  // namespace

InsuranceState::InsuranceState() {
  // Values are served without trimming, so the blanks around this name reach the client.
  products.push_back({record({{"isanceId", "INS001"},
                              {"isanceName", " 境内旅行意外险 "},
                              {"isancePrice", "20.00"},
                              {"oldPrice", ""},
                              {"isanceSrc", ""},
                              {"longDescription", "出行意外伤害保障，最高赔付十万元"},
                              {"shortDescription", ""},
                              {"buyReason", "<p>购买理由</p>"},
                              {"proFeatures", "<p>产品特色</p>"},
                              {"interest", "<p>保险利益</p>"},
                              {"extend01", ""},
                              {"isanceType", "0"},
                              {"period", "7"}}),
                      false});
  // isanceType "1" makes policyFault demand the two further fields and the closing bar. The price
  // of "128.50" means an inquiry amount of 12850 fen.
  products.push_back({record({{"isanceId", "INS002"},
                              {"isanceName", "境外旅行保障计划"},
                              {"isancePrice", "128.50"},
                              {"oldPrice", ""},
                              {"isanceSrc", ""},
                              {"longDescription", "境外出行医疗与意外保障"},
                              {"shortDescription", ""},
                              {"buyReason", "<p>境外购买理由</p>"},
                              {"proFeatures", "<p>境外产品特色</p>"},
                              {"interest", "<p>境外保险利益</p>"},
                              {"extend01", "<p>理赔须知</p>"},
                              {"isanceType", "1"},
                              {"period", "30"}}),
                      false});
  // The one promotion, so it appears only in the list for isPromotion "0". Its period of 365 puts
  // the end date 364 days after the start.
  products.push_back({record({{"isanceId", "FIN001"},
                              {"isanceName", "一年期家财险"},
                              {"isancePrice", "99.00"},
                              {"oldPrice", "150.00"},
                              {"isanceSrc", ""},
                              {"longDescription", "家庭财产综合保障"},
                              {"shortDescription", "限时优惠六六折"},
                              {"buyReason", "<p>家财购买理由</p>"},
                              {"proFeatures", "<p>家财产品特色</p>"},
                              {"interest", "<p>家财保险利益</p>"},
                              {"extend01", "  "},
                              {"isanceType", "0"},
                              {"period", "365"}}),
                      true});
  areas = Json::array({record({{"cNm", "北京"}, {"cNmC", "beijing"}, {"pNm", "北京"}}),
                       record({{"cNm", "广州"}, {"cNmC", "guangzhou"}, {"pNm", "广东"}}),
                       record({{"cNm", "上海"}, {"cNmC", "shanghai"}, {"pNm", "上海"}}),
                       record({{"cNm", "保定"}, {"cNmC", "baoding"}, {"pNm", "河北"}}),
                       record({{"cNm", "深圳"}, {"cNmC", "shenzhen"}, {"pNm", "广东"}})});
  countries = Json::array(
      {record({{"countryNameCn", "日本"}, {"countryCnPy", "riben"}, {"countryNameUs", "Japan"}, {"countryCode", "JP"}}),
       record({{"countryNameCn", "法国"}, {"countryCnPy", "faguo"}, {"countryNameUs", "France"}, {"countryCode", "FR"}}),
       record({{"countryNameCn", "德国"}, {"countryCnPy", "deguo"}, {"countryNameUs", "Germany"}, {"countryCode", "DE"}})});
}

// Returns a pointer into the products vector, which adding or removing products can invalidate.
// The first match wins if an id occurs twice, and an unknown id gives null.
const InsuranceState::Product* InsuranceState::product(std::string_view id) const {
  for (const Product& p : products) {
    if (textOf(p.record, "isanceId") == id) return &p;
  }
  return nullptr;
}

// The size is tested before the second segment is read. Any other value there gives false.
bool isInsuranceCityList(Call& call) {
  const auto& segments = call.segments();
  return segments.size() == 2 && segments[1] == "0000";
}

HttpStandin::Reply insuranceCities(Call& call) { return call.ok(call.feature<InsuranceState>().areas); }

void addInsuranceRoutes(MainApiStandin& server) {
  auto& rules = server.feature<BusidRules>();
  rules.inquiries["174"] = inquireInsurance;
  rules.commits["173"] = checkInsuranceCommit;
  rules.commitReplies["173"] = [](Call& call, Json& data) {
    auto& state = call.feature<InsuranceState>();
    // Derived from the policies issued so far, so the list must only grow or numbers would repeat.
    const std::string number = std::to_string(state.policies.size() + 1);
    // Pads the number to ten digits: the first policy is "PL0000000001". The min keeps the
    // unsigned subtraction from wrapping round once a number has more than ten digits.
    state.policies.push_back("PL" + std::string(10 - std::min<size_t>(10, number.size()), '0') + number);
    data["policyId"] = state.policies.back();
    // Closes the inquiry: once policyId is filled, checkInsuranceCommit refuses this serial. The
    // lookup with find adds no entry for an unknown serial.
    if (auto it = state.inquiries.find(call.fieldOr("srcsid")); it != state.inquiries.end()) {
      it->second.policyId = state.policies.back();
    }
  };

  server.addRoute("getInsuranceList", [](Call& call) {
    const std::string flag = call.fieldOr("isPromotion");
    if (flag != "0" && flag != "1") return call.error(MainApiStandin::kBadRequest, "参数错误");
    Json list = Json::array();
    for (const auto& p : call.feature<InsuranceState>().products) {
      // The flag reads the other way round from its name: "0" selects the promotions and "1" the
      // plain products.
      if (p.promotion != (flag == "0")) continue;
      Json entry = Json::object();
      // Every list key is sent, with empty text where the record lacks it.
      for (const char* key : kListKeys) entry[key] = textOf(p.record, key);
      list.push_back(std::move(entry));
    }
    return call.ok(std::move(list));
  });
  server.addRoute("getInsuranceInfo/", [](Call& call) {
    const auto& segments = call.segments();
    // A path without exactly one id after the route name is treated like an unknown product.
    const auto* product = segments.size() == 2 ? call.feature<InsuranceState>().product(segments[1]) : nullptr;
    if (!product) return call.error(kNoSuchProduct, "保险产品不存在");
    return call.ok(product->record);
  });
  server.addRoute("getCountryList", [](Call& call) { return call.ok(call.feature<InsuranceState>().countries); });
}

}  // namespace standin
