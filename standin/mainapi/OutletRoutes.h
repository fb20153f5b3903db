// The outlet map's methods on the main-API stand-in: "getStoreInfos" (the outlets inside the
// rectangle swx..nex x swy..ney, ten a page by pageStart) and "getMapCityList" (the cities that
// have outlets, asked with hasSotre=true). The fixture knows outlets in Beijing (17, some without
// contacts) and Shanghai (3); tests change them through feature<OutletState>().
#pragma once
#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct OutletState {
  static constexpr int kPageSize = 10;
  // Outlet objects as the server sends them ("id", "snameShort", "slatitude", "slongitude",
  // "saddress", "shours", "landmarks", "mno", "ono", "srealName", "contacts").
  platform::Json outlets = fixtureOutlets();
  // City entries ("city", "citySpell", "cityLongitude", "cityLatitude").
  platform::Json cities = fixtureCities();

  static platform::Json fixtureOutlets();
  static platform::Json fixtureCities();
};

void addOutletRoutes(MainApiStandin& server);

}  // namespace standin
