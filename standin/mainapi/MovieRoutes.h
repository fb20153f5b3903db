// The movie tickets of the main-API stand-in: the cities, districts, films, cinemas, shows and the
// user's tickets from fixtures (every query's own pairs recorded as sent), the partner's seat-page
// address for a known show, the booking of seats the partner locked, and the release of a lock.
// A booked bill is queried with the bill inquiry ("M50005") for exactly the seats' total and paid
// with the bill commit ("M20013") at most once, by the serial number of its inquiry, for the
// total, with the phone that receives the tickets; other bills keep the rules already in place.
// The user's tickets are the orders paid so far (by card or from the wallet), newest first, each
// with its film, cinema, show, seats and total, then the fixtures' older ones (one of them never
// paid). Every city that lists films has cinemas showing them.
// Each film has two posters of the stand-in's own drawing, served on its own address
// ("moviePoster/<filmId>-l.png" and "-s.png" under the API): a fixture's picture field holds that
// path, and a reply carries it as a full link.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MainApiStandin.h"

namespace standin {

struct MovieState {
  // One query as the stand-in received it: the method and its own pairs as sent, without the
  // identity before them and the request hook's "ver"/"custlev" after them.
  struct Query {
    std::string method;
    std::string pairs;
  };
  // Seats the partner's page locked for a show.
  struct Lock {
    std::string snid;          // the lock's id, what cancelBookSeats frees
    std::string channel;
    std::string showId;
    int64_t totalFen = 0;      // what the bill of these seats costs
    std::string seatsinfo;
    bool released = false;
    std::string billno;        // once booked
    int count = 1;             // seats
  };
  // A booked bill: the lock it pays.
  struct Bill {
    std::string sid;           // the lock's page order id
    std::string mobileNo;
    int64_t totalFen = 0;
    std::string bookedAt;      // "yyyy-MM-dd HH:mm:ss", local time
  };

  std::vector<Query> queries;
  // The not-paid notifications of the partner's merchant orders: their form fields in order.
  std::vector<std::vector<HttpStandin::Field>> notifications;
  // The fixtures.
  platform::Json cities;       // getFilmCitys' retData
  platform::Json districts;    // by cityId
  platform::Json films;        // each city's films (FilmInfoEntity fields), an entry in every city a film shows in
  platform::Json cinemas;      // every cinema (CinemasListItemEntity and CinemaInfoEntity fields)
  platform::Json shows;        // every show (FilmTicketInfoEntity fields)
  platform::Json tickets;      // the user's ticket orders before the paid ones
  // The partner's seat page: interfaceLogin answers seatPageBase + "seat?..." whose "BackUrl="
  // names seatPageBase + "order/<showId>". Empty: a page of no server ("https://127.0.0.1:9/").
  std::string seatPageBase;
  // What the partner's page shows on its order page, by show: the last pick's lock.
  struct PageOrder {
    std::string sid;
    std::string mobile;
    int count = 1;
  };
  std::map<std::string, PageOrder, std::less<>> pageOrders;
  // Locks by the page's order id ("sid").
  std::map<std::string, Lock, std::less<>> locks;
  std::map<std::string, Bill, std::less<>> bills;
  // The names every booked bill answers with.
  std::string cnSName = "电影票";

  // A poster's size in pixels: each film's posters have their own colours and a height of their
  // own, so that a client that reads only a picture's size still tells one film's from another's.
  struct PosterSize {
    int width = 0;
    int height = 0;
  };
  // The path under the API of a film's large ("l") or small ("s") poster.
  static std::string posterPath(const std::string& filmId, bool large);
  // The size of a film's poster; nothing for a film the fixtures do not have.
  std::optional<PosterSize> posterSize(const std::string& filmId, bool large) const;

  MovieState();
  // The show with this id, or nullptr.
  const platform::Json* show(std::string_view showId) const;
  // The last query of a method, or nothing.
  std::optional<std::string> lastPairs(std::string_view method) const;
  // The partner locks seats of a show: the lock's page order id ("sid").
  std::string lock(std::string showId, std::string channel, int64_t totalFen, std::string seatsinfo, int count = 1);
  // The lock of a page order id, or nullptr.
  const Lock* lockOf(std::string_view sid) const;
};

void addMovieRoutes(MainApiStandin& server);

// Fen as the partner writes yuan: "70.00".
std::string movieYuanText(int64_t fen);

}  // namespace standin
