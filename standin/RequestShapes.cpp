#include "standin/RequestShapes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace standin {
namespace {

constexpr std::string_view kShapesTag = "RequestShapes";
constexpr std::string_view kShapeRuleDash = " — ";
// What the request layer adds to every request after its builder has made it.
constexpr std::string_view kRequestLayerNames[] = {"ver", "custlev", "mac"};
// A line's word for any run of names (what another screen adds, a partner's own pairs).
constexpr std::string_view kAnyNames = "...";
// Between a transaction's method and its business in a key ("commitTransaction@M20013").
constexpr char kBusinessMark = '@';

// Empty pieces are dropped, so doubled or trailing separators yield no empty words. The last piece
// ends at the text's end, which puts the next start past it and stops the loop.
std::vector<std::string> shapeWords(std::string_view text, char by) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find(by, at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::string shapeNames(const std::vector<std::string>& names, std::string_view by) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : std::string(by)) + name;
  return out.empty() ? "(none)" : out;
}

}  // namespace

const RequestShapes& RequestShapes::project() {
  static const RequestShapes shapes = [] {
    // Beside the bundle's resources (a run given its own), else beside the checkout's (a test that
    // moved the bundle into its sandbox).
    platform::Path file = platform::Sandbox::bundle().parent_path() / "standin" / "request-shapes.txt";
    // With the error code an unreadable directory counts as absent instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      file = platform::Sandbox::resourcesNearExecutable().parent_path() / "standin" / "request-shapes.txt";
    }
    std::ifstream in(file);
    if (!in) {
      platform::log::warning(kShapesTag, "no table of request shapes at " + file.string() + ": no request is judged");
      // An empty table has no line for any method, so judge() lets each request pass.
      return RequestShapes();
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), "standin/request-shapes.txt");
  }();
  return shapes;
}

RequestShapes RequestShapes::parse(std::string_view text, std::string file) {
  RequestShapes shapes;
  shapes.file_ = file;
  int number = 0;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view row = text.substr(at, end - at);
    at = end + 1;
    // Counted before rows are skipped, so that comments and blank rows keep the place given in a
    // refusal equal to the row's place in the file.
    ++number;
    if (row.empty() || row.front() == '#') continue;
    const size_t colon = row.find(": ");
    const size_t dash = row.find(kShapeRuleDash);
    // The separator is a colon with a space, so "lottery:1524: MSG 1524" keeps the key
    // "lottery:1524". The rule's own text after the dash may hold the same separator; a row whose
    // first one stands there has no key and is skipped.
    if (colon == std::string_view::npos || dash == std::string_view::npos || dash < colon) continue;
    const std::string_view key = row.substr(0, colon);
    const std::vector<std::string> words = shapeWords(row.substr(colon + 2, dash - colon - 2), ' ');
    if (words.size() < 2 || words[0] == "MSG") continue;
    Line line;
    line.key = std::string(key);
    // The screen's name, when there is one, ends at the last space: "SwipeViewController
    // commitTransaction@M20013" gives the method "commitTransaction" and the business "M20013".
    line.method = key.substr(key.rfind(' ') == std::string_view::npos ? 0 : key.rfind(' ') + 1);
    if (const size_t mark = line.method.find(kBusinessMark); mark != std::string::npos) {
      line.busid = line.method.substr(mark + 1);
      line.method.resize(mark);
    }
    line.verb = words[0];
    const std::string& address = words[1];
    const size_t question = address.find('?');
    line.path = address.substr(0, question);
    auto token = [](std::string word) {
      Token t;
      if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
        t.optional = true;
        word = word.substr(1, word.size() - 2);
      }
      t.name = std::move(word);
      return t;
    };
    if (question != std::string::npos) {
      for (auto& name : shapeWords(std::string_view(address).substr(question + 1), '&')) line.query.push_back(token(name));
    }
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i].starts_with("body:")) line.anyBody = true;
      else line.form.push_back(token(words[i]));
    }
    line.where = file + ":" + std::to_string(number);
    line.shape = std::string(row.substr(colon + 2, dash - colon - 2));
    shapes.lines_.push_back(std::move(line));
  }
  return shapes;
}

// The stand-in reads the path decoded, so a value may hold "/" ("12/3" typed as a code): a "<...>"
// takes any text but none, the rest of the pattern stands as it is.
bool RequestShapes::pathFits(std::string_view pattern, std::string_view call) {
  const size_t open = pattern.find('<');
  if (open == std::string_view::npos) return pattern == call;
  const size_t close = pattern.find('>', open);
  if (close == std::string_view::npos) return pattern == call;
  if (!call.starts_with(pattern.substr(0, open))) return false;
  const std::string_view rest = pattern.substr(close + 1);
  const std::string_view after = call.substr(open);
  // Tries each length for the value, from one character up, and matches the rest of the pattern
  // again. For "getUserInfo/<login>.json" and "getUserInfo/138/x.json" the fifth try takes "138/x"
  // and leaves ".json", which fits. Starting at one is what refuses "getUserInfo/.json".
  for (size_t taken = 1; taken <= after.size(); ++taken) {
    if (pathFits(rest, after.substr(taken))) return true;
  }
  return false;
}

bool RequestShapes::namesFit(const std::vector<Token>& tokens, const std::vector<std::string>& sent) {
  // fits[i][j]: the tokens from i take the names from j. "..." takes any run of names, none too.
  std::vector<std::vector<char>> fits(tokens.size() + 1, std::vector<char>(sent.size() + 1, 0));
  fits[tokens.size()][sent.size()] = 1;
  // Filled from the end, because a cell depends on the next token's row and on the next name in
  // its own row.
  for (size_t i = tokens.size(); i-- > 0;) {
    const bool any = tokens[i].name == kAnyNames;
    for (size_t j = sent.size() + 1; j-- > 0;) {
      if (any) {
        // The run either ends here or takes one more name. For "... uid vercode ver" and the names
        // merId, orderId, uid, vercode, ver, it takes the first two, and fits[1][2] matches the
        // remaining three.
        fits[i][j] = fits[i + 1][j] || (j < sent.size() && fits[i][j + 1]);
        continue;
      }
      const bool here = j < sent.size() && sent[j] == tokens[i].name && fits[i + 1][j + 1];
      // An optional token has two ways to fit, taking the name or being passed over. Trying both
      // lets "[srcsid] billno" match a request that sends billno alone.
      fits[i][j] = here || (tokens[i].optional && fits[i + 1][j]);
    }
  }
  return fits[0][0];
}

std::vector<std::string> RequestShapes::withoutHookNames(const std::vector<std::string>& sent,
                                                         const std::vector<Token>& tokens) {
  std::vector<std::string> kept;
  for (const auto& name : sent) {
    // A layer name is kept when these tokens name it, and is then held to its place. The query and
    // the form are filtered apart: a line naming "ver" in its query still ignores one in the form.
    const bool hook = std::find(std::begin(kRequestLayerNames), std::end(kRequestLayerNames), name) != std::end(kRequestLayerNames);
    const bool named = std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) { return t.name == name; });
    if (!hook || named) kept.push_back(name);
  }
  return kept;
}

RequestShapes::Request RequestShapes::sentOf(const HttpStandin::Request& request, std::string_view call) {
  Request sent;
  sent.verb = request.method;
  while (call.starts_with('/')) call.remove_prefix(1);
  // Only a view of the caller's text is kept, so that text must outlive the result as well as the
  // request.
  sent.call = call;
  for (const auto& [name, value] : request.queryFields) sent.query.push_back(name);
  for (const auto& [name, value] : request.formFields) sent.form.push_back(name);
  sent.otherBody = !request.parts.empty() || (request.formFields.empty() && !request.body.empty());
  // A transaction's business, which picks its line: the form's, else the address's.
  for (const auto& [name, value] : request.queryFields) {
    if (name == "busid") sent.busid = value;
  }
  for (const auto& [name, value] : request.formFields) {
    // Runs after the query's loop, so a business in the form replaces one in the address.
    if (name == "busid") sent.busid = value;
  }
  return sent;
}

std::optional<std::string> RequestShapes::brokenShape(std::string_view tag, std::string_view method,
                                                      const HttpStandin::Request& request, std::string_view call) {
  if (!judging()) return std::nullopt;
  auto broken = project().judge(method, sentOf(request, call));
  if (broken) platform::log::warning(tag, *broken);
  return broken;
}

bool RequestShapes::fits(const Line& line, const Request& request) {
  if (line.verb != request.verb || !pathFits(line.path, request.call)) return false;
  if (!namesFit(line.query, withoutHookNames(request.query, line.query))) return false;
  // A body of another kind has no names to compare. It passes where the line says "body:" or lists
  // no form fields, and fails below where form fields are expected.
  if (line.anyBody || (request.otherBody && line.form.empty())) return true;
  return !request.otherBody && namesFit(line.form, withoutHookNames(request.form, line.form));
}

std::string RequestShapes::sentText(const Request& request, const Line* line) {
  const std::vector<Token> none;
  std::string sent = std::string(request.verb) + " " + std::string(request.call);
  const auto query = withoutHookNames(request.query, line ? line->query : none);
  if (!query.empty()) sent += "?" + shapeNames(query, "&");
  const auto form = withoutHookNames(request.form, line ? line->form : none);
  sent += request.otherBody ? " (a body of its own)" : " " + shapeNames(form, " ");
  return sent;
}

std::optional<std::string> RequestShapes::judge(std::string_view method, const Request& request) const {
  const Line* first = nullptr;
  bool byBusiness = false;   // the method carries businesses, each read by lines of its own
  for (const Line& line : lines_) {
    if (line.method != method) continue;
    // Noted before lines of other businesses are skipped. For "commitTransaction" with business
    // "17E" no line becomes a candidate, yet this flag is set, so the request is refused below
    // instead of passing like a method absent from the table.
    byBusiness = byBusiness || !line.busid.empty();
    if (!line.busid.empty() && line.busid != request.busid) continue;
    if (!first) first = &line;
    if (fits(line, request)) return std::nullopt;
  }
  // A server knows only the businesses it was given: a transaction of any other is one it cannot read.
  if (!first && !byBusiness) return std::nullopt;
  const std::string sent = sentText(request, first);
  if (!first && request.busid.empty()) {
    return std::string(method) + " sent as " + sent + "; it names no business, and no line of " + file_ +
           " reads a transaction without one";
  }
  if (!first) {
    const std::string busid(request.busid);
    return std::string(method) + kBusinessMark + busid + " sent as " + sent + "; no line of " + file_ +
           " reads the business " + busid;
  }
  // Built from the method and business, not from the line's key, since that key may name a screen
  // and the request does not tell which screen sent it.
  const std::string key = first->busid.empty() ? std::string(method) : std::string(method) + kBusinessMark + first->busid;
  return key + " sent as " + sent + "; its line " + first->where + " reads " + first->shape;
}

std::optional<std::string> RequestShapes::judgeAs(std::string_view key, const Request& request) const {
  const auto line = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.key == key; });
  // Unlike judge(), a missing line is reported here: a mistyped key must not look like a fit.
  if (line == lines_.end()) return "no line of " + file_ + " is keyed " + std::string(key);
  // fits() does not look at the business, so it is compared here.
  if ((line->busid.empty() || line->busid == request.busid) && fits(*line, request)) return std::nullopt;
  return std::string(key) + " sent as " + sentText(request, &*line) +
         (request.busid.empty() ? std::string() : " (business " + std::string(request.busid) + ")") + "; its line " +
         line->where + " reads " + line->shape;
}

}  // namespace standin
