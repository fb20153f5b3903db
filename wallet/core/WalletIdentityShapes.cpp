/*
 * Builds the ordered slot lists that decide which identity values a wallet request carries and
 * where they stand. A slot draws on a named source, holds a fixed text or, as Rest, marks the
 * place of the request's own fields. customer, user and withdrawalFee share the block made by
 * walletFields, and withLevel works on a finished shape, so a change to that block reaches them
 * together. The order of the slots is the order of the sent fields.
 */
#include "wallet/core/WalletIdentityShapes.h"

namespace nvx {

IdentityShape WalletIdentityShapes::walletFields(Source user, std::string userName,
                                                 std::vector<std::pair<std::string, std::string>> after) {
  // The three callers here pass Source::UserId and differ at most in the name it is sent under,
  // custid or userId.
  std::vector<Slot> slots = {slot(Source::Rest, {}),
                             slot(user, std::move(userName)),
                             slot(Source::VirtualTerminal, "termid"),
                             slot(Source::LoginName, "mobile"),
                             slot(Source::UserToken, "userToken"),
                             {Source::Fixed, "wallet", "100"},
                             slot(Source::Uid, "uid"),
                             slot(Source::Vercode, "vercode")};
  // The texts are moved out of after, which is this function's own copy. Names are not compared
  // with the slots above, so a pair named "uid" would add a second uid and not replace the first.
  for (auto& [name, value] : after) slots.push_back({Source::Fixed, std::move(name), std::move(value)});
  return IdentityShape(std::move(slots));
}

IdentityShape WalletIdentityShapes::customer(std::vector<std::pair<std::string, std::string>> after) {
  return walletFields(Source::UserId, "custid", std::move(after));
}

IdentityShape WalletIdentityShapes::user(std::vector<std::pair<std::string, std::string>> after) {
  return walletFields(Source::UserId, "userId", std::move(after));
}

IdentityShape WalletIdentityShapes::withLevel(IdentityShape shape,
                                              std::vector<std::pair<std::string, std::string>> afterLevel) {
  // A new list is filled because inserting into the one being walked could invalidate the loop's
  // iterators.
  std::vector<Slot> slots;
  for (auto& s : shape.slots()) {
    slots.push_back(s);
    // The level is tied to the Rest slot, so a shape without one comes back without custlev. The
    // shape must not hold two: the texts of afterLevel are moved away at the first.
    if (s.source != Source::Rest) continue;
    slots.push_back(slot(Source::Custlev, "custlev"));
    for (auto& [name, value] : afterLevel) slots.push_back({Source::Fixed, std::move(name), std::move(value)});
  }
  return IdentityShape(std::move(slots));
}

IdentityShape WalletIdentityShapes::withdrawalFee(std::vector<std::pair<std::string, std::string>> after) {
  auto fields = walletFields(Source::UserId, "custid", std::move(after)).slots();
  // Both slots go in front of Rest, so the level precedes the form's fields here, while withLevel
  // puts it after them.
  fields.insert(fields.begin(), {{Source::Fixed, "busid", "300007"}, slot(Source::Custlev, "custlev")});
  return IdentityShape(std::move(fields));
}

IdentityShape WalletIdentityShapes::activation() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::VirtualTerminal, "termid"), slot(Source::Busid, "busid"),
                        slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape WalletIdentityShapes::recharge() {
  // With no Rest slot listed, the form's fields follow the last slot, after custid. termid comes
  // from the reader here, not from the virtual terminal as in activation.
  return IdentityShape({slot(Source::Busid, "busid"), slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::ReaderTerminal, "termid"), slot(Source::UserToken, "userToken"),
                        slot(Source::LoginName, "mobile"), slot(Source::UserId, "custid")});
}

IdentityShape WalletIdentityShapes::userCards() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::UserToken, "userToken"), slot(Source::LoginName, "loginName"),
                        slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape WalletIdentityShapes::userCardAdd(std::string usage) {
  return IdentityShape({{Source::Fixed, "usage", std::move(usage)}, slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"),
                        slot(Source::LoginName, "loginName"), slot(Source::UserToken, "userToken")});
}

IdentityShape WalletIdentityShapes::userCardDelete(std::string usage) {
  return IdentityShape({{Source::Fixed, "usage", std::move(usage)}, slot(Source::LoginName, "loginName"),
                        slot(Source::UserToken, "userToken"), slot(Source::Rest, {}), slot(Source::Uid, "uid"),
                        slot(Source::Vercode, "vercode")});
}

IdentityShape WalletIdentityShapes::payeeInfo() {
  return IdentityShape({slot(Source::Rest, {}), slot(Source::LoginName, "mobile"), slot(Source::UserToken, "userToken"),
                        slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode")});
}

IdentityShape WalletIdentityShapes::messagePage() {
  return IdentityShape({slot(Source::Uid, "uid"), slot(Source::Vercode, "vercode"), slot(Source::UserToken, "userToken"),
                        slot(Source::LoginName, "loginName"), slot(Source::Rest, {})});
}

}  // namespace nvx
