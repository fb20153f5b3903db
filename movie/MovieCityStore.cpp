/*
 * Keeps the chosen city in the user defaults and words its title, treating a city whose "hot"
 * reads as 0 as a hot one.
 */
#include "movie/MovieCityStore.h"

#include "core/session/UserDefaultsExt.h"
#include "core/text/TextNumber.h"

namespace nvx {

std::string MovieCityStore::nameWithoutShi(std::string name) {
  static const std::string kShi = "市";
  // The search resumes at the erased place, since the following text has moved there; this also
  // catches two "市" in a row.
  for (size_t at = name.find(kShi); at != std::string::npos; at = name.find(kShi, at)) name.erase(at, kShi.size());
  return name;
}

std::optional<FilmCityEntity> MovieCityStore::storedCity() {
  if (auto city = reverseForKey<FilmCityEntity>(kKey)) return *city;
  return std::nullopt;
}

void MovieCityStore::store(const FilmCityEntity& city) { serialize(&city, kKey); }

long long MovieCityStore::hot(const FilmCityEntity& city) { return text::integerValue(city.hot); }

std::string MovieCityStore::cityTitle(const std::optional<FilmCityEntity>& city) {
  if (!city) return kHotPrefix;
  if (hot(*city) == 0) return kHotPrefix + nameWithoutShi(city->cityName);
  return city->cityName;
}

}  // namespace nvx
