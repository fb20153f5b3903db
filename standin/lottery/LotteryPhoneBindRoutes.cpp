/*
 * Answers the two steps of binding a phone and keeps their shared state in a PhoneBindBook. The
 * first request notes the number in the book as texted; the second binds a number only if it was
 * noted before and the code matches, unless the script fixes the result. The book's methods lock
 * its mutex, so lists and numbers can be read while other requests write.
 */
#include "standin/lottery/LotteryPhoneBindRoutes.h"

#include "standin/lottery/LotteryWire.h"

namespace standin::lottery {

std::shared_ptr<PhoneBindBook> makePhoneBindBook() { return std::make_shared<PhoneBindBook>(); }

void PhoneBindBook::texted(const std::string& phone) {
  std::lock_guard lock(mutex_);
  texted_.push_back(phone);
}

bool PhoneBindBook::wasTexted(const std::string& phone) const {
  std::lock_guard lock(mutex_);
  // The whole list is searched, so a number texted earlier stays valid after others were texted.
  for (const auto& number : texted_) {
    if (number == phone) return true;
  }
  return false;
}

void PhoneBindBook::bind(const std::string& phone) {
  std::lock_guard lock(mutex_);
  // Replaces the number bound before; only the last one is kept.
  bound_ = phone;
}

std::vector<std::string> PhoneBindBook::textedNumbers() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, which later calls to texted do not change.
  return texted_;
}

std::optional<std::string> PhoneBindBook::boundNumber() const {
  std::lock_guard lock(mutex_);
  return bound_;
}

namespace {

bool phoneBindUidKnown(const Message& m, const Script& script) {
  return !m.fields.empty() && (m.fields[0] == script.account.uid || m.fields[0] == script.account.secondUid);
}

std::string phoneBindReply(int code, std::string_view message, int result) {
  return be(code + 1000, 2) + s1(message) + be(result & 0xFF, 1);
}

}  // namespace

std::string answerPhoneCode(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() != 2 || !phoneBindUidKnown(m, script)) return refusedReply("phone code fields");
  const std::string& phone = m.fields[1];
  int result = script.phoneCodeResult;
  if (result < 0) result = phone.empty() ? 4 : phone == script.account.phone ? 200 : 0;
  // Depends on the final result, so a scripted 0 notes the number as well, while 4 and 200 leave
  // the book alone.
  if (result == 0 && script.phoneBindBook) script.phoneBindBook->texted(phone);
  return phoneBindReply(1117, "验证码", result);
}

std::string answerBindPhone(const Message& m, const Script& script, std::string_view) {
  if (m.fields.size() != 3 || !phoneBindUidKnown(m, script)) return refusedReply("phone binding fields");
  const std::string& phone = m.fields[1];
  const auto& book = script.phoneBindBook;
  int result = script.bindPhoneResult;
  // Without a book no number counts as texted, so the judged result is 2.
  if (result < 0) result = book && book->wasTexted(phone) && m.fields[2] == book->code ? 1 : 2;
  // A scripted 1 binds the number too, without the test of number and code.
  if (result == 1 && book) book->bind(phone);
  return phoneBindReply(1118, "绑定", result);
}

}  // namespace standin::lottery
