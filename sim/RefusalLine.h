// The line that sets a refusal up, "refuse next <request> <refusal> [text]", built and read here
// alone: the request as its server names it, with the server's prefix for the mall and the lottery
// ("commitTransaction", "mall:createorder", "lottery:1524", "lottery-older:GetLandInfor"), one of
// that server's refusals (standin/ServiceRefusals.h) and the words given in place of the service's
// (a retyping's pick: "refuse next getCityList retype 17").
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Status.h"
#include "standin/ServiceRefusals.h"

namespace nvx::sim {

class SimStandins;

struct RefusalLine {
  static constexpr std::string_view kStart = "refuse next ";
  static constexpr std::string_view kStartAfter = "refuse after ";

  standin::RequestName request;
  std::string refusal;   // "1012", "drop", "3000" ...
  std::string text;      // in place of the service's words; may hold spaces
  // How many calls of the request that come first are answered as before ("refuse after <n>"):
  // the one after them carries the refusal (a method sent twice at one screen, its second call).
  size_t after = 0;

  // "refuse next mall:createorder 2003 库存不足", "refuse after 1 getMarketing drop".
  std::string format() const;
  // A line that starts "refuse next " (or "refuse after <n> ") and names a request and a refusal;
  // else why not (whether the server takes the refusal is the stand-in's to say, refuseNext below).
  static platform::Result<RefusalLine> parse(std::string_view line);
  // The refusal of a way for a request (its name as the line gives it), the pick-th of its
  // server's of that way (a retyping with the pick's retyping, one of kRetypePicks); nothing when
  // its server has none.
  static constexpr size_t kRetypePicks = 1000;
  static std::optional<RefusalLine> ofWay(const std::string& request, standin::RefusalWay way, size_t pick);

  // The way its refusal is; nothing for a name its server does not take.
  std::optional<standin::RefusalWay> way() const;
  // The words the client is answered with (a text refusal's, given or the service's); "" for the others.
  std::string words() const;
};

// The refusals a free walk offers for a request (its name as a line gives it), in its server's
// order: those of the ways standin::wayMissing leaves open, but a retyping: a free walk draws among
// the ways a server fails, and every listed request is retyped on its own pair's seed
// (sim/RoadRefusals.h).
std::vector<std::string> refusalsOf(const std::string& request, bool bare);

// Sets the line's refusal up on the stand-in of its server: for the next call of its request that
// reaches the server, or with a call mark for the call marked so alone.
platform::Status refuseNext(SimStandins& standins, const RefusalLine& line, std::string callMark = {});

// The refusals set up for calls the client is yet to send: each counts the calls of its request in
// the order the client starts them (from its line on; the first `after` pass) and is put on its
// server as the call it names starts, that call alone marked to take it. Two calls of a method
// sent at once may reach the server in either order: the refusal still goes to the one it names.
// It watches the client's transport, as every request starts, for as long as it lives.
class RefusalsOnSend {
 public:
  explicit RefusalsOnSend(SimStandins& standins);
  ~RefusalsOnSend();
  RefusalsOnSend(const RefusalsOnSend&) = delete;
  RefusalsOnSend& operator=(const RefusalsOnSend&) = delete;
  // The line's refusal waits for its call, in place of one still waiting for the same request; why
  // not, when its server does not take it.
  platform::Status add(const RefusalLine& line);
  // Why a refusal could not be set up as its call started (a stand-in's error), since the last call.
  std::vector<std::string> takeFailures();

  struct Shared;   // what the transport's hook reaches (internal)

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace nvx::sim
