// The lottery server's phone binding: 1117 texts a verification code to a number (here the
// book's fixed code, which a test reads as the user would read the message) and 1118 binds the
// number with the code. The book is shared by every copy of the script, so a code texted by one
// request is known to the next.
#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/lottery/LotteryHandlers.h"

namespace standin::lottery {

class PhoneBindBook {
 public:
  // The code every text message carries.
  std::string code = "246810";

  void texted(const std::string& phone);
  bool wasTexted(const std::string& phone) const;
  void bind(const std::string& phone);
  // The numbers texted, oldest first, and the number bound last.
  std::vector<std::string> textedNumbers() const;
  std::optional<std::string> boundNumber() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texted_;
  std::optional<std::string> bound_;
};

// 1117: result 0 (texted), 4 for an empty number, 200 for the account's own number (already
// bound), or the script's phoneCodeResult when set. 1118: 1 when a code was texted to the number
// and the typed code is the book's, else 2, or the script's bindPhoneResult when set.
std::string answerPhoneCode(const Message& m, const Script& script, std::string_view key);
std::string answerBindPhone(const Message& m, const Script& script, std::string_view key);

}  // namespace standin::lottery
