/*
 * Turns the movie replies' JSON into models, describes them as text and archives them. A model
 * made of plain text fields supplies one table through fields(), where an entry ties a name, a
 * JSON key and an archive key to a std::string member. The list replies write their reading,
 * description, encoding and archive factory by hand on top of shared list helpers. A list reply's
 * factory reads back the keys its encode wrote, so the two must change together.
 * registerArchiveClasses installs the factories and has to run before stored models are read.
 */
#include "movie/MovieModels.h"

namespace nvx {

namespace movie_models {

// A missing key, an object, an array and a value without a text form all give an empty string, so
// a caller can't tell an absent field from an empty one.
std::string fieldText(const platform::Json& json, std::string_view key) {
  const platform::Json* value = platform::json::member(json, key);
  if (!value || value->is_object() || value->is_array()) return {};
  return platform::json::asText(*value).value_or("");
}

// Appends to the caller's string, so a description grows line by line: "hot" with "0" adds "hot :
// 0" and a line break.
void describeLine(std::string& out, std::string_view name, std::string_view value) {
  out.append(name).append(" : ").append(value).append("\n");
}

}  // namespace movie_models

namespace {

using platform::Json;

// A table's archive keys are "nvx_" + the name unless given.
template <class M>
std::vector<MovieField<M>> withArchiveKeys(std::vector<MovieField<M>> fields) {
  // The key texts live until the program ends, one list per model type. Each string has its own
  // allocation, so growing the vector moves the pointers but not the strings, and a field can go
  // on referring to its key.
  static std::vector<std::unique_ptr<std::string>> keys;
  for (auto& f : fields) {
    // A key given by hand wins, which lets a table keep an archive key that doesn't follow the
    // "nvx_" rule.
    if (!f.archiveKey.empty()) continue;
    keys.push_back(std::make_unique<std::string>("nvx_" + std::string(f.name)));
    f.archiveKey = *keys.back();
  }
  return fields;
}

// The base's fields as fields of the derived model, then the derived model's own.
template <class Derived, class Base>
std::vector<MovieField<Derived>> extending(const std::vector<MovieField<Base>>& base,
                                           std::vector<MovieField<Derived>> own) {
  std::vector<MovieField<Derived>> all;
  // The base entries keep the archive keys they already have, so an inherited field is stored
  // under the same key in both models. The cast turns a pointer to a base member into one that
  // works on the derived model.
  for (const auto& f : base) all.push_back({f.name, f.jsonKey, f.archiveKey, static_cast<std::string Derived::*>(f.value)});
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

template <class M>
std::vector<M> modelsOf(const Json& json, std::string_view key) {
  std::vector<M> out;
  const Json* list = platform::json::member(json, key);
  // A missing list and a value that is no array both end as an empty vector, not as a failure.
  if (!list || !list->is_array()) return out;
  out.reserve(list->size());
  // Each element gives one model in the server's order, with no filtering: an array of three
  // always gives three models.
  for (const auto& element : *list) out.push_back(M::initWithJson(element));
  return out;
}

template <class M>
void archiveModels(platform::Archiver& coder, std::string_view key, const std::vector<M>& models) {
  // The archiver is given shared pointers while the entities hold plain values, so each model is
  // copied first. An empty vector is still passed on, as an empty array.
  std::vector<std::shared_ptr<M>> shared;
  for (const auto& m : models) shared.push_back(std::make_shared<M>(m));
  coder.setArray(key, shared);
}

template <class M>
std::vector<M> unarchivedModels(const platform::Unarchiver& coder, std::string_view key) {
  std::vector<M> out;
  // Copies each model out of its shared pointer, the reverse of archiveModels, since the entities
  // own their items by value.
  for (const auto& m : coder.arrayOf<M>(key)) out.push_back(*m);
  return out;
}

template <class M>
void describeList(std::string& out, std::string_view name, const std::vector<M>& models) {
  // The count comes before the items, so an empty list still shows, as "(0)". The items' own
  // descriptions follow without a separator.
  std::string text = "(" + std::to_string(models.size()) + ")";
  for (const auto& m : models) text += m.description();
  movie_models::describeLine(out, name, text);
}

}  // namespace

// The member's spelling becomes both the name and the JSON key, and withArchiveKeys later makes
// the archive key from it: cityId reads "cityId" and is stored as "nvx_cityId". Renaming a member
// therefore changes what is read from the server and from existing archives.
#define NVX_MOVIE_FIELD(Class, name) MovieField<Class>{#name, #name, {}, &Class::name}

const std::vector<MovieField<FilmCityEntity>>& FilmCityEntity::fields() {
  using M = FilmCityEntity;
  // Built once, on the first call, and then shared, so callers may hold on to the returned
  // reference. The fields are text even where they look numeric, such as hot; the code that uses
  // one converts it.
  static const auto table = withArchiveKeys<M>({NVX_MOVIE_FIELD(M, cityId), NVX_MOVIE_FIELD(M, cityName),
                                                NVX_MOVIE_FIELD(M, cityNamePy), NVX_MOVIE_FIELD(M, cityChannel01),
                                                NVX_MOVIE_FIELD(M, hot), NVX_MOVIE_FIELD(M, isShow),
                                                NVX_MOVIE_FIELD(M, level)});
  return table;
}

const std::vector<MovieField<DistrictListItemEntity>>& DistrictListItemEntity::fields() {
  using M = DistrictListItemEntity;
  static const auto table =
      withArchiveKeys<M>({NVX_MOVIE_FIELD(M, cityId), NVX_MOVIE_FIELD(M, districtId), NVX_MOVIE_FIELD(M, districtName)});
  return table;
}

const std::vector<MovieField<FilmTicketListItemEntity>>& FilmTicketListItemEntity::fields() {
  using M = FilmTicketListItemEntity;
  static const auto table = withArchiveKeys<M>({NVX_MOVIE_FIELD(M, cityId), NVX_MOVIE_FIELD(M, filmId),
                                                NVX_MOVIE_FIELD(M, filmName), NVX_MOVIE_FIELD(M, filmNameEn),
                                                NVX_MOVIE_FIELD(M, filmYear), NVX_MOVIE_FIELD(M, lPhoto),
                                                NVX_MOVIE_FIELD(M, sPhoto)});
  return table;
}

const std::vector<MovieField<FilmInfoEntity>>& FilmInfoEntity::fields() {
  using M = FilmInfoEntity;
  // Calling the base's fields() here builds its table first, whichever model is used first. The
  // result lists the 7 base fields, then these 5.
  static const auto table = extending<M>(
      FilmTicketListItemEntity::fields(),
      withArchiveKeys<M>({NVX_MOVIE_FIELD(M, filmDetailInfo), NVX_MOVIE_FIELD(M, director),
                          NVX_MOVIE_FIELD(M, regisseur), NVX_MOVIE_FIELD(M, duration), NVX_MOVIE_FIELD(M, isShow)}));
  return table;
}

const std::vector<MovieField<CinemasListItemEntity>>& CinemasListItemEntity::fields() {
  using M = CinemasListItemEntity;
  // DistanceTrans has its capital D because the JSON key is taken from the member's spelling; its
  // archive key becomes "nvx_DistanceTrans".
  static const auto table = withArchiveKeys<M>(
      {NVX_MOVIE_FIELD(M, cinemaId), NVX_MOVIE_FIELD(M, cinemaName), NVX_MOVIE_FIELD(M, cityId),
       NVX_MOVIE_FIELD(M, districtId), NVX_MOVIE_FIELD(M, distance), NVX_MOVIE_FIELD(M, lowPrice),
       NVX_MOVIE_FIELD(M, DistanceTrans), NVX_MOVIE_FIELD(M, centx), NVX_MOVIE_FIELD(M, centy)});
  return table;
}

const std::vector<MovieField<CinemaInfoEntity>>& CinemaInfoEntity::fields() {
  using M = CinemaInfoEntity;
  static const auto table = withArchiveKeys<M>({NVX_MOVIE_FIELD(M, cinemaId), NVX_MOVIE_FIELD(M, cinemaName),
                                                NVX_MOVIE_FIELD(M, address), NVX_MOVIE_FIELD(M, tel),
                                                NVX_MOVIE_FIELD(M, linkman), NVX_MOVIE_FIELD(M, centx),
                                                NVX_MOVIE_FIELD(M, centy)});
  return table;
}

const std::vector<MovieField<FilmTicketInfoEntity>>& FilmTicketInfoEntity::fields() {
  using M = FilmTicketInfoEntity;
  // newprice can't use the macro, which would look for "newprice" in the JSON and store it as
  // "nvx_newprice". Its archive key is filled in already, so withArchiveKeys leaves it alone.
  static const auto table = withArchiveKeys<M>(
      {NVX_MOVIE_FIELD(M, cityId), NVX_MOVIE_FIELD(M, cinemaId), NVX_MOVIE_FIELD(M, filmId), NVX_MOVIE_FIELD(M, lang),
       NVX_MOVIE_FIELD(M, carrier), NVX_MOVIE_FIELD(M, dimensional), NVX_MOVIE_FIELD(M, showDate),
       NVX_MOVIE_FIELD(M, showTime), NVX_MOVIE_FIELD(M, showId), NVX_MOVIE_FIELD(M, hallId), NVX_MOVIE_FIELD(M, seqNo),
       NVX_MOVIE_FIELD(M, price), NVX_MOVIE_FIELD(M, channel),
       // The one field whose keys are not its name: the server spells it with a capital P.
       MovieField<M>{"newprice", "newPrice", "nvx_newPrice", &M::newprice}});
  return table;
}

const std::vector<MovieField<InterfaceLoginEntity>>& InterfaceLoginEntity::fields() {
  using M = InterfaceLoginEntity;
  static const auto table = withArchiveKeys<M>({NVX_MOVIE_FIELD(M, member), NVX_MOVIE_FIELD(M, userId)});
  return table;
}

const std::vector<MovieField<SeatsInfoEntity>>& SeatsInfoEntity::fields() {
  using M = SeatsInfoEntity;
  static const auto table = withArchiveKeys<M>(
      {NVX_MOVIE_FIELD(M, cinemaId), NVX_MOVIE_FIELD(M, cinemaName), NVX_MOVIE_FIELD(M, channel),
       NVX_MOVIE_FIELD(M, filmId), NVX_MOVIE_FIELD(M, filmName), NVX_MOVIE_FIELD(M, seatsinfo),
       NVX_MOVIE_FIELD(M, showDateTime), NVX_MOVIE_FIELD(M, sid), NVX_MOVIE_FIELD(M, ticketsNum),
       NVX_MOVIE_FIELD(M, price), NVX_MOVIE_FIELD(M, totalPrice), NVX_MOVIE_FIELD(M, userMobile)});
  return table;
}

const std::vector<MovieField<MyTicketsItemEntity>>& MyTicketsItemEntity::fields() {
  using M = MyTicketsItemEntity;
  // A ticket is the 12 seat order fields followed by 11 of its own. payTime carries its archive
  // key from the start, so the default "nvx_payTime" is not applied to it.
  static const auto table = extending<M>(
      SeatsInfoEntity::fields(),
      withArchiveKeys<M>({NVX_MOVIE_FIELD(M, createDate), NVX_MOVIE_FIELD(M, createTime), NVX_MOVIE_FIELD(M, filmUrl),
                          NVX_MOVIE_FIELD(M, isPay), NVX_MOVIE_FIELD(M, oldPrice), NVX_MOVIE_FIELD(M, orderId),
                          NVX_MOVIE_FIELD(M, payDate), NVX_MOVIE_FIELD(M, payNo),
                          // Archived with a doubled "e", as every stored ticket has it.
                          MovieField<M>{"payTime", "payTime", "nvx_payTimee", &M::payTime},
                          NVX_MOVIE_FIELD(M, snid), NVX_MOVIE_FIELD(M, userId)}));
  return table;
}

const std::vector<MovieField<PayBillEntity>>& PayBillEntity::fields() {
  using M = PayBillEntity;
  static const auto table = withArchiveKeys<M>({NVX_MOVIE_FIELD(M, billno), NVX_MOVIE_FIELD(M, cnSName)});
  return table;
}

#undef NVX_MOVIE_FIELD

// --- the list replies ---

FilmCityListEntity FilmCityListEntity::initWithJson(const Json& json) {
  FilmCityListEntity e;
  const Json* info = platform::json::member(json, "cityInfo");
  // The city stays unset unless the server sent an object, so "no city" remains distinct from a
  // city with empty fields.
  if (info && info->is_object()) e.cityInfo = FilmCityEntity::initWithJson(*info);
  e.cityList = modelsOf<FilmCityEntity>(json, "cityList");
  return e;
}

std::string FilmCityListEntity::description() const {
  std::string out = "\n";
  movie_models::describeLine(out, "cityInfo", cityInfo ? cityInfo->description() : std::string());
  describeList(out, "cityList", cityList);
  return out;
}

void FilmCityListEntity::encode(platform::Archiver& coder) const {
  // An unset city writes no key at all, and the factory then leaves cityInfo unset when reading
  // back.
  if (cityInfo) coder.setObject("nvx_cityInfo", static_cast<const platform::Archivable*>(&*cityInfo));
  archiveModels(coder, "nvx_cityList", cityList);
}

void FilmCityListEntity::registerArchiveClass() {
  // The factory runs later, when an object stored under this class name is read. It captures
  // nothing, so it can outlive this call.
  platform::registerArchivableFactory(kArchiveClass, [](const platform::Unarchiver& coder) {
    auto e = std::make_shared<FilmCityListEntity>();
    if (auto info = coder.objectAs<FilmCityEntity>("nvx_cityInfo")) e->cityInfo = *info;
    e->cityList = unarchivedModels<FilmCityEntity>(coder, "nvx_cityList");
    return std::shared_ptr<platform::Archivable>(e);
  });
}

FilmInfoListEntity FilmInfoListEntity::initWithJson(const Json& json) {
  FilmInfoListEntity e;
  const Json* page = platform::json::member(json, "PageResult");
  // The page result is not optional: without one in the reply it is built from a null JSON value.
  e.pageResult = PageResultEntity::initWithJson(page ? *page : Json());
  // The server calls the list "filmResult", while the description and the archive call it
  // filmList; only this key follows the server.
  e.filmList = modelsOf<FilmInfoEntity>(json, "filmResult");
  return e;
}

std::string FilmInfoListEntity::description() const {
  std::string out = "\n";
  movie_models::describeLine(out, "pageResult", pageResult.description());
  describeList(out, "filmList", filmList);
  return out;
}

void FilmInfoListEntity::encode(platform::Archiver& coder) const {
  coder.setObject("nvx_pageResult", static_cast<const platform::Archivable*>(&pageResult));
  archiveModels(coder, "nvx_filmList", filmList);
}

void FilmInfoListEntity::registerArchiveClass() {
  platform::registerArchivableFactory(kArchiveClass, [](const platform::Unarchiver& coder) {
    auto e = std::make_shared<FilmInfoListEntity>();
    // An archive without a page result leaves the default one in place.
    if (auto page = coder.objectAs<PageResultEntity>("nvx_pageResult")) e->pageResult = *page;
    e->filmList = unarchivedModels<FilmInfoEntity>(coder, "nvx_filmList");
    return std::shared_ptr<platform::Archivable>(e);
  });
}

CinemasListEntity CinemasListEntity::initWithJson(const Json& json) {
  CinemasListEntity e;
  const Json* page = platform::json::member(json, "PageResult");
  e.pageResult = PageResultEntity::initWithJson(page ? *page : Json());
  // Unlike the film list, this one has the same name in the reply, the model and, after "nvx_",
  // the archive.
  e.cinemaList = modelsOf<CinemasListItemEntity>(json, "cinemaList");
  return e;
}

std::string CinemasListEntity::description() const {
  std::string out = "\n";
  movie_models::describeLine(out, "pageResult", pageResult.description());
  describeList(out, "cinemaList", cinemaList);
  return out;
}

void CinemasListEntity::encode(platform::Archiver& coder) const {
  coder.setObject("nvx_pageResult", static_cast<const platform::Archivable*>(&pageResult));
  archiveModels(coder, "nvx_cinemaList", cinemaList);
}

void CinemasListEntity::registerArchiveClass() {
  platform::registerArchivableFactory(kArchiveClass, [](const platform::Unarchiver& coder) {
    auto e = std::make_shared<CinemasListEntity>();
    if (auto page = coder.objectAs<PageResultEntity>("nvx_pageResult")) e->pageResult = *page;
    e->cinemaList = unarchivedModels<CinemasListItemEntity>(coder, "nvx_cinemaList");
    return std::shared_ptr<platform::Archivable>(e);
  });
}

FilmShowTimeEntity FilmShowTimeEntity::initWithJson(const Json& json) {
  FilmShowTimeEntity e;
  e.show = modelsOf<FilmTicketInfoEntity>(json, "show");
  const Json* shows = platform::json::member(json, "show");
  // modelsOf gives an empty vector both for an empty list and for none, so this flag records
  // whether the server sent an array.
  e.showListed = shows && shows->is_array();
  if (const Json* dates = platform::json::member(json, "showDate"); dates && dates->is_array()) {
    for (const auto& date : *dates) {
      // Booleans and elements without a text form are dropped, so showDate can be shorter than the
      // server's array: "d1", true, "d2" leaves two entries.
      if (auto text = platform::json::asText(date); text && !date.is_boolean()) e.showDate.push_back(*text);
    }
  }
  return e;
}

std::string FilmShowTimeEntity::description() const {
  std::string out = "\n";
  describeList(out, "show", show);
  std::string dates;
  // The comma goes in only once some text is there, so "d1" and "d2" become "d1, d2" with none at
  // the start.
  for (const auto& d : showDate) dates += (dates.empty() ? "" : ", ") + d;
  movie_models::describeLine(out, "showDate", dates);
  return out;
}

void FilmShowTimeEntity::encode(platform::Archiver& coder) const {
  archiveModels(coder, "nvx_show", show);
  // The dates are plain strings, not models, so they are stored as a JSON array through setValue
  // instead of archiveModels.
  Json dates = Json::array();
  for (const auto& d : showDate) dates.push_back(d);
  coder.setValue("nvx_showDate", std::move(dates));
}

void FilmShowTimeEntity::registerArchiveClass() {
  platform::registerArchivableFactory(kArchiveClass, [](const platform::Unarchiver& coder) {
    auto e = std::make_shared<FilmShowTimeEntity>();
    e->show = unarchivedModels<FilmTicketInfoEntity>(coder, "nvx_show");
    auto shows = coder.value("nvx_show");
    e->showListed = shows && shows->is_array();
    if (auto dates = coder.value("nvx_showDate"); dates && dates->is_array()) {
      for (const auto& d : *dates) {
        // Anything but a string is skipped, since get<std::string>() throws on another JSON type.
        if (d.is_string()) e->showDate.push_back(d.get<std::string>());
      }
    }
    return std::shared_ptr<platform::Archivable>(e);
  });
}

// The list replies store other models inside them, such as FilmCityEntity in FilmCityListEntity,
// so the item classes are registered along with the replies. A new archived model needs its own
// line here.
void MovieModels::registerArchiveClasses() {
  PageResultEntity::registerArchiveClass();
  FilmCityEntity::registerArchiveClass();
  DistrictListItemEntity::registerArchiveClass();
  FilmTicketListItemEntity::registerArchiveClass();
  FilmInfoEntity::registerArchiveClass();
  CinemasListItemEntity::registerArchiveClass();
  CinemaInfoEntity::registerArchiveClass();
  FilmTicketInfoEntity::registerArchiveClass();
  InterfaceLoginEntity::registerArchiveClass();
  SeatsInfoEntity::registerArchiveClass();
  MyTicketsItemEntity::registerArchiveClass();
  PayBillEntity::registerArchiveClass();
  FilmCityListEntity::registerArchiveClass();
  FilmInfoListEntity::registerArchiveClass();
  CinemasListEntity::registerArchiveClass();
  FilmShowTimeEntity::registerArchiveClass();
}

}  // namespace nvx
