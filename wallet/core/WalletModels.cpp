/*
 * Turns the JSON of wallet replies into plain structs and prints many of them as text lines. Money
 * in fen is the strict part: yuanOfFen gives nothing for a value it cannot state exactly, and a
 * model that gets nothing for such a field rejects the whole reply. Other fields are lenient, a
 * missing one becoming an empty text, or an unset optional in the message models. Some models also
 * write themselves to an archive and are built again from the same keys.
 */
#include "wallet/core/WalletModels.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace nvx {

using platform::Json;

namespace walletjson {

// Judges a text by its first character after blanks, one sign and zeros: "1", "-05", "yes" and
// "True" are true, while "", "00" and "no" are false. "0.5" is false as well, because the point is
// the character that decides.
bool isTrue(std::string_view text) {
  // isspace is undefined for a negative char, and bytes of UTF-8 text are negative where char is
  // signed, hence the cast; the other scans for blanks do the same.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  // Nothing is left to judge, as in "000", and text[i] below would lie past the end.
  if (i == text.size()) return false;
  const char c = text[i];
  return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

bool isTrue(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  // A number is judged by its value, so 0.5 is true here although the text "0.5" is not.
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) return isTrue(std::string_view(value.get_ref<const std::string&>()));
  return false;
}

namespace {

// The parts are views into the parsed text and must not outlive it. Digits are kept instead of a
// value so that a caller can check their count and the fraction before doing arithmetic that might
// overflow or round.
struct LeadingDecimal {
  bool negative = false;
  std::string_view whole;     // without leading zeros
  std::string_view fraction;  // the digits after the point
};

// The leading decimal number of a text: blanks, a sign, digits, a fraction; what follows it is not
// read ("100元" is 100). Nothing when the text holds no number at all.
std::optional<LeadingDecimal> leadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  LeadingDecimal number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  // from may equal text.size(), where substr gives an empty view instead of throwing; the two
  // calls below never pass more than that.
  auto digitsFrom = [&](size_t from) {
    size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return text.substr(from, end - from);
  };
  number.whole = digitsFrom(i);
  // The length of whole locates the point, so its leading zeros must still be there; they are
  // dropped further down.
  if (i + number.whole.size() < text.size() && text[i + number.whole.size()] == '.') {
    number.fraction = digitsFrom(i + number.whole.size() + 1);
  }
  // Tested before the zeros are stripped, so "0" is a number whose whole part ends up empty, while
  // "-", "." and "abc" hold none. "5." and ".5" both pass.
  if (number.whole.empty() && number.fraction.empty()) return std::nullopt;
  while (!number.whole.empty() && number.whole.front() == '0') number.whole.remove_prefix(1);
  return number;
}

// The digits of a whole number of at most 15 digits (checked by the caller).
int64_t digitsValue(std::string_view digits) {
  // An empty view gives 0, which is how a "0" stripped of its zeros gets its value. Fifteen digits
  // stay far below the int64_t limit of about 9.2 * 10^18.
  int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// "123.45" of 12345 fen, with a minus sign when negative and not 0.
std::string yuanText(int64_t fen, bool negative) {
  // fen must not be negative, as the sign travels in the flag and % would otherwise give negative
  // cents. For 5 fen the cents are "5" and need the padding: "0.05", not "0.5".
  const std::string cents = std::to_string(fen % 100);
  std::string yuan = std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" + cents : cents);
  return negative && fen != 0 ? "-" + yuan : yuan;
}

}  // namespace

// The strict reading of fen: "12345" gives "123.45" and "-5" gives "-0.05", while "abc", "12.5"
// and a whole part of 16 digits give nothing. Leading zeros do not count towards the limit.
std::optional<std::string> yuanOfFenText(std::string_view text) {
  // A text that holds no number at all would read as 0 fen: a balance of 0.00 shown for a reply
  // that says nothing of the balance. Such a reply is damaged, not a balance of nothing.
  const auto number = leadingDecimal(text);
  if (!number) return std::nullopt;
  // No wallet holds 10^13 yuan, and a fraction of a fen is no amount that can be shown, compared
  // or sent exactly (rounded, a fee or a balance would differ from the server's): both are a
  // damaged reply too. Zeros after the point ("100.00") are whole fen.
  if (number->whole.size() > 15 || number->fraction.find_first_not_of('0') != std::string_view::npos) {
    return std::nullopt;
  }
  return yuanText(digitsValue(number->whole), number->negative);
}

// Rounds a fraction that yuanOfFenText would refuse, looking at its first digit alone: "12.49"
// stays at 12 fen and gives "0.12", "12.5" gives "0.13". The sign is put back afterwards, so
// "-12.5" gives "-0.13" and halves move away from zero.
std::optional<std::string> yuanOfFenTextToTheFen(std::string_view text) {
  const auto number = leadingDecimal(text);
  if (!number || number->whole.size() > 15) return std::nullopt;
  // Half a fen or more goes up to the next fen, decimally: "12.5" is 13 fen, as every share and
  // amount of the client rounds, whatever a binary fraction of it would say.
  const bool up = !number->fraction.empty() && number->fraction.front() >= '5';
  return yuanText(digitsValue(number->whole) + (up ? 1 : 0), number->negative);
}

// The text is in yuan here and the result in fen: "12.3" gives 1230, ".5" gives 50 and "-1" gives
// -100. The whole part may have 13 digits, because the factor of 100 brings it to the 15 used
// elsewhere.
std::optional<int64_t> fenOfLeadingYuan(std::string_view text) {
  const auto number = leadingDecimal(text);
  if (!number || number->whole.size() > 13) return std::nullopt;
  const std::string_view cents = number->fraction.substr(0, std::min<size_t>(2, number->fraction.size()));
  // Digits after the second must be zeros, since they are parts of a fen: "1.500" passes as 150
  // and "1.505" gives nothing. The search starts behind the digits already taken as cents.
  if (number->fraction.find_first_not_of('0', cents.size()) != std::string_view::npos) return std::nullopt;
  // A single digit counts tens of fen: "1.5" is 100 + 5 * 10 = 150.
  int64_t fen = digitsValue(number->whole) * 100 + digitsValue(cents) * (cents.size() == 1 ? 10 : 1);
  return number->negative ? -fen : fen;
}

// The common reader for amounts in fen, whether sent as text or as number. A missing key, null and
// "" give "0.00"; a boolean, an array or an object gives nothing, which the calling models treat
// as a damaged reply.
std::optional<std::string> yuanOfFen(const Json& object, std::string_view key) {
  const Json* value = platform::json::member(object, key);
  if (!value || value->is_null()) return std::string("0.00");
  // A server writing the fen as a number means the same amount: 0.00 for it would be a balance
  // or a fee the server never stated. 150.0 is 150 fen; a fraction of a fen is no amount.
  if (value->is_number_integer()) return yuanOfFenText(std::to_string(value->get<int64_t>()));
  if (value->is_number_float()) {
    const double fen = value->get<double>();
    // Below 10^15 a double holds whole numbers exactly and the cast to int64_t is defined.
    // Infinity fails the first test; NaN passes it but differs from its own trunc and fails the
    // second.
    if (std::fabs(fen) >= 1e15 || fen != std::trunc(fen)) return std::nullopt;
    return yuanOfFenText(std::to_string(static_cast<int64_t>(fen)));
  }
  if (!value->is_string()) return std::nullopt;
  const std::string& text = value->get_ref<const std::string&>();
  // Without this line "" would go to yuanOfFenText, hold no number and fail the model. A text of
  // blanks does take that path and fails.
  if (text.empty()) return std::string("0.00");
  return yuanOfFenText(text);
}

// Unlike fenOfLeadingYuan, this demands that the whole text be the amount, with no sign, blank or
// trailing text: "12" gives 1200 and "0.05" gives 5, while "12.", ".5", "+1" and "1.234" give
// nothing.
std::optional<int64_t> fenOfYuan(std::string_view yuan) {
  const size_t dot = yuan.find('.');
  const std::string_view whole = yuan.substr(0, dot);
  const std::string_view cents = dot == std::string_view::npos ? std::string_view() : yuan.substr(dot + 1);
  // Thirteen digits and two cents make at most 15 digits, so fen cannot overflow. Leading zeros
  // count here, so a 14-digit whole part is refused even if it starts with 0.
  if (whole.empty() || whole.size() > 13 || cents.size() > 2) return std::nullopt;
  if (dot != std::string_view::npos && cents.empty()) return std::nullopt;
  int64_t fen = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  // Runs twice however many cents were given, with '0' for a missing digit: "12.5" goes from 12 to
  // 125 to 1250. Stopping early would leave the result ten or a hundred times too small.
  for (size_t i = 0; i < 2; ++i) {
    const char c = i < cents.size() ? cents[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  return fen;
}

}  // namespace walletjson

namespace {

// The stricter of the two readers: a number comes back as "" here, where keptOf gives its text.
std::string textOf(const Json& json, std::string_view key) { return platform::json::textOnly(json, key).value_or(""); }

// A field without conversion: the value as sent, whatever its kind (a number or a boolean as its
// text); empty when it is missing or is neither.
std::string keptOf(const Json& json, std::string_view key) { return platform::json::text(json, key).value_or(""); }

std::string line(std::string_view name, std::string_view value) {
  return std::string(name) + " : " + std::string(value) + "\n";
}

// A model's description: a line break, then one line per field in order.
std::string described(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  // The fields are views and are copied into out before the call returns, so temporaries in the
  // argument list live long enough.
  std::string out = "\n";
  for (const auto& [name, value] : fields) out += line(name, value);
  return out;
}

std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Empty parts are kept, so a field's index does not shift when one before it is empty: "a||b"
// gives three parts and "" gives one empty part. The parts are views into text and valid only
// while it lives.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// The leading whole number of a count field; 0 when it has none, nothing when it is too large.
std::optional<int> leadingCount(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  // No sign is read, so "-3" gives 0, as "" and "abc" do, while "12 left" gives 12.
  int64_t n = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    n = n * 10 + (field[i] - '0');
    // Tested after each digit, so a long run of digits ends here before n could overflow.
    if (n > RedPagerEntity::kMaxGiftNum) return std::nullopt;
  }
  return static_cast<int>(n);
}

}  // namespace

// pan and giftno are kept as sent, while the three amounts go from fen to yuan text. One
// unreadable amount rejects the reply, but a missing one does not: it reads as "0.00".
std::optional<WalletInfo> WalletInfo::initWithJson(const Json& json) {
  WalletInfo w;
  w.pan = keptOf(json, "pan");
  w.giftno = keptOf(json, "giftno");
  auto amount = walletjson::yuanOfFen(json, "amount");
  auto giftamount = walletjson::yuanOfFen(json, "giftamount");
  auto tamount = walletjson::yuanOfFen(json, "tamount");
  if (!amount || !giftamount || !tamount) return std::nullopt;
  w.amount = *amount;
  w.giftamount = *giftamount;
  w.tamount = *tamount;
  return w;
}

std::string WalletInfo::description() const {
  return "\n" + line("pan", pan) + line("amount", amount) + line("giftno", giftno) + line("giftamount", giftamount) +
         line("tamount", tamount);
}

namespace {

// Yuan of an amount in fen in fixed notation with six decimals ("5.000000").
std::string fixedYuan(int64_t fen) {
  // The sign is taken off before / and % and written in front, because -5 / 100 is 0 and would
  // lose its minus. -5 fen becomes "-0.050000": cents padded to two digits, then four zeros to
  // fill the six decimals.
  const std::string cents = std::to_string((fen < 0 ? -fen : fen) % 100);
  return (fen < 0 ? "-" : "") + std::to_string((fen < 0 ? -fen : fen) / 100) + "." +
         (cents.size() < 2 ? "0" : "") + cents + "0000";
}

}  // namespace

// Takes the four characters at positions 8 to 11, so "12345678ABCD01" gives "ABCD". An id of fewer
// than 14 characters gives nothing.
std::optional<std::string> RedPacketItemEntity::scopeCode() const {
  if (giftId.size() < 14) return std::nullopt;
  return giftId.substr(8, 4);
}

std::string RedPacketItemEntity::description() const {
  // facePrice is printed from the fen checked by unpack, but validAmount is kept as sent and
  // parsed here, so one that cannot be read prints as 0.000000.
  return "\n" + line("giftId", giftId) + line("giftName", giftName) + line("isUsable", isUsable ? "1" : "0") +
         line("startTime", startTime) + line("endTime", endTime) + line("facePrice", fixedYuan(facePriceFen)) +
         line("validAmount", fixedYuan(walletjson::fenOfLeadingYuan(validAmount).value_or(0))) +
         line("giftNum", std::to_string(giftNum)) + line("desc", desc) +
         line("usableScopes", usableScopes) + line("busIds", busIds) + line("isMergeable", isMergeable ? "1" : "0");
}

// Records are separated by '@' and their fields by '|'. A blank text gives nothing with damaged
// false, a bad face or count gives nothing with damaged true, and otherwise a list comes back,
// which may be empty. One bad record discards the packets already read too. damaged may be null
// when the caller does not need the difference.
std::optional<std::vector<RedPacketItemEntity>> RedPagerEntity::unpack(std::string_view giftinfo, bool* damaged) {
  if (damaged) *damaged = false;
  if (trimmed(giftinfo).empty()) return std::nullopt;
  std::vector<RedPacketItemEntity> items;
  for (std::string_view record : split(giftinfo, '@')) {
    const auto fields = split(record, '|');
    // A short record is skipped and not treated as damage, which also covers the empty part after
    // a closing '@'. Fields after the twelfth are ignored.
    if (fields.size() < 12) continue;
    RedPacketItemEntity item;
    item.giftId = std::string(fields[0]);
    item.giftName = std::string(fields[1]);
    // This flag is inverted: "1" makes the packet unusable, and "0" or an empty field makes it
    // usable. The mergeable flag in the twelfth field is read straight.
    item.isUsable = !walletjson::isTrue(fields[2]);
    item.startTime = std::string(fields[3]);
    item.endTime = std::string(fields[4]);
    item.facePrice = std::string(fields[5]);
    // A negative face would raise the payment it takes part in; a packet whose face states no
    // amount is not one worth nothing: both, like one beyond kMaxFaceFen, are a damaged reply.
    auto face = walletjson::fenOfLeadingYuan(item.facePrice);
    auto count = leadingCount(fields[7]);
    // A face of "0" passes and so does a count field without digits, which reads as 0; an empty
    // face does not, since it states no amount.
    if (!face || *face < 0 || *face > kMaxFaceFen || !count) {
      if (damaged) *damaged = true;
      return std::nullopt;
    }
    item.facePriceFen = *face;
    item.validAmount = std::string(fields[6]);
    item.giftNum = *count;
    item.desc = std::string(fields[8]);
    item.usableScopes = std::string(fields[9]);
    item.busIds = std::string(fields[10]);
    item.isMergeable = walletjson::isTrue(fields[11]);
    items.push_back(std::move(item));
  }
  return items;
}

// amount and giftamt stay as sent, without the conversion from fen that WalletInfo applies to its
// amounts.
std::optional<RedPagerEntity> RedPagerEntity::initWithJson(const Json& json) {
  RedPagerEntity r;
  r.custid = keptOf(json, "custid");
  r.giftno = keptOf(json, "giftno");
  r.amount = keptOf(json, "amount");
  r.giftamt = keptOf(json, "giftamt");
  // The packed records and the count are read only from a text: a count sent as anything else
  // shows no count at all.
  r.giftinfo = textOf(json, "giftinfo");
  r.giftnum = textOf(json, "giftnum");
  r.giftpage = keptOf(json, "giftpage");
  bool damaged = false;
  // unpack returns nothing both for a blank text and for a damaged one, and the flag separates
  // them: a reply without packets still gives a model, with redPacketItems unset.
  r.redPacketItems = unpack(r.giftinfo, &damaged);
  if (damaged) return std::nullopt;
  return r;
}

// Counts from giftnum and not from the unpacked items, so the two can differ. Nine digits at most
// keep n within an int; a sign, a blank or any other character makes the count 0.
int RedPagerEntity::giftCount() const {
  if (giftnum.empty() || giftnum.size() > 9) return 0;
  int n = 0;
  for (char c : giftnum) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

const std::vector<RedPacketItemEntity>& RedPagerEntity::items() const {
  // A shared empty list gives the returned reference something lasting to point at when nothing
  // was unpacked; a local one would be gone on return. Otherwise the reference is valid only while
  // this entity keeps its list.
  static const std::vector<RedPacketItemEntity> none;
  return redPacketItems ? *redPacketItems : none;
}

std::string RedPagerEntity::description() const {
  return "\n" + line("custid", custid) + line("giftno", giftno) + line("amount", amount) + line("giftamt", giftamt) +
         line("giftinfo", giftinfo) + line("giftnum", giftnum) + line("giftpage", giftpage);
}

PaySupportTypeEntity PaySupportTypeEntity::initWithJson(const Json& json) {
  PaySupportTypeEntity p;
  // A missing key counts as false, so a way to pay is off unless the reply switches it on. Flags
  // go through isTrue and may come as booleans, numbers or texts.
  auto flag = [&](const char* key) {
    const Json* v = platform::json::member(json, key);
    return v && walletjson::isTrue(*v);
  };
  p.pointPay = flag("pointPay");
  p.busid = keptOf(json, "busid");
  p.balancePay = flag("balancePay");
  p.cardPay = flag("cardPay");
  p.giftPay = flag("giftPay");
  p.platType = keptOf(json, "platType");
  p.merid = keptOf(json, "merid");
  return p;
}

// Reads back what encode writes, so the keys must match there and here; a key renamed in one place
// loses its field. A text absent from the archive becomes "".
PaySupportTypeEntity::PaySupportTypeEntity(const platform::Unarchiver& coder)
    : pointPay(coder.boolean("nvx_pointPay")),
      busid(coder.text("nvx_busid").value_or("")),
      balancePay(coder.boolean("nvx_balancePay")),
      cardPay(coder.boolean("nvx_cardPay")),
      giftPay(coder.boolean("nvx_giftPay")),
      platType(coder.text("nvx_platType").value_or("")),
      merid(coder.text("nvx_merid").value_or("")) {}

void PaySupportTypeEntity::encode(platform::Archiver& coder) const {
  coder.setBool("nvx_pointPay", pointPay);
  coder.setText("nvx_busid", busid);
  coder.setBool("nvx_balancePay", balancePay);
  coder.setBool("nvx_cardPay", cardPay);
  coder.setBool("nvx_giftPay", giftPay);
  coder.setText("nvx_platType", platType);
  coder.setText("nvx_merid", merid);
}

std::string PaySupportTypeEntity::description() const {
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  return "\n" + line("pointPay", b(pointPay)) + line("busid", busid) + line("balancePay", b(balancePay)) +
         line("cardPay", b(cardPay)) + line("giftPay", b(giftPay)) + line("platType", platType) + line("merid", merid);
}

MaxAmount MaxAmount::initWithJson(const Json& json) { return MaxAmount{keptOf(json, "dictKey"), keptOf(json, "dictValue")}; }

// The labels differ from the JSON keys: dictKey is printed as busId and dictValue as minAmount.
std::string MaxAmount::description() const { return "\n" + line("busId", dictKey) + line("minAmount", dictValue); }

RetListEntity RetListEntity::initWithJson(const Json& json) {
  RetListEntity r;
  // The id is kept as the JSON value itself, so a number stays a number instead of turning into
  // text like the other fields.
  r.listId = platform::json::valueOrNull(json, "id");
  r.mark = keptOf(json, "mark");
  r.name = keptOf(json, "name");
  r.type = keptOf(json, "type");
  r.url = keptOf(json, "url");
  return r;
}

std::string RetListEntity::description() const {
  // A null id prints as an empty text, and a value that asText cannot express is dumped as JSON.
  const std::string id = listId.is_null() ? std::string() : platform::json::asText(listId).value_or(platform::json::dump(listId));
  return described({{"id", id}, {"mark", mark}, {"name", name}, {"type", type}, {"url", url}});
}

RetListEntity::RetListEntity(const platform::Unarchiver& coder)
    : listId(coder.valueOrNull("nvx_id")),
      mark(coder.text("nvx_mark").value_or("")),
      name(coder.text("nvx_name").value_or("")),
      type(coder.text("nvx_type").value_or("")),
      url(coder.text("nvx_url").value_or("")) {}

void RetListEntity::encode(platform::Archiver& coder) const {
  // A null id is left out of the archive, and the constructor's valueOrNull gives null for the
  // absent key.
  coder.setValueUnlessNull("nvx_id", listId);
  coder.setText("nvx_mark", mark);
  coder.setText("nvx_name", name);
  coder.setText("nvx_type", type);
  coder.setText("nvx_url", url);
}

GetParamterEntity GetParamterEntity::initWithJson(const Json& json) {
  GetParamterEntity g;
  g.title = keptOf(json, "title");
  // A retList that is missing or not an array leaves the list empty without failing. The elements
  // are held by shared pointers, the form in which the unarchiving constructor gets them too.
  if (const Json* list = platform::json::member(json, "retList"); list && list->is_array()) {
    for (const Json& element : *list) g.retList.push_back(std::make_shared<RetListEntity>(RetListEntity::initWithJson(element)));
  }
  return g;
}

std::string GetParamterEntity::description() const {
  std::string list = "(";
  for (size_t i = 0; i < retList.size(); ++i) list += (i ? ",\n    " : "\n    ") + retList[i]->description();
  // The joined list is a temporary that lives to the end of this statement, which is enough
  // because described copies it.
  return described({{"title", title}, {"retList", list + "\n)"}});
}

GetParamterEntity::GetParamterEntity(const platform::Unarchiver& coder)
    : title(coder.text("nvx_title").value_or("")), retList(coder.arrayOf<RetListEntity>("nvx_retList")) {}

void GetParamterEntity::encode(platform::Archiver& coder) const {
  coder.setText("nvx_title", title);
  coder.setArray("nvx_retList", retList);
}

// price alone is converted from fen and can reject the reply; bamount and fee are kept as sent.
std::optional<AccountChargeEntity> AccountChargeEntity::initWithJson(const Json& json) {
  auto price = walletjson::yuanOfFen(json, "price");
  if (!price) return std::nullopt;
  return AccountChargeEntity{keptOf(json, "bamount"), keptOf(json, "pan"), keptOf(json, "sytm"), keptOf(json, "sysref"), *price,
                             keptOf(json, "fee")};
}

std::string AccountChargeEntity::description() const {
  return described({{"bamount", bamount}, {"pan", pan}, {"sytm", sytm}, {"sysref", sysref}, {"price", price}, {"fee", fee}});
}

ExchangeEntity ExchangeEntity::initWithJson(const Json& json) {
  // The braces fill the members by position, so the values must follow the struct's declaration
  // order. They are all texts, and a swapped pair would still compile.
  return ExchangeEntity{keptOf(json, "sysref"), keptOf(json, "amount"), keptOf(json, "bamount"), keptOf(json, "pan")};
}

std::string ExchangeEntity::description() const {
  return described({{"sysref", sysref}, {"amount", amount}, {"bamount", bamount}, {"pan", pan}});
}

OpenWalletEntity OpenWalletEntity::initWithJson(const Json& json) {
  return OpenWalletEntity{keptOf(json, "custid"), keptOf(json, "pan"), keptOf(json, "giftno"), keptOf(json, "amount"),
                          keptOf(json, "giftamt")};
}

std::string OpenWalletEntity::description() const {
  return described({{"custid", custid}, {"pan", pan}, {"giftno", giftno}, {"amount", amount}, {"giftamt", giftamt}});
}

ModifyPasswordEntity ModifyPasswordEntity::initWithJson(const Json& json) { return ModifyPasswordEntity{keptOf(json, "custid")}; }

std::string ModifyPasswordEntity::description() const { return described({{"custid", custid}}); }

// The two amounts are read before anything else, and either one being unreadable rejects the
// trade. AllTradeEntity then rejects the whole page because of it.
std::optional<TradeHisEntity> TradeHisEntity::initWithJson(const Json& json) {
  auto yuan = [&](const char* key) { return walletjson::yuanOfFen(json, key); };
  auto amount = yuan("dealAmount");
  auto charge = yuan("handlingCharge");
  if (!amount || !charge) return std::nullopt;
  TradeHisEntity t;
  t.dealStartDateTime = platform::json::text(json, "dealStartDateTime").value_or("");  // milliseconds, number or text
  t.dealTypeCode = keptOf(json, "dealTypeCode");
  t.dealTypeName = keptOf(json, "dealTypeName");
  t.dealAmount = *amount;
  t.handlingCharge = *charge;
  t.paymentMobile = keptOf(json, "paymentMobile");
  t.paymentAccount = keptOf(json, "paymentAccount");
  t.collectionAccount = keptOf(json, "collectionAccount");
  t.collectionMobile = keptOf(json, "collectionMobile");
  t.sysSeq = keptOf(json, "sysSeq");
  t.pasm = keptOf(json, "pasm");
  t.status = keptOf(json, "status");
  t.collectionBankName = keptOf(json, "collectionBankName");
  t.collectionBankCode = keptOf(json, "collectionBankCode");
  t.collectionAccountOwnerName = keptOf(json, "collectionAccountOwnerName");
  t.remark = keptOf(json, "remark");
  return t;
}

// Each model registered here has an encode and a constructor from an Unarchiver; another model
// that gains the pair needs its own line, RetListEntity included although GetParamterEntity stores
// it as an element.
void registerWalletArchiveClasses() {
  platform::registerArchivable<PaySupportTypeEntity>(PaySupportTypeEntity::kArchiveClass);
  platform::registerArchivable<RetListEntity>(RetListEntity::kArchiveClass);
  platform::registerArchivable<GetParamterEntity>(GetParamterEntity::kArchiveClass);
  platform::registerArchivable<VerifyIdCard>(VerifyIdCard::kArchiveClass);
}

}  // namespace nvx

namespace nvx {

std::optional<AllTradeEntity> AllTradeEntity::initWithJson(const Json& json) {
  AllTradeEntity a;
  if (const Json* list = platform::json::member(json, "dealDetails"); list && list->is_array()) {
    // Separates a list that came empty from one that did not come, since dealDetails is empty in
    // both cases.
    a.hasDealDetails = true;
    for (const Json& element : *list) {
      auto trade = TradeHisEntity::initWithJson(element);
      // The page is given up instead of skipping the trade, as a history with one entry left out
      // would look complete.
      if (!trade) return std::nullopt;
      a.dealDetails.push_back(std::move(*trade));
    }
  }
  // A pageResult that is missing or not an object leaves the counters empty and does not fail the
  // page.
  if (const Json* page = platform::json::member(json, "pageResult"); page && page->is_object()) {
    // The page counters come as texts or as numbers: both count.
    auto counter = [&](const char* key) { return platform::json::text(*page, key).value_or(""); };
    a.pageSize = counter("pageSize");
    a.pageStart = counter("pageStart");
    a.pageNo = counter("pageNo");
    a.totalCount = counter("totalCount");
    a.totalPage = counter("totalPage");
  }
  return a;
}

}  // namespace nvx

namespace nvx {

namespace {

// Fills text members from a table of JSON keys and member pointers. The callers below pass keptOf,
// which keeps numbers as their text; a call that leaves the reader out falls back to textOf and
// would turn a number into "".
template <class T>
void readTexts(T& model, const Json& json, std::initializer_list<std::pair<const char*, std::string T::*>> fields,
               std::string (*read)(const Json&, std::string_view) = textOf) {
  for (const auto& [key, member] : fields) model.*member = read(json, key);
}

// An unset result means that no array stood under the key, an empty vector that the array was
// empty. T::initWithJson must return a T, so models whose reading can fail, such as
// TakeCashFeeEntity, do not fit here.
template <class T>
std::optional<std::vector<T>> listOfModels(const Json& json, std::string_view key) {
  const Json* list = platform::json::member(json, key);
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<T> models;
  for (const Json& element : *list) models.push_back(T::initWithJson(element));
  return models;
}

}  // namespace

std::optional<TakeCashFeeEntity> TakeCashFeeEntity::initWithJson(const Json& json) {
  auto fee = walletjson::yuanOfFen(json, "fee");
  auto price = walletjson::yuanOfFen(json, "price");
  // Tested before the model is built, because reading *fee or *price from an empty optional is
  // undefined.
  if (!fee || !price) return std::nullopt;
  return TakeCashFeeEntity{keptOf(json, "custid"), *fee, *price, keptOf(json, "sid"), keptOf(json, "orderId")};
}

std::string TakeCashFeeEntity::description() const {
  return described({{"custid", custid}, {"fee", fee}, {"price", price}, {"sid", sid}, {"orderId", orderId}});
}

// fee is converted from fen here along with both amounts, while AccountChargeEntity keeps its fee
// as sent.
std::optional<TakeCashEntity> TakeCashEntity::initWithJson(const Json& json) {
  auto amount = walletjson::yuanOfFen(json, "amount");
  auto bamount = walletjson::yuanOfFen(json, "bamount");
  auto fee = walletjson::yuanOfFen(json, "fee");
  if (!amount || !bamount || !fee) return std::nullopt;
  return TakeCashEntity{*amount, keptOf(json, "pan"), *bamount, *fee, keptOf(json, "sysref")};
}

std::string TakeCashEntity::description() const {
  return described({{"amount", amount}, {"pan", pan}, {"bamount", bamount}, {"fee", fee}, {"sysref", sysref}});
}

// These archive keys have no nvx_ prefix, unlike those of the other archived models here, and must
// stay equal to the ones in encode.
VerifyIdCard::VerifyIdCard(const platform::Unarchiver& coder)
    : random(coder.text("random").value_or("")), token(coder.text("token").value_or("")) {}

VerifyIdCard VerifyIdCard::initWithJson(const Json& json) {
  VerifyIdCard v;
  v.random = keptOf(json, "random");
  v.token = keptOf(json, "token");
  return v;
}

std::string VerifyIdCard::description() const { return described({{"random", random}, {"token", token}}); }

void VerifyIdCard::encode(platform::Archiver& coder) const {
  coder.setText("random", random);
  coder.setText("token", token);
}

GetUserCardRecordEntity GetUserCardRecordEntity::initWithJson(const Json& json) {
  using E = GetUserCardRecordEntity;
  E e;
  readTexts<E>(e, json,
               {{"cardId", &E::cardId}, {"accountName", &E::accountName}, {"bankName", &E::bankName},
                {"bankFullName", &E::bankFullName}, {"cardNo", &E::cardNo}, {"bankCode", &E::bankCode},
                {"bankFullNameCode", &E::bankFullNameCode}, {"subBankFullNameCode", &E::subBankFullNameCode},
                {"cardMemo", &E::cardMemo}},
               keptOf);
  return e;
}

std::string GetUserCardRecordEntity::description() const {
  // The last two lines are put together by hand because their label ends in ": " where line writes
  // " : ".
  return "\n" + line("cardId", cardId) + line("accountName", accountName) + line("bankName", bankName) +
         line("bankFullName", bankFullName) + line("cardNo", cardNo) + line("bankCode", bankCode) +
         line("bankFullNameCode", bankFullNameCode) + "subBankFullNameCode: " + subBankFullNameCode + "\n" +
         "cardMemo: " + cardMemo + "\n";
}

AccountInfo AccountInfo::initWithJson(const Json& json) {
  using E = AccountInfo;
  E e;
  // payMoney, beforFeeMoney and fee are copied as sent, with no conversion from fen, so reading
  // this model cannot fail on an amount.
  readTexts<E>(e, json,
               {{"cardNo", &E::cardNo}, {"accountName", &E::accountName}, {"bankName", &E::bankName},
                {"transState", &E::transState}, {"transMsg", &E::transMsg}, {"remark", &E::remark},
                {"payMoney", &E::payMoney}, {"payCardNo", &E::payCardNo}, {"payBankName", &E::payBankName},
                {"payTime", &E::payTime}, {"beforFeeMoney", &E::beforFeeMoney}, {"fee", &E::fee}},
               keptOf);
  return e;
}

std::string AccountInfo::description() const {
  return described({{"cardNo", cardNo}, {"accountName", accountName}, {"bankName", bankName}, {"transState", transState},
                    {"transMsg", transMsg}, {"remark", remark}, {"payMoney", payMoney}, {"payCardNo", payCardNo},
                    {"payBankName", payBankName}, {"payTime", payTime}, {"beforFeeMoney", beforFeeMoney}, {"fee", fee}});
}

VerifyBankEntity VerifyBankEntity::initWithJson(const Json& json) {
  return VerifyBankEntity{keptOf(json, "bankName"), keptOf(json, "bankCode"), keptOf(json, "cardType"),
                          keptOf(json, "cardName")};
}

std::string VerifyBankEntity::description() const {
  return described({{"bankName", bankName}, {"bankCode", bankCode}, {"cardType", cardType}, {"cardName", cardName}});
}

BankListEntity BankListEntity::initWithJson(const Json& json) {
  using E = BankListEntity;
  E e;
  readTexts<E>(e, json,
               {{"bankaliasb", &E::bankaliasb}, {"bankname", &E::bankname}, {"batchflag", &E::batchflag},
                {"paymentflag", &E::paymentflag}, {"commonflag", &E::commonflag}, {"bankaliasp", &E::bankaliasp},
                {"bankimg", &E::bankimg}},
               keptOf);
  return e;
}

std::string BankListEntity::description() const {
  return described({{"bankaliasb", bankaliasb}, {"bankname", bankname}, {"batchflag", batchflag}, {"paymentflag", paymentflag},
                    {"commonflag", commonflag}, {"bankaliasp", bankaliasp}, {"bankimg", bankimg}});
}

UserInfoEntity UserInfoEntity::initWithJson(const Json& json) {
  // The JSON key is realname in lower case, although the member and the printed label are
  // realName. The values are positional and must follow the struct's order.
  return UserInfoEntity{keptOf(json, "userid"), keptOf(json, "realname"), keptOf(json, "mobileno"), keptOf(json, "pan")};
}

std::string UserInfoEntity::description() const {
  return described({{"userid", userid}, {"realName", realName}, {"mobileno", mobileno}, {"pan", pan}});
}

PageResult PageResult::initWithJson(const Json& json) {
  using E = PageResult;
  E e;
  readTexts<E>(e, json,
               {{"pageSize", &E::pageSize}, {"pageNo", &E::pageNo}, {"pageStart", &E::pageStart},
                {"totalCount", &E::totalCount}, {"totalPage", &E::totalPage}},
               keptOf);
  return e;
}

// The amounts, such as transAmt and transFee, are kept as sent with no conversion from fen, so one
// odd amount does not reject the report.
DataDetail DataDetail::initWithJson(const Json& json) {
  using E = DataDetail;
  E e;
  readTexts<E>(e, json,
               {{"userId", &E::userId},         {"transCode", &E::transCode},   {"transCamt", &E::transCamt},
                {"transRetdesc", &E::transRetdesc}, {"hostAuth", &E::hostAuth}, {"transName", &E::transName},
                {"shopNo", &E::shopNo},         {"termNo", &E::termNo},         {"transCard", &E::transCard},
                {"transFlag", &E::transFlag},   {"transType", &E::transType},   {"shopName", &E::shopName},
                {"hostDate", &E::hostDate},     {"hostTime", &E::hostTime},     {"transAmt", &E::transAmt},
                {"hostTrace", &E::hostTrace},   {"issueBank", &E::issueBank},   {"transFee", &E::transFee},
                {"traceDCFG", &E::traceDCFG},   {"traceRES", &E::traceRES},     {"traceSC01", &E::traceSC01},
                {"traceSC02", &E::traceSC02},   {"traceSC03", &E::traceSC03},   {"traceSC04", &E::traceSC04},
                {"category", &E::category},     {"transAcbl", &E::transAcbl},   {"customNo", &E::customNo},
                {"redPacketCount", &E::redPacketCount}, {"transReturn", &E::transReturn},
                {"issueName", &E::issueName},   {"termBatch", &E::termBatch},   {"termDate", &E::termDate},
                {"termTime", &E::termTime},     {"traceSC05", &E::traceSC05}},
               keptOf);
  const Json* page = platform::json::member(json, "pageResult");
  // The page is looked up inside the detail itself. When there is none, an empty object is read in
  // its place, which leaves the counters empty and avoids following a null pointer.
  e.pageResult = PageResult::initWithJson(page ? *page : Json::object());
  return e;
}

QuertDetailReport QuertDetailReport::initWithJson(const Json& json) {
  // datas stays unset when the reply holds no such array, so a caller must check it before walking
  // the details.
  return QuertDetailReport{listOfModels<DataDetail>(json, "datas")};
}

redPacketInfoEntity redPacketInfoEntity::initWithJson(const Json& json) {
  // Both parts are kept as raw JSON and nothing is converted or checked, so whoever reads them has
  // to test their kind first.
  return redPacketInfoEntity{platform::json::valueOrNull(json, "datas"), platform::json::valueOrNull(json, "pageResult")};
}

namespace {

// A text field that may also come as a number; anything else is missing.
std::optional<std::string> messageText(const Json& json, std::string_view key) {
  const Json* value = platform::json::member(json, key);
  // A boolean counts as missing here, though keptOf would give its text. The optional also keeps a
  // missing field apart from one sent as "".
  if (!value || !(value->is_string() || value->is_number())) return std::nullopt;
  return platform::json::asText(*value);
}

}  // namespace

MsgList MsgList::initWithJson(const Json& json) {
  MsgList m;
  // An entry that is not an object still yields a MsgList, with its fields unset, so the list in
  // MsgEntity has as many entries as the array sent.
  if (!json.is_object()) return m;
  m.msgId = messageText(json, "msgId");
  m.msgPurpose = messageText(json, "msgPurpose");
  m.msgContent = messageText(json, "msgContent");
  m.msgPutoutTime = messageText(json, "msgPutoutTime");
  m.openType = messageText(json, "openType");
  m.params = messageText(json, "params");
  return m;
}

MsgEntity MsgEntity::initWithJson(const Json& json) {
  MsgEntity page;
  if (!json.is_object()) return page;
  page.totalNum = messageText(json, "totalNum");
  page.currPage = messageText(json, "currPage");
  page.maxMsgId = messageText(json, "maxMsgId");
  page.totalPage = messageText(json, "totalPage");
  const Json* list = platform::json::member(json, "list");
  if (list && list->is_array()) {
    // The list is made present before it is filled, so an empty array gives an empty list, while a
    // missing one leaves it unset.
    page.list.emplace();
    for (const auto& entry : *list) page.list->push_back(MsgList::initWithJson(entry));
  }
  return page;
}

UnReadMessageNumber UnReadMessageNumber::initWithJson(const Json& json) {
  UnReadMessageNumber count;
  // A reply without a total leaves it unset instead of 0, so a caller can tell an unknown count
  // from a count of none.
  if (json.is_object()) count.total = messageText(json, "total");
  return count;
}

}  // namespace nvx
