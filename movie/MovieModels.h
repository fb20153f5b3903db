// The movie feature's data: cities and districts, films, cinemas, shows, the seats locked on the
// partner's seat page, the booked bill and the user's ticket orders.
//
// Every field is a text. initWithJson sets each field from its key of a reply object: a text as it
// stands, a number in its shortest text form ("35", "35.5"), a bool as "1"/"0"; a missing key, a
// list, an object or anything given in place of an object leaves the field empty, never an error.
// Amounts stay the server's texts: a screen that computes with one reads it into fen (PayMoney),
// never through binary floating point.
//
// Models are archived under "nvx_" and the field name (two fields differ, said where they are)
// and describe themselves one "name : value" line per field. A model that extends another
// (FilmInfoEntity, MyTicketsItemEntity) reads, archives and describes the base's fields first.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/PageResultEntity.h"
#include "platform/foundation/Archive.h"
#include "platform/foundation/Json.h"

namespace nvx {

// One text field of a model: its name (description), its reply key and its archive key.
template <class M>
struct MovieField {
  std::string_view name;
  std::string_view jsonKey;
  std::string_view archiveKey;
  std::string M::*value;
};

namespace movie_models {
// The field's text in a reply object (see above).
std::string fieldText(const platform::Json& json, std::string_view key);
void describeLine(std::string& out, std::string_view name, std::string_view value);
}  // namespace movie_models

// What every text model does, by its table `Self::fields()`. Base is the archivable root or the
// model the class extends (whose fields the table lists first).
template <class Self, class Base = platform::Archivable>
class MovieTextModel : public Base {
 public:
  static Self initWithJson(const platform::Json& json) {
    Self model;
    for (const auto& f : Self::fields()) model.*f.value = movie_models::fieldText(json, f.jsonKey);
    return model;
  }
  std::string description() const {
    std::string out = "\n";
    for (const auto& f : Self::fields()) movie_models::describeLine(out, f.name, self().*f.value);
    return out;
  }
  std::string archiveClass() const override { return std::string(Self::kArchiveClass); }
  void encode(platform::Archiver& coder) const override {
    for (const auto& f : Self::fields()) coder.setText(f.archiveKey, self().*f.value);
  }
  static Self decode(const platform::Unarchiver& coder) {
    Self model;
    for (const auto& f : Self::fields()) model.*f.value = coder.text(f.archiveKey).value_or("");
    return model;
  }
  static void registerArchiveClass() {
    platform::registerArchivableFactory(Self::kArchiveClass,
                                        [](const platform::Unarchiver& coder) -> std::shared_ptr<platform::Archivable> {
                                          return std::make_shared<Self>(decode(coder));
                                        });
  }

 private:
  const Self& self() const { return static_cast<const Self&>(*this); }
};

// A city in which tickets are sold (getFilmCitys; the stored city choice).
struct FilmCityEntity : MovieTextModel<FilmCityEntity> {
  static constexpr const char* kArchiveClass = "FilmCityEntity";
  static const std::vector<MovieField<FilmCityEntity>>& fields();
  std::string cityId;
  std::string cityName;
  std::string cityNamePy;
  std::string cityChannel01;
  std::string hot;
  std::string isShow;
  std::string level;
};

// A district of a city (getDistrictByCityId).
struct DistrictListItemEntity : MovieTextModel<DistrictListItemEntity> {
  static constexpr const char* kArchiveClass = "DistrictListItemEntity";
  static const std::vector<MovieField<DistrictListItemEntity>>& fields();
  std::string cityId;
  std::string districtId;
  std::string districtName;
};

// The basic facts of a film.
struct FilmTicketListItemEntity : MovieTextModel<FilmTicketListItemEntity> {
  static constexpr const char* kArchiveClass = "FilmTicketListItemEntity";
  static const std::vector<MovieField<FilmTicketListItemEntity>>& fields();
  std::string cityId;
  std::string filmId;
  std::string filmName;
  std::string filmNameEn;
  std::string filmYear;
  std::string lPhoto;
  std::string sPhoto;
};

// A film with its details (a film list's element; getFilmInfo).
struct FilmInfoEntity : MovieTextModel<FilmInfoEntity, FilmTicketListItemEntity> {
  static constexpr const char* kArchiveClass = "FilmInfoEntity";
  static const std::vector<MovieField<FilmInfoEntity>>& fields();
  std::string filmDetailInfo;
  std::string director;
  std::string regisseur;
  std::string duration;
  std::string isShow;
};

// A cinema in a search result.
struct CinemasListItemEntity : MovieTextModel<CinemasListItemEntity> {
  static constexpr const char* kArchiveClass = "CinemasListItemEntity";
  static const std::vector<MovieField<CinemasListItemEntity>>& fields();
  std::string cinemaId;
  std::string cinemaName;
  std::string cityId;
  std::string districtId;
  std::string distance;
  std::string lowPrice;
  std::string DistanceTrans;
  std::string centx;
  std::string centy;
};

// One cinema (getCinemaInfo).
struct CinemaInfoEntity : MovieTextModel<CinemaInfoEntity> {
  static constexpr const char* kArchiveClass = "CinemaInfoEntity";
  static const std::vector<MovieField<CinemaInfoEntity>>& fields();
  std::string cinemaId;
  std::string cinemaName;
  std::string address;
  std::string tel;
  std::string linkman;
  std::string centx;
  std::string centy;
};

// One show of a film in a cinema. `newprice` is "newPrice" in replies and archives.
struct FilmTicketInfoEntity : MovieTextModel<FilmTicketInfoEntity> {
  static constexpr const char* kArchiveClass = "FilmTicketInfoEntity";
  static const std::vector<MovieField<FilmTicketInfoEntity>>& fields();
  std::string cityId;
  std::string cinemaId;
  std::string filmId;
  std::string lang;
  std::string carrier;
  std::string dimensional;
  std::string showDate;
  std::string showTime;
  std::string showId;
  std::string hallId;
  std::string seqNo;
  std::string price;
  std::string channel;
  std::string newprice;
};

// A member and a user id of the partner; nothing builds it.
struct InterfaceLoginEntity : MovieTextModel<InterfaceLoginEntity> {
  static constexpr const char* kArchiveClass = "InterfaceLoginEntity";
  static const std::vector<MovieField<InterfaceLoginEntity>>& fields();
  std::string member;
  std::string userId;
};

// The seats locked on the partner's page, from its book link's "params" object.
struct SeatsInfoEntity : MovieTextModel<SeatsInfoEntity> {
  static constexpr const char* kArchiveClass = "SeatsInfoEntity";
  static const std::vector<MovieField<SeatsInfoEntity>>& fields();
  std::string cinemaId;
  std::string cinemaName;
  std::string channel;
  std::string filmId;
  std::string filmName;
  std::string seatsinfo;
  std::string showDateTime;
  std::string sid;
  std::string ticketsNum;
  std::string price;
  std::string totalPrice;
  std::string userMobile;
};

// One of the user's ticket orders (getMyFilmTickets). `payTime` is archived as "nvx_payTimee".
struct MyTicketsItemEntity : MovieTextModel<MyTicketsItemEntity, SeatsInfoEntity> {
  static constexpr const char* kArchiveClass = "MyTicketsItemEntity";
  static const std::vector<MovieField<MyTicketsItemEntity>>& fields();
  std::string createDate;
  std::string createTime;
  std::string filmUrl;
  std::string isPay;
  std::string oldPrice;
  std::string orderId;
  std::string payDate;
  std::string payNo;
  std::string payTime;
  std::string snid;
  std::string userId;
};

// The bill of a booked order (bookTicketInfo): its number and a name shown nowhere.
struct PayBillEntity : MovieTextModel<PayBillEntity> {
  static constexpr const char* kArchiveClass = "PayBillEntity";
  static const std::vector<MovieField<PayBillEntity>>& fields();
  std::string billno;
  std::string cnSName;
};

// getFilmCitys: the located city (only when "cityInfo" is an object) and every city.
class FilmCityListEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "FilmCityListEntity";
  static FilmCityListEntity initWithJson(const platform::Json& json);
  std::optional<FilmCityEntity> cityInfo;
  std::vector<FilmCityEntity> cityList;

  std::string description() const;
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

// getFilms: the paging block ("PageResult", capital P; zeros without one) and the films
// ("filmResult").
class FilmInfoListEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "FilmInfoListEntity";
  static FilmInfoListEntity initWithJson(const platform::Json& json);
  PageResultEntity pageResult;
  std::vector<FilmInfoEntity> filmList;

  std::string description() const;
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

// getCinemas: the paging block and the cinemas ("cinemaList").
class CinemasListEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "CinemasListEntity";
  static CinemasListEntity initWithJson(const platform::Json& json);
  PageResultEntity pageResult;
  std::vector<CinemasListItemEntity> cinemaList;

  std::string description() const;
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

// getFilmShowTime: the shows, one FilmTicketInfoEntity per element of "show" in reply order, and
// the show dates offered ("showDate", texts).
class FilmShowTimeEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "FilmShowTimeEntity";
  static FilmShowTimeEntity initWithJson(const platform::Json& json);
  std::vector<FilmTicketInfoEntity> show;
  // Whether the reply's "show" was a list (an empty one too); without one a day has no show list.
  bool showListed = false;
  std::vector<std::string> showDate;

  std::string description() const;
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

class MovieModels {
 public:
  // Every movie model's archive class (client start-up; tests in their set-up).
  static void registerArchiveClasses();
};

}  // namespace nvx
