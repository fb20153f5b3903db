// The server operations of calls from other apps, on the one request builder:
//   - the partner bank's message: its check and decryption ("paramsVerify"), the account bound to
//     the partner's user ("userVerifyBind/<orgId>", "thirdPartyVerifyBind"), binding the logged-in
//     account ("thirdPartyRediectRegiste/<loginName>"), releasing it ("thirdPartyUnbind") and the
//     bank app's XML check ("zhaoHangVerify");
//   - the merchant checkout: the bill ("createBill"), the bill inquiry ("queryTrans" M50005) and
//     the commit ("commitTransaction" M20013), prepared and stored for the pay screen.
// Every callback runs once on the main loop with one Reply: the value, or the refusal's code and
// text, or why there is none.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/MainApiRequest.h"
#include "net/NetService.h"
#include "net/Reply.h"
#include "pay/TradeInquiryReturnData.h"
#include "platform/foundation/Archive.h"
#include "platform/foundation/Json.h"

namespace nvx {

// The partner's message as it came (a Base64 JSON object in the call URL). Every member is kept
// as the text it came as; a member that is missing or not a scalar stays missing. It archives
// every member under "nvx_" and the member's name.
struct TPMessageEntity : platform::Archivable {
  static constexpr const char* kArchiveClass = "TPMessageEntity";

  TPMessageEntity() = default;
  // A member missing from the archive (or not a text there) stays missing.
  explicit TPMessageEntity(const platform::Unarchiver& coder);

  std::optional<std::string> funcNo;
  std::optional<std::string> params;
  std::optional<std::string> charset;
  std::optional<std::string> channelCode;
  std::optional<std::string> crypType;
  std::optional<std::string> sign;
  std::optional<std::string> versionCode;

  static TPMessageEntity fromJson(const platform::Json& json);
  // The message member of a call URL: percent-escapes undone (UTF-8), Base64 decoded, JSON read
  // (nulls left out). A message that does not decode gives an entity without values.
  static TPMessageEntity fromUrlValue(std::string_view escapedBase64);
  // One line per member: "name : value".
  std::string description() const;

  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

// The partner's message as the server verified and decrypted it. It archives every member under
// "nvx_" and the member's name.
struct TPVerifyDecryptEntity : platform::Archivable {
  static constexpr const char* kArchiveClass = "TPVerifyDecryptEntity";

  TPVerifyDecryptEntity() = default;
  // A member missing from the archive (or of another kind there) stays missing; the card list
  // stays empty.
  explicit TPVerifyDecryptEntity(const platform::Unarchiver& coder);

  std::optional<std::string> phoneNumber;
  std::optional<std::string> timeStamp;
  std::optional<std::string> callbackUrl;
  std::optional<std::string> channelNo;
  std::optional<std::string> userId;
  std::optional<std::string> userType;
  platform::Json bankcards = platform::Json::array();
  std::optional<std::string> bankOfDeposit;
  std::optional<std::string> accountName;

  static TPVerifyDecryptEntity fromJson(const platform::Json& json);
  std::string description() const;

  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

// The account of the service bound to a partner's user. It archives userId under "userId",
// userToken under "userToken" and loginName under "nvx_loginName".
struct BindSearch : platform::Archivable {
  static constexpr const char* kArchiveClass = "BindSearch";

  BindSearch() = default;
  // A member missing from the archive (or not a text there) stays missing.
  explicit BindSearch(const platform::Unarchiver& coder);

  std::optional<std::string> userId;
  std::optional<std::string> userToken;
  std::optional<std::string> loginName;

  static BindSearch fromJson(const platform::Json& json);
  std::string description() const;

  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();
};

class AppSchedullerOperations {
 public:
  // Adds the readers of these replies to ReplyReaders (the reply fuzzer reads through them).
  static void registerReplyReaders();

  template <class T>
  using Completion = ReplyCallback<T>;

  // How long a bill, inquiry or commit may take.
  static constexpr platform::Duration kTimeout = std::chrono::seconds(60);
  // The version the bill creation names.
  static constexpr const char* kBillVersion = "20060301";

  // --- partner calls (each shows the window's spinner but rediectRegiste) ---
  // The verified content ("retData", an object).
  static void paramsVerify(const TPMessageEntity& message, Completion<platform::Json> completion);
  static void userVerifyBind(const std::string& orgId, const std::string& orgUserId,
                             Completion<BindSearch> completion);
  // Succeeds on "0000" with or without data (then an empty object).
  static void rediectRegiste(const std::string& orgId, const std::string& orgUserId,
                             Completion<platform::Json> completion);
  static void verifyBind(const std::string& orgId, const std::string& orgUserId, Completion<BindSearch> completion);
  static void unbind(const std::string& orgId, const std::string& orgUserId, Completion<platform::Json> completion);
  // The bank app's message checked: POST form "zhaoHangVerify" with sResponseXml and cryptType.
  // Ok: the answer's "param", "retCode" (whether the caller's account is bound) and the bound
  // account's "userToken", "loginName" and "userId", each empty when missing or not text (an
  // answer that is no object cannot be read).
  struct BankAppVerification {
    std::string param;
    std::string retCode;
    std::string userToken;
    std::string loginName;
    std::string userId;
  };
  static void zhaoHangVerify(const std::string& responseXml, const std::string& cryptType,
                             Completion<BankAppVerification> completion);

  // --- merchant checkout ---
  // The bill: a GET of "createBill" whose query is the pairs in order, every value escaped, and
  // the session's uid and vercode placed first (identityFirst) or after the pairs (then with the
  // bill version). The answer is the bill's number and the merchant's short name read from the
  // reply's data object, which must not be empty (a missing one reads as empty). The request is
  // returned so that a newer bill can cancel it.
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct CheckoutBill {
    std::string billno;
    std::string cnSName;
  };
  static std::shared_ptr<NetService> createBill(const Pairs& pairs, bool identityFirst,
                                                Completion<CheckoutBill> completion);
  // The older checkout's coordinator (CheckoutVerification), which sends its bill and inquiry
  // over whatever screen is shown: its requests name it (MainApiRequest::sentBy).
  static constexpr const char* kOlderCheckoutSender = "CheckoutVerification";
  // The older checkout's bill: the pairs with the session's uid and vercode after them and the
  // bill version, each value as the merchant wrote it. Its call's fields are never unescaped, so
  // a value the merchant escaped reaches the server as the merchant sent it, not escaped twice.
  // The reply is read on the synchronous road with readOn, the screen in front as the bill was
  // asked: an expired login brings the login screen over it at once.
  static std::shared_ptr<NetService> createOlderBill(const Pairs& pairs,
                                                     const std::shared_ptr<platform::ui::ViewController>& readOn,
                                                     Completion<CheckoutBill> completion);
  // The query text of the bill creation's pairs: "name=value" joined by "&", values escaped.
  static std::string billQuery(const Pairs& pairs);
  // The bill inquiry M50005 behind the spinner; with wallet the marker "wallet" = "100". The
  // answer is the inquiry read from the reply's data object when it carries a serial number ("sid").
  static void queryBill(const std::string& billno, const std::string& amountYuan, bool wallet,
                        Completion<TradeInquiryReturnData> completion);
  // The older checkout's inquiry: the same, read on the synchronous road by the coordinator,
  // which is on no stack: an expired login is shown on the screen in front as the reply comes.
  static void queryOlderBill(const std::string& billno, const std::string& amountYuan,
                             const std::shared_ptr<platform::ui::ViewController>& coordinator,
                             Completion<TradeInquiryReturnData> completion);
  // The commit M20013 the checkout's payment order carries (nothing is sent). lpmercd is left
  // out when missing.
  static MainApiRequest commitRequest(const std::string& srcsid, const std::string& billno,
                                      const std::string& amountYuan, const std::optional<std::string>& lpmercd);
};

}  // namespace nvx
