// The shape each request of the client goes out in, as the service's servers read it: its verb, its
// address and the names of its fields in order (standin/request-shapes.txt, held against the
// client's requests by tools/check-request-shapes.py). A server reads a request by where each
// value stands: one whose identity is in the form where the address should carry it, or whose
// fields come in another order, is a request it cannot read. The main API's stand-in answers such a
// request as the server does and logs the line it broke.
//
// One line a request (or a request at one screen, when two screens send it in two shapes):
//   <key>: <verb> <address>[?<name>&<name>...] <form field> ... — by "<rule title>": "<quote>"
// A transaction's key names its business too ("queryTrans@M50005"): one path carries every business,
// each in a shape of its own, told apart by the request's "busid"; a business that several screens
// send in several shapes has a line a screen ("SwipeViewController commitTransaction@M20013"), and a
// request fitting any of them is read. A transaction of a business without a line, or naming no
// business, is one the server cannot read: a server knows only the businesses it was given.
// An address segment "<...>" stands for any one value ("getUserInfo/<login>.json"); "[name]" is
// a field that may be left out; "..." any run of names (none too) in the address or the form: what
// another screen adds after a business's fields, a partner's own pairs; "body:json", "body:raw",
// "body:multipart" a body the line does not judge. The request layer's own "ver", "custlev" and
// "mac" are judged only where a line names them. "<key>: unread" judges nothing.
#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/HttpStandin.h"

namespace standin {

class RequestShapes {
 public:
  struct Request {
    std::string_view verb;               // "GET", "POST", ...
    std::string_view call;               // the address under the API's folder, ending included
    std::vector<std::string> query = {};    // the query's names, in order
    std::vector<std::string> form = {};     // the form's names, in order (a URL-encoded body)
    bool otherBody = false;              // a multipart, JSON or other body of its own
    std::string_view busid = {};         // the business a transaction names, if any
  };

  // The table of the checkout (standin/request-shapes.txt beside the bundle), read once; empty
  // when it cannot be found.
  static const RequestShapes& project();
  static RequestShapes parse(std::string_view text, std::string file);

  // What a request sent, as a line reads it: `call` is its address under the server's folder. The
  // names and the business point into `request`, which must outlive the result.
  static Request sentOf(const HttpStandin::Request& request, std::string_view call);
  // Nothing when the stand-ins do not judge now, or the request fits its method's lines of the
  // project's table; else what differs, logged under `tag` as the server's refusal is given.
  static std::optional<std::string> brokenShape(std::string_view tag, std::string_view method,
                                                const HttpStandin::Request& request, std::string_view call);

  // Nothing when the request fits a line of its method (or the method has no line that judges);
  // else what differs from the method's first line, with that line's place. A transaction (a
  // method whose lines name businesses) is judged by its business's lines; with none, what it sent
  // and that no line reads its business.
  std::optional<std::string> judge(std::string_view method, const Request& request) const;

  // Nothing when the request fits the line of that key ("deleteUserCard", "TransferRemittanceViewController
  // deleteUserCard", "CheckoutVerification queryTrans@M50005"); else what differs from it, or that no
  // line has the key. The stand-in cannot know the screen and reads a request fitting any line of
  // its method, so a screen that sends another screen's shape passes it: a test of one screen holds
  // that screen's request to its own line by this.
  std::optional<std::string> judgeAs(std::string_view key, const Request& request) const;

  size_t size() const { return lines_.size(); }

  // Whether the stand-ins judge requests by their shapes (always, but while a route test that
  // speaks to its routes with requests of its own making says otherwise: standin/testing/).
  static bool judging() { return unjudged_.load() == 0; }

 private:
  friend class RequestShapesTesting;
  static inline std::atomic<int> unjudged_{0};

  struct Token {
    std::string name;
    bool optional = false;
  };
  struct Line {
    std::string key;      // as written: "<method>", "<screen> <method>", "<method>@<busid>" ...
    std::string method;
    std::string busid;    // a transaction's business; empty: any request of the method
    std::string verb;
    std::string path;     // the address before "?"
    std::vector<Token> query;
    std::vector<Token> form;
    bool anyBody = false;    // body:<kind>
    std::string where;       // file:line
    std::string shape;       // "<verb> <address> <fields>" as written
  };
  static bool fits(const Line& line, const Request& request);
  static std::string sentText(const Request& request, const Line* line);
  static bool pathFits(std::string_view pattern, std::string_view call);
  static bool namesFit(const std::vector<Token>& tokens, const std::vector<std::string>& sent);
  static std::vector<std::string> withoutHookNames(const std::vector<std::string>& sent,
                                                   const std::vector<Token>& tokens);

  std::vector<Line> lines_;
  std::string file_;    // the table's name, as a refusal names it
};

}  // namespace standin
