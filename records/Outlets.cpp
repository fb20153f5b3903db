/*
 * Turns the server's outlet and city JSON into values the map can use, and gives an outlet's pin
 * its position and title. Unreadable fields become empty texts or 0 rather than errors;
 * fromReply() refuses only an element that is not an object. City tables stay as JSON and are
 * searched entry by entry when a name is looked up.
 */
#include "records/Outlets.h"

#include <cmath>

namespace nvx {

using platform::Json;
namespace json = platform::json;

namespace {

// Fields are taken by key as texts: a number stands as its text, anything else leaves the field
// empty.
std::string textOf(const Json& object, std::string_view key) { return json::text(object, key).value_or(""); }

// A coordinate's numeric value; 0 for junk, for NaN and for infinities, so that no pin, region or
// bearing is ever computed from a value that is not a number.
double degreesOf(const Json& object, std::string_view key) {
  const Json* value = json::member(object, key);
  if (!value) return 0;
  auto d = json::asDouble(*value);
  return d && std::isfinite(*d) ? *d : 0;
}

float singleOf(const Json& object, std::string_view key) {
  const Json* value = json::member(object, key);
  if (!value) return 0;
  auto d = json::asDouble(*value);
  if (!d || !std::isfinite(*d)) return 0;
  // A finite double can still be too large for float (1e39 against a limit of about 3.4e38), so
  // the result is checked again.
  const auto f = static_cast<float>(*d);
  return std::isfinite(f) ? f : 0;
}

}  // namespace

std::optional<Outlets> Outlets::fromReply(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  Outlets o;
  // Both forms are kept: "abc" stays as the text while its number becomes 0.
  o.slatitude = textOf(element, "slatitude");
  o.latitude = degreesOf(element, "slatitude");
  o.slongitude = textOf(element, "slongitude");
  o.longitude = degreesOf(element, "slongitude");
  o.sNo = textOf(element, "id");
  o.sRealName = textOf(element, "srealName");
  o.snameShort = textOf(element, "snameShort");
  o.landmarks = textOf(element, "landmarks");
  o.mno = textOf(element, "mno");
  o.ono = textOf(element, "ono");
  o.sAddress = textOf(element, "saddress");
  o.sHours = textOf(element, "shours");
  const Json* contacts = json::member(element, "contacts");
  // front() needs a non-empty array; contacts after the first are not read.
  if (contacts && contacts->is_array() && !contacts->empty()) {
    o.phone = textOf(contacts->front(), "phone");
    o.mobile = textOf(contacts->front(), "mobile");
  }
  return o;
}

// Prints the coordinate texts as received, so junk shows here even though its number is 0.
std::string Outlets::description() const {
  return "sNo: " + sNo + "\nslatitude: " + slatitude + "\nslongitude: " + slongitude + "\nsnameShort: " + snameShort +
         "\nsRealName: " + sRealName + "\nsAddress: " + sAddress + "\nmno: " + mno + "\nono: " + ono +
         "\nsHours: " + sHours + "\nmobile: " + mobile + "\nphone: " + phone;
}

platform::Coordinate OutletsMark::coordinate() const {
  return outlets_ ? outlets_->coordinate() : platform::Coordinate{};
}

std::optional<std::string> OutletsMark::title() const {
  // Only a missing outlet gives no title; an outlet with an empty short name gives an empty one.
  if (!outlets_) return std::nullopt;
  return outlets_->snameShort;
}

namespace outlet_cities {

std::optional<Json> find(const Json& table, std::string_view name) {
  std::optional<Json> found;
  if (!table.is_array()) return found;
  for (const auto& entry : table) {
    // There is no early exit, so a later entry of the same name overwrites the one found. An entry
    // without a city never matches, not even an empty name.
    if (entry.is_object() && json::text(entry, "city") == name) found = entry;
  }
  return found;
}

// Each axis falls to 0 by itself, so one bad value leaves the other usable.
platform::Coordinate centre(const std::optional<Json>& entry) {
  if (!entry || !entry->is_object()) return {};
  return {singleOf(*entry, "cityLatitude"), singleOf(*entry, "cityLongitude")};
}

std::string name(const Json& entry) { return entry.is_object() ? textOf(entry, "city") : std::string(); }
std::string spell(const Json& entry) { return entry.is_object() ? textOf(entry, "citySpell") : std::string(); }

}  // namespace outlet_cities

}  // namespace nvx
