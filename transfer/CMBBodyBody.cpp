/*
 * Turns the XML of a bank-app message into plain fields, either from a bare run of elements
 * (parseParam) or from a whole document with head, body and tail (CMBBody::parse). Each value is
 * read through textOf(), so a missing element becomes an absent field and not an error. The
 * account helpers then split the one account field on demand.
 */
#include "transfer/CMBBodyBody.h"

#include "core/text/SafeXml.h"

namespace nvx {

namespace {

// A null parent is accepted, so a lookup in an absent section needs no check of its own. An
// element that is present yields its text, even if that is empty.
std::optional<std::string> textOf(const safexml::Element* parent, std::string_view name) {
  if (!parent) return std::nullopt;
  const safexml::Element* element = parent->elementForName(name);
  if (!element) return std::nullopt;
  return element->text;
}

CMBBodyBody bodyOf(const safexml::Element* e) {
  CMBBodyBody body;
  body.corpNo = textOf(e, "CorpNo");
  body.corpName = textOf(e, "CorpName");
  body.appName = textOf(e, "AppName");
  body.version = textOf(e, "Version");
  body.userID = textOf(e, "UserID");
  body.userType = textOf(e, "UserType");
  body.userAccount = textOf(e, "UserAccount");
  body.userName = textOf(e, "UserName");
  body.funcNo = textOf(e, "FuncNo");
  body.timeStamp = textOf(e, "TimeStamp");
  return body;
}

}  // namespace

CMBBodyBody CMBBodyBody::parse(std::string_view xml) {
  auto document = safexml::parse(xml);
  return document ? bodyOf(&*document) : CMBBodyBody();
}

CMBBodyBody CMBBodyBody::parseParam(std::string_view param) {
  // XML allows a single root, and a run such as "<CorpNo>1</CorpNo><FuncNo>2</FuncNo>" has two, so
  // it could not be parsed unwrapped.
  return parse("<Body>" + std::string(param) + "</Body>");
}

std::optional<std::vector<std::string>> CMBBodyBody::userAccounts() const {
  if (!userAccount) return std::nullopt;
  std::vector<std::string> accounts;
  size_t start = 0;
  // Empty pieces are kept so that positions stay true to the message: "a|b" gives "a" and "b",
  // "a|" gives "a" and "", and an empty text gives one empty entry.
  for (;;) {
    const size_t bar = userAccount->find('|', start);
    accounts.push_back(userAccount->substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return accounts;
}

std::optional<std::string> CMBBodyBody::firstAccount() const {
  auto accounts = userAccounts();
  // Only a missing userAccount ends here; an empty one yields an empty first account.
  if (!accounts || accounts->empty()) return std::nullopt;
  return accounts->front();
}

CMBBodyHead CMBBodyHead::initWithType(std::optional<std::string> type) {
  CMBBodyHead head;
  head.type = std::move(type);
  return head;
}

CMBBodyTail CMBBodyTail::initWithVerify(std::optional<std::string> verify) {
  CMBBodyTail tail;
  tail.verify = std::move(verify);
  return tail;
}

CMBBody CMBBody::parse(std::string_view xml) {
  CMBBody body;
  auto document = safexml::parse(xml);
  if (!document) return body;
  const safexml::Element* head = document->elementForName("Head");
  body.head = CMBBodyHead::initWithType(textOf(head, "Type"));
  const safexml::Element* inner = document->elementForName("Body");
  if (inner) {
    // The whole document's body carries the six fields of the corporation and the function.
    CMBBodyBody fields;
    fields.corpNo = textOf(inner, "CorpNo");
    fields.corpName = textOf(inner, "CorpName");
    fields.appName = textOf(inner, "AppName");
    fields.version = textOf(inner, "Version");
    fields.funcNo = textOf(inner, "FuncNo");
    fields.timeStamp = textOf(inner, "TimeStamp");
    body.body = std::move(fields);
  }
  body.tail = CMBBodyTail::initWithVerify(textOf(document->elementForName("Tail"), "Verify"));
  return body;
}

}  // namespace nvx
