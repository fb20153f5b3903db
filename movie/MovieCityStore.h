// The city the movie feature shows: the user's last choice, kept in the user defaults under
// "CINEMA_CITY" as an archive of one FilmCityEntity, and how a city is named in the titles.
#pragma once
#include <optional>
#include <string>

#include "movie/MovieModels.h"

namespace nvx {

class MovieCityStore {
 public:
  static constexpr const char* kKey = "CINEMA_CITY";
  static constexpr const char* kHotPrefix = "正在热映-";

  // The stored city; nothing when none is stored or what is stored is no city.
  static std::optional<FilmCityEntity> storedCity();
  // Stores the city and writes the defaults at once.
  static void store(const FilmCityEntity& city);
  // A city's "hot": its leading digits, 0 when it has none.
  static long long hot(const FilmCityEntity& city);
  // The title of a city: a hot one (0) "正在热映-" and its name without "市", another its name;
  // no city "正在热映-".
  static std::string cityTitle(const std::optional<FilmCityEntity>& city);
  // The name with every "市" removed.
  static std::string nameWithoutShi(std::string name);
};

}  // namespace nvx
