// The fixed list of what each road sends (sim/road-requests.txt): for every road of
// sim/explorer-roads, every request its learning walk sends, from the road's first line to its last
// and, for a road that ends on a money form ("# form:"), through the form, the reader gate, the pay
// screen, the commit and the result's inquiry, by where it is sent: the screen in front when the step that sent it
// began, and the method. The explorer's walks are judged against it (sim/RefusalLedger.h): a road
// that no longer sends a listed request, or sends one the list lacks, fails the run, and so does a
// listed (request, way) pair not refused with the user told.
//
// The file, as writeRoadRequests writes it (`nvx-sim --explore --learn-roads FILE`):
//   road <road's name>
//     completes <money form>               each money form its walk committed (commits/money-forms.txt's name)
//     <screen> <method> [bare] [as <road>]  each request: by screen, first in front first, then method;
//                                          a method sent twice at one screen twice, its second call
// A request of a server other than the main API names its server: "<server>:<method>". "bare": its
// reply is a bare body (a picture, a page), without the service's envelope. "as <road>": a road
// listed before this one sends the same request, both within the first lines the two roads share
// (the launch's, which every road begins with): the two walks to its refusal are one, and that
// road's seeds refuse it. Blank
// lines and lines beginning with "#" are comments.
#pragma once
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace nvx::sim {

// One request a road sends, by where.
struct RoadRequest {
  std::string screen;   // in front when the step that sent it began ("(none)" for no screen)
  std::string method;   // "<server>:<method>" for a server other than the main API
  bool bare = false;
  // The road listed before that sends it too within the lines the two share, and refuses it; ""
  // for none.
  std::string as = {};
  // Which call of its method at its screen it is, from 1: a method sent twice at one screen is two
  // requests, each refused on its own (the list holds its line twice).
  size_t nth = 1;
  // "<screen> <method>": the request's key in the list and in the reasons file.
  std::string key() const { return screen + " " + method; }
  // The key, and "#<nth>" after it for a second call or a later one: how a walk names the request.
  std::string name() const { return nth > 1 ? key() + " #" + std::to_string(nth) : key(); }
  // The same request (wherever its refusal is walked).
  bool sameAs(const RoadRequest& other) const { return name() == other.name() && bare == other.bare; }
  bool operator==(const RoadRequest&) const = default;
};

// What one road sends.
struct RoadList {
  std::string road;
  std::vector<std::string> completes;   // the money forms its walk committed
  // Each call of a method at a screen: the screens in the order first in front, each one's by
  // method, the calls of one in the order they came.
  std::vector<RoadRequest> requests;
  bool operator==(const RoadList&) const = default;
};

struct RoadRequests {
  std::vector<RoadList> roads;
  // A road's list; null for a road the list does not hold.
  const RoadList* find(const std::string& road) const;
};

// The list in the file's form. A line that is none of its goes to errors ("line N: why").
RoadRequests readRoadRequests(std::istream& in, std::vector<std::string>& errors);
// The file: its head (what it is, how to regenerate it), then each road.
void writeRoadRequests(std::ostream& out, const RoadRequests& list);

// The checkout's list (sim/road-requests.txt), read once; a line it cannot read ends the program
// with its reason (the walk's judgement would be wrong without a word). An absent file is an empty
// list: every road then sends what the list lacks.
const RoadRequests& roadRequests();
std::filesystem::path roadRequestsPath();

}  // namespace nvx::sim
