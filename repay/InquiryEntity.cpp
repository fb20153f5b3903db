/*
 * Reads reply data objects into structs of plain strings and prints those structs back as name and
 * value lines. A reader gives nullopt only when the JSON is no object; missing keys still yield an
 * entity, so a caller that needs a field must test it for emptiness. Values stay text, with no
 * parsing or range check here. The signed-pair query nests: its reader calls the item reader per
 * list element, and its description joins the items' descriptions.
 */
#include "repay/InquiryEntity.h"

#include <utility>

namespace nvx {

namespace {

using platform::Json;

// A field: the key's value as text (a number as its text), "" when missing or not text.
std::string textOf(const Json& json, const char* key) { return platform::json::text(json, key).value_or(""); }

// "\n" then "name : value\n" per field.
std::string lines(std::initializer_list<std::pair<const char*, const std::string*>> fields) {
  std::string out = "\n";
  // The pairs carry pointers, not copies, so the strings named by the caller must live until this
  // call returns.
  for (const auto& [name, value] : fields) out += std::string(name) + " : " + *value + "\n";
  return out;
}

}  // namespace

std::optional<SigningEntity> SigningEntity::initWithJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  // Filled by position: the values must stand in the order in which the struct declares its
  // members. Both are strings, so a swapped pair would still compile.
  return SigningEntity{textOf(json, "regstat"), textOf(json, "sytm")};
}

std::string SigningEntity::description() const { return lines({{"regstat", &regstat}, {"sytm", &sytm}}); }

std::optional<InquiryItemEntity> InquiryItemEntity::initWithJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  InquiryItemEntity item;
  item.obankcode = textOf(json, "obankcode");
  item.oicon = textOf(json, "oicon");
  item.obankname = textOf(json, "obankname");
  item.ocardNo = textOf(json, "ocardNo");
  item.ibankcode = textOf(json, "ibankcode");
  item.iicon = textOf(json, "iicon");
  item.ibankname = textOf(json, "ibankname");
  item.icardNo = textOf(json, "icardNo");
  item.status = textOf(json, "status");
  return item;
}

std::string InquiryItemEntity::description() const {
  return lines({{"obankcode", &obankcode}, {"oicon", &oicon}, {"obankname", &obankname}, {"ocardNo", &ocardNo},
                {"ibankcode", &ibankcode}, {"iicon", &iicon}, {"ibankname", &ibankname}, {"icardNo", &icardNo},
                {"status", &status}});
}

std::optional<InquiryEntity> InquiryEntity::initWithJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  InquiryEntity entity;
  entity.oacctnum = textOf(json, "oacctnum");
  entity.iacctnum = textOf(json, "iacctnum");
  entity.custname = textOf(json, "custname");
  entity.agrenum = textOf(json, "agrenum");
  entity.rownum = textOf(json, "rownum");
  entity.regstat = textOf(json, "regstat");
  entity.sid = textOf(json, "sid");
  // The entity is returned even without a usable list, so an empty info does not tell "no pairs"
  // from "no such key".
  if (const Json* info = platform::json::member(json, "info"); info && info->is_array()) {
    for (const auto& element : *info) {
      // Skipped elements leave no gap: an object, a null and an object give items 0 and 1. The
      // size can therefore differ from rownum, which is kept as sent.
      if (auto item = InquiryItemEntity::initWithJson(element)) entity.info.push_back(std::move(*item));
    }
  }
  return entity;
}

std::string InquiryEntity::description() const {
  // Needs a name of its own because lines takes its address. An item's text opens with a line
  // break, so the first item starts below "info : ".
  std::string items;
  for (const auto& item : info) items += item.description();
  return lines({{"oacctnum", &oacctnum}, {"iacctnum", &iacctnum}, {"custname", &custname}, {"agrenum", &agrenum},
                {"rownum", &rownum}, {"regstat", &regstat}, {"sid", &sid}, {"info", &items}});
}

std::optional<repayEntity> repayEntity::initWithJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return repayEntity{textOf(json, "sytm"), textOf(json, "fee")};
}

std::string repayEntity::description() const { return lines({{"sytm", &sytm}, {"fee", &fee}}); }

std::optional<RelievingEntity> RelievingEntity::initWithJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return RelievingEntity{textOf(json, "regstat")};
}

std::string RelievingEntity::description() const { return lines({{"regstat", &regstat}}); }

std::optional<FeeInquiry> FeeInquiry::initWithJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return FeeInquiry{textOf(json, "price"), textOf(json, "fee"), textOf(json, "sid"), textOf(json, "sytm")};
}

std::string FeeInquiry::description() const {
  return lines({{"price", &price}, {"fee", &fee}, {"sid", &sid}, {"sytm", &sytm}});
}

}  // namespace nvx
