// What a stand-in answers besides its normal reply, in one vocabulary for every server: the
// server's own reply form of a code and words (and data), a bare body with its status and type (a
// gateway's error page among them), a connection dropped before the server had the request or
// after it handled it (a reply lost), a reply cut off or lying about its length, an empty reply,
// the server's reply with the values of its data given other JSON types;
// and how it goes out: after the handling, after a delay of real time, once the test releases it,
// for one marked call only. Each stand-in keeps one ScriptBook of them by request name and answers
// through answerAsScripted; the service's refusals (standin/ServiceRefusals.h) are such answers
// set up for the next call.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/HttpStandin.h"

namespace standin {

// The header a request is marked with, by whoever watches the client send it (the simulator), so
// that an answer set up for that one call is given to it alone, whichever of the calls of its name
// reaches the server first.
inline constexpr std::string_view kCallMarkHeader = "X-Nvx-Call";

struct ScriptedAnswer {
  enum class Kind {
    Normal,       // the server's own reply (after the delay or hold, when one is set)
    Envelope,     // the server's reply form of a code and words: the main API's and the mall's
                  // {"retStatus":{retCode, errMsg}} (with "retData" when given), the lottery's
                  // refusal status with its words, the older interface's message
    Body,         // exactly body, with status, content type and headers
    Drop,         // the connection breaks in the middle of the reply
    Cut,          // the server's reply cut off in its middle
    LyingLength,  // the server's reply with a count or length that claims more than follows (the
                  // lottery's framing; a server without lengths in its replies cuts it instead)
    Retyped,      // the server's reply, handled, its envelope's data ("retData") retyped as
                  // retypedData picks by retypePick; its status as the server gave it
  };
  Kind kind = Kind::Normal;
  // The server handles the request first (an order is booked), then this answer goes out in place
  // of its reply (after the delay or hold, when one is set).
  bool processFirst = false;
  std::string retCode;                    // Envelope
  std::optional<std::string> errMsg;      // Envelope
  std::optional<platform::Json> retData;  // Envelope
  uint64_t retypePick = 0;                // Retyped
  std::string body;                       // Body
  int status = 200;                       // Body
  std::string contentType = "application/json; charset=utf-8";  // Body
  std::vector<std::pair<std::string, std::string>> headers;     // Body
  // Real time the server waits before answering (a stop of the stand-in cuts it short): before
  // the handling, or after it with processFirst.
  std::chrono::milliseconds delay{0};
  // The server answers only once the test lets it (http().releaseHeld()) or stops; a request the
  // test drops (http().dropHeld()) loses its connection, unhandled when it was held before its
  // handling.
  bool held = false;
  // The mark (kCallMarkHeader) of the one call it is for; "" for every call of its name.
  std::string call;

  bool operator==(const ScriptedAnswer&) const = default;
  // Whether it goes out in place of the server's own reply.
  bool replaces() const { return kind != Kind::Normal; }
  // Whether a request carrying that mark (nothing when it carries none) takes it.
  bool takenBy(const std::optional<std::string>& mark) const { return call.empty() || mark == call; }

  // The server's reply form of a refusal: its code and words.
  static ScriptedAnswer error(std::string retCode, std::string errMsg);
  // The login has expired: "1012" (or another expiry code) with the server's words.
  static constexpr std::string_view kTokenExpiredText = "登录已失效，请重新登录";
  static ScriptedAnswer tokenExpired(std::string retCode = "1012");
  static ScriptedAnswer success(platform::Json retData);
  // "0000" without "retData".
  static ScriptedAnswer successWithoutData();
  static ScriptedAnswer rawBody(std::string body, int status = 200,
                                std::string contentType = "application/json; charset=utf-8");
  // A 200 reply without a byte.
  static ScriptedAnswer empty();
  // The HTML error page of a server or a gateway with this status (500, 502, 503, 504 name their
  // reason): no reply of the server's.
  static ScriptedAnswer htmlErrorPage(int status = 500);
  static ScriptedAnswer httpStatus(int status) { return htmlErrorPage(status); }
  // A redirect (301-308) to this address.
  static ScriptedAnswer redirect(int status, std::string location);
  // A 200 reply whose body is cut-off JSON.
  static ScriptedAnswer badJson();
  // The connection breaks before the server has the request: nothing is handled.
  static ScriptedAnswer dropConnection();
  // The server handles the request (an order is booked), then the connection breaks before the
  // client has a reply: the reply is lost.
  static ScriptedAnswer dropAfterProcessing();
  // The server's reply, handled, cut off in its middle; or with a length that lies.
  static ScriptedAnswer cut();
  static ScriptedAnswer lyingLength();
  // The server's reply, handled, its data retyped by the pick (retypedData).
  static ScriptedAnswer retyped(uint64_t pick);
  // The server's own reply (a script that ends an earlier one).
  static ScriptedAnswer normal() { return {}; }
  // The normal reply after a delay of real time.
  static ScriptedAnswer slow(std::chrono::milliseconds delay);
  // The normal reply, held until the test releases it (http().releaseHeld()): a server that is
  // slow for as long as the test needs, without waiting a fixed time.
  static ScriptedAnswer heldReply();

  // The same answer after a delay of real time.
  ScriptedAnswer after(std::chrono::milliseconds wait) const;
  // The same answer, given only once the test lets it go (http().releaseHeld()): a delay the test
  // measures on its own clock, e.g. virtual time it advances while the reply waits.
  ScriptedAnswer heldUntilReleased() const;
  // The same answer, given after the server has handled the request.
  ScriptedAnswer processingFirst() const;
  // The same answer, for the call marked so only.
  ScriptedAnswer forCall(std::string mark) const;
};

// The answer in a few words, for a test's failure message: "Envelope 3000 held", "Body 504 first".
std::ostream& operator<<(std::ostream& out, const ScriptedAnswer& answer);

// The answers scripted for one server's requests, by the request's name as the server names it
// ("commitTransaction", "createorder", "1524", "GetLandInfor"); safe across its threads.
class ScriptBook {
 public:
  // The next `times` calls of name (every call when times < 0) get the answer; it replaces what
  // was scripted for name before. A marked answer is counted off by its call alone.
  void set(std::string name, ScriptedAnswer answer, int times = -1);
  void clear();
  // The answer a call of name carrying that mark takes, counted off; nothing when none is set or
  // the answer is for another call.
  std::optional<ScriptedAnswer> take(std::string_view name, const std::optional<std::string>& mark);

 private:
  struct Entry {
    ScriptedAnswer answer;
    int remaining = -1;
  };
  std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

// A request answered as its script says. handle runs the server's own handling and gives its
// reply; render gives a replacing answer in the server's reply form, the handled reply at hand
// when the answer came after the handling (null when the server never had the request). Without a
// script, the server's reply. A hold the test drops goes out as a dropped connection; a stop while
// waiting, as a 503 "stopped".
using RenderScripted = std::function<HttpStandin::Reply(const ScriptedAnswer&, const HttpStandin::Reply* handled)>;
HttpStandin::Reply answerAsScripted(HttpStandin& server, const std::optional<ScriptedAnswer>& scripted,
                                    const std::function<HttpStandin::Reply()>& handle, const RenderScripted& render);

// The data of a reply with values of other JSON types, the same for the same pick wherever it
// runs: one pick in eight gives null in place of the whole data; the others give each text,
// number and true or false under it another type three times in four (a text its number, or its
// length when it reads as none; a number its text; true or false its word) and each object below
// the data's top a list of its members' values one time in four. The data's top keeps its type
// (a scalar top is retyped as any value), and a list stays a list, its items retyped.
platform::Json retypedData(const platform::Json& data, uint64_t pick);
// A reply body in the service's envelope ({"retStatus": ..., "retData": ...}) with its data
// retyped; a body that is no such envelope, or has no data, as it stands.
std::string retypedBody(std::string_view body, uint64_t pick);

// The kinds every server gives alike: a body as it stands, a dropped connection (a chunk of JSON,
// then nothing), the handled reply cut off (also for a lying length) or retyped. An envelope it
// cannot give: a server renders that itself.
HttpStandin::Reply commonScriptedReply(const ScriptedAnswer& answer, const HttpStandin::Reply* handled);

}  // namespace standin
