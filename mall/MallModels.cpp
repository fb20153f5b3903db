/*
 * Builds the mall's model objects from reply JSON, writes log texts of them, and archives
 * ThematicMallEntity and PayModesEntity. Most values are taken over as Json through valueOrNull,
 * so a number or a text stays as it came; coupon amounts instead pass through mall::shownFenOf and
 * become whole fen. Encoding and the Unarchiver constructors meet on the keys archiveKey makes, so
 * both sides have to name a property alike. The coupon types share reading and describing through
 * CouponFields and add their own fields after it.
 */
#include "mall/MallModels.h"

#include "mall/MallLook.h"
#include "mall/ThematicMallEntity.h"

namespace nvx {

namespace {

using platform::Json;
using platform::json::valueOrNull;

// "name : value\n" per field, for logs.
void line(std::string& out, std::string_view name, const Json& value) {
  out += name;
  out += " : ";
  // A text is appended without the quotes that dump would put round it; numbers, objects and
  // arrays go through dump.
  out += value.is_null() ? std::string("(null)") : value.is_string() ? value.get<std::string>() : platform::json::dump(value);
  out += "\n";
}

// Part of the stored format: "title" is kept as "nvx_title", and changing the prefix would leave
// existing archives unread.
std::string archiveKey(std::string_view property) { return "nvx_" + std::string(property); }

}  // namespace

// --- ThematicMallEntity ---------------------------------------------------------------------

ThematicMallEntity ThematicMallEntity::initWithJson(const Json& json) {
  ThematicMallEntity e;
  // The reply's "id" becomes thematicMallId, the name used in the archive and the log.
  e.thematicMallId_ = valueOrNull(json, "id");
  e.title_ = valueOrNull(json, "title");
  e.type_ = valueOrNull(json, "type");
  e.image_ = valueOrNull(json, "image");
  // url_ is a std::string with no null state, so a missing url is held as the empty text.
  e.url_ = platform::json::textOnly(json, "url").value_or("");
  return e;
}

ThematicMallEntity::ThematicMallEntity(const platform::Unarchiver& coder)
    : thematicMallId_(coder.valueOrNull(archiveKey("thematicMallId"))),
      title_(coder.valueOrNull(archiveKey("title"))),
      type_(coder.valueOrNull(archiveKey("type"))),
      image_(coder.valueOrNull(archiveKey("image"))),
      url_(coder.text(archiveKey("url")).value_or("")) {}

// Null values are left out, and the constructor gets them back as null through valueOrNull.
// Entries are found by key, so the order here need not match the constructor's.
void ThematicMallEntity::encode(platform::Archiver& coder) const {
  coder.setValueUnlessNull(archiveKey("title"), title_);
  coder.setValueUnlessNull(archiveKey("thematicMallId"), thematicMallId_);
  coder.setText(archiveKey("url"), url_);
  coder.setValueUnlessNull(archiveKey("image"), image_);
  coder.setValueUnlessNull(archiveKey("type"), type_);
}

void ThematicMallEntity::registerArchiveClass() {
  platform::registerArchivable<ThematicMallEntity>(kArchiveClass);
}

std::string ThematicMallEntity::description() const {
  std::string out;
  line(out, "thematicMallId", thematicMallId_);
  line(out, "title", title_);
  line(out, "type", type_);
  line(out, "image", image_);
  line(out, "url", Json(url_));
  return out;
}

// --- PayModesEntity -------------------------------------------------------------------------

namespace {
// The properties of PayModesEntity, by name: one table for reading, archiving and describing.
template <class F>
void eachPayModesField(PayModesEntity& e, F f) {
  // Each name is both the reply's key and, behind the prefix, the archive's: "auoNuvexa" is read
  // as such and stored as "nvx_auoNuvexa". Renaming one here would miss the value in replies and
  // in existing archives. A property not listed stays null after reading and appears in neither
  // archive nor log.
  f("payModes", e.payModes);
  f("huoDaoFloor", e.huoDaoFloor);
  f("nuvexaFloor", e.nuvexaFloor);
  f("huodaoPriceChangePercent", e.huodaoPriceChangePercent);
  f("nuvexaPriceChangePercent", e.nuvexaPriceChangePercent);
  f("huodaoPriceChangeAmount", e.huodaoPriceChangeAmount);
  f("nuvexaPriceChangeAmount", e.nuvexaPriceChangeAmount);
  f("auoHuoDao", e.auoHuoDao);
  f("auoNuvexa", e.auoNuvexa);
}
}  // namespace

PayModesEntity PayModesEntity::initWithJson(const Json& json) {
  PayModesEntity e;
  eachPayModesField(e, [&](std::string_view key, Json& field) { field = valueOrNull(json, key); });
  return e;
}

PayModesEntity::PayModesEntity(const platform::Unarchiver& coder) {
  eachPayModesField(*this, [&](std::string_view key, Json& field) { field = coder.valueOrNull(archiveKey(key)); });
}

void PayModesEntity::encode(platform::Archiver& coder) const {
  // eachPayModesField takes a mutable reference because reading assigns through it. The cast lets
  // encoding share the table, and holds only as long as the lambda just reads the fields: one that
  // wrote to them would change a const object.
  auto& self = const_cast<PayModesEntity&>(*this);
  eachPayModesField(self, [&](std::string_view key, Json& field) { coder.setValueUnlessNull(archiveKey(key), field); });
}

void PayModesEntity::registerArchiveClass() { platform::registerArchivable<PayModesEntity>(kArchiveClass); }

std::string PayModesEntity::description() const {
  std::string out;
  auto& self = const_cast<PayModesEntity&>(*this);
  eachPayModesField(self, [&](std::string_view key, Json& field) { line(out, key, field); });
  return out;
}

// --- coupons --------------------------------------------------------------------------------

void CouponFields::read(const Json& json) {
  couponType = valueOrNull(json, "couponType");
  endTime = valueOrNull(json, "endTime");
  // The display reading is used rather than mall::fenOf, which would turn a negative or unreadable
  // amount into 0. Here 1050.5 is held as 1051, -100 as -100 and "x" as nothing.
  faceValueFen = mall::shownFenOf(json, "faceValue");
  minConsumeFen = mall::shownFenOf(json, "minConsume");
}

std::string CouponFields::describe() const {
  std::string out;
  line(out, "couponType", couponType);
  line(out, "endTime", endTime);
  // Logged in fen under the reply's key, 1050 for 10.50 yuan. An amount that could not be read
  // becomes a null Json and prints "(null)".
  line(out, "faceValue", faceValueFen ? Json(*faceValueFen) : Json());
  line(out, "minConsume", minConsumeFen ? Json(*minConsumeFen) : Json());
  return out;
}

PrivilegeEntity PrivilegeEntity::initWithJson(const Json& json) {
  PrivilegeEntity e;
  e.read(json);
  e.pin = valueOrNull(json, "pin");
  return e;
}
std::string PrivilegeEntity::description() const {
  std::string out = describe();
  line(out, "pin", pin);
  return out;
}

ActivateCouponEntity ActivateCouponEntity::initWithJson(const Json& json) {
  ActivateCouponEntity e;
  e.read(json);
  return e;
}
std::string ActivateCouponEntity::description() const { return describe(); }

QueryCouponEntity QueryCouponEntity::initWithJson(const Json& json) {
  QueryCouponEntity e;
  e.read(json);
  e.pin = valueOrNull(json, "pin");
  // Without a readable flag the coupon counts as not usable.
  e.usable = platform::json::boolean(json, "usable").value_or(false);
  return e;
}
std::string QueryCouponEntity::description() const {
  std::string out = describe();
  line(out, "pin", pin);
  line(out, "usable", Json(usable));
  return out;
}

CouponNumberEntity CouponNumberEntity::initWithJson(const Json& json) {
  CouponNumberEntity e;
  e.totalNumber = valueOrNull(json, "totalNumber");
  return e;
}
std::string CouponNumberEntity::description() const {
  std::string out;
  line(out, "totalNumber", totalNumber);
  return out;
}

// --- lists ----------------------------------------------------------------------------------

HomeListEntity HomeListEntity::initWithJson(const Json& json) {
  HomeListEntity e;
  // "id" is held as pid, and the log says pid too.
  e.pid = valueOrNull(json, "id");
  e.name = valueOrNull(json, "name");
  e.beginTime = valueOrNull(json, "beginTime");
  e.endTime = valueOrNull(json, "endTime");
  e.imgUrl = valueOrNull(json, "imgUrl");
  e.idType = valueOrNull(json, "idType");
  e.pageContent = valueOrNull(json, "pageContent");
  e.status = valueOrNull(json, "status");
  return e;
}
std::string HomeListEntity::description() const {
  std::string out;
  line(out, "pid", pid);
  line(out, "name", name);
  line(out, "beginTime", beginTime);
  line(out, "endTime", endTime);
  line(out, "imgUrl", imgUrl);
  line(out, "idType", idType);
  line(out, "pageContent", pageContent);
  line(out, "status", status);
  return out;
}

ContentListEntity ContentListEntity::initWithJson(const Json& json) {
  ContentListEntity e;
  e.subjectId = valueOrNull(json, "subjectId");
  e.subjectName = valueOrNull(json, "subjectName");
  e.contentImg = valueOrNull(json, "contentImg");
  e.content = valueOrNull(json, "content");
  // sortIndex is only carried along: nothing here orders the entries by it.
  e.sortIndex = valueOrNull(json, "sortIndex");
  return e;
}
std::string ContentListEntity::description() const {
  std::string out;
  line(out, "subjectId", subjectId);
  line(out, "subjectName", subjectName);
  line(out, "contentImg", contentImg);
  line(out, "content", content);
  line(out, "sortIndex", sortIndex);
  return out;
}

}  // namespace nvx
