// One of the service's outlets (a shop where the service can be used), as the outlet query
// answers it; the movie-ticket screens build one from a cinema to reuse the route page. Also the
// contact shape of an outlet's "contacts" list, the map pin of an outlet and the readers of the
// city table ("getMapCityList" entries stay JSON objects: "city", "citySpell", "cityLongitude",
// "cityLatitude").
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Location.h"
#include "platform/foundation/Json.h"
#include "platform/ui/MapView.h"

namespace nvx {

struct Outlets {
  std::string snameShort;   // list row, pin title, route page title
  std::string landmarks;
  std::string mno;          // shown as the outlet's shop sign
  std::string ono;
  std::string mobile;       // the first contact's
  std::string phone;        // the first contact's; no telephone row without it
  std::string indexStr;     // running number in the outlet list, set by the list
  std::string slatitude;    // as received
  std::string slongitude;
  std::string datas;
  std::string sNameFull;
  std::string sNo;          // the reply's "id" (a cinema's id for the movie tickets)
  std::string sRealName;
  std::string sRoute;
  std::string sHours;
  std::string sAddress;
  std::string prov, area, city, clickRate, pageResult, pageSize, pageStart, pageNo, totalCount, totalPage, zoom;
  std::string name;
  double latitude = 0;      // degrees; 0 when the text is no usable number
  double longitude = 0;

  // One outlet of the reply's "sInfos"; nothing when the element is not an object.
  static std::optional<Outlets> fromReply(const platform::Json& element);
  platform::Coordinate coordinate() const { return {latitude, longitude}; }
  // For logs: number, coordinates, names, address, mno, ono, hours, mobile and telephone.
  std::string description() const;
};

struct Contacts {
  std::string mobile;
  std::string name;
  std::string phone;
  std::string sno;
};

// An outlet's pin: at the outlet, titled with its short name, without subtitle.
class OutletsMark : public platform::ui::Annotation {
 public:
  explicit OutletsMark(std::shared_ptr<Outlets> outlets) : outlets_(std::move(outlets)) {}
  static std::shared_ptr<OutletsMark> initWithOutlets(std::shared_ptr<Outlets> outlets) {
    return std::make_shared<OutletsMark>(std::move(outlets));
  }
  const std::shared_ptr<Outlets>& outlets() const { return outlets_; }
  void setOutlets(std::shared_ptr<Outlets> outlets) { outlets_ = std::move(outlets); }

  platform::Coordinate coordinate() const override;
  std::optional<std::string> title() const override;

 private:
  std::shared_ptr<Outlets> outlets_;
};

// The city table of "getMapCityList".
namespace outlet_cities {
// The last entry of the table whose "city" is name; nothing when there is none (the caller then
// keeps the entry it found before).
std::optional<platform::Json> find(const platform::Json& table, std::string_view name);
// The entry's centre, each value read in single precision from a number or a numeric text; (0, 0)
// for values that are missing or not usable.
platform::Coordinate centre(const std::optional<platform::Json>& entry);
// "city" and "citySpell" of an entry ("" when missing).
std::string name(const platform::Json& entry);
std::string spell(const platform::Json& entry);
}  // namespace outlet_cities

}  // namespace nvx
