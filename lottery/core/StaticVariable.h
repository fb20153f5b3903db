// The lottery sub-application's session: the one shared state object every lottery screen
// reaches through shared(). Nothing of it is stored: a new run starts with it empty.
//
// It holds the host's identity handed over on entry, the lottery login's inputs and the lottery
// user id (absent = not logged in to the lottery), the account holder's profile and balances of
// the last lottery login (texts as the server sent them), the hall's games with their current
// periods and end times, the offset between the server's clock and the device's, the
// announcement keys and two flags.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"

namespace platform {
class Process;
}

namespace nvx::lottery {

class LotteryModel;

// Whole days, hours, minutes and seconds; negative parts once the end has passed.
struct RemainingTime {
  int64_t days = 0;
  int64_t hours = 0;
  int64_t minutes = 0;
  int64_t seconds = 0;
  bool operator==(const RemainingTime&) const = default;
};

class StaticVariable {
 public:
  // The ids of the hall's games, in row order.
  static constexpr const char* kHallLotteryIds[] = {"001", "113", "200", "002", "108"};
  // The only user-default key the lottery uses: when the high-frequency countdown last reloaded
  // the hall (seconds since 1970).
  static constexpr const char* kRequestIntervalKey = "requestInterval";

  // The session of this run, made on first use.
  static StaticVariable& shared();

  StaticVariable(const StaticVariable&) = delete;
  StaticVariable& operator=(const StaticVariable&) = delete;

  // --- identity and login ---
  // The host's session, copied in before the host enters the lottery: the user token, the login
  // name and the host user identity ("userId;terminal id", or the user id alone).
  const std::string& finalTokenid() const { return finalTokenid_; }
  void setFinalTokenid(std::string token) { finalTokenid_ = std::move(token); }
  const std::string& mobelNum() const { return mobelNum_; }
  void setMobelNum(std::string loginName) { mobelNum_ = std::move(loginName); }
  const std::string& userID() const { return userID_; }
  void setUserID(std::string identity) { userID_ = std::move(identity); }
  // The lottery login name and password the root logged in with; every later re-login reads them.
  const std::optional<std::string>& finalUserName() const { return finalUserName_; }
  void setFinalUserName(std::optional<std::string> name) { finalUserName_ = std::move(name); }
  const std::optional<std::string>& finalPassWord() const { return finalPassWord_; }
  void setFinalPassWord(std::optional<std::string> password) { finalPassWord_ = std::move(password); }
  // The lottery server's user id of the current lottery login; nothing = not logged in.
  const std::optional<std::string>& uid() const { return uid_; }
  // No uid (the lottery left or logged out) ends the older interface's login: its password goes
  // with it, so that it lives no longer than the lottery session it was typed in. A re-login of
  // the session (the account tab's, each time it shows) keeps it, or the bet list would stop
  // asking for the balance (LandedView stores it after the uid).
  void setUid(std::optional<std::string> uid) {
    if (!uid) passwordName_.reset();
    uid_ = std::move(uid);
  }
  // The outcome of the root's last login: "1" logged in, "0" refused.
  const std::optional<std::string>& count() const { return count_; }
  void setCount(std::optional<std::string> count) { count_ = std::move(count); }
  // The older interface's login (user name, typed password, balance). The password is held in
  // memory only, for the bet list's balance asks; nothing writes or logs it.
  const std::optional<std::string>& userName() const { return userName_; }
  void setUserName(std::optional<std::string> name) { userName_ = std::move(name); }
  const std::optional<std::string>& passwordName() const { return passwordName_; }
  void setPasswordName(std::optional<std::string> password) { passwordName_ = std::move(password); }
  const std::optional<std::string>& buyMoney() const { return buyMoney_; }
  void setBuyMoney(std::optional<std::string> money) { buyMoney_ = std::move(money); }

  // --- the account holder, from the last lottery login ---
  const std::optional<std::string>& trueName() const { return trueName_; }
  void setTrueName(std::optional<std::string> v) { trueName_ = std::move(v); }
  const std::optional<std::string>& personID() const { return personID_; }
  void setPersonID(std::optional<std::string> v) { personID_ = std::move(v); }
  const std::optional<std::string>& sexName() const { return sexName_; }
  void setSexName(std::optional<std::string> v) { sexName_ = std::move(v); }
  const std::optional<std::string>& numPhone() const { return numPhone_; }
  void setNumPhone(std::optional<std::string> v) { numPhone_ = std::move(v); }
  const std::optional<std::string>& zhuangHuYuE() const { return zhuangHuYuE_; }
  void setZhuangHuYuE(std::optional<std::string> v) { zhuangHuYuE_ = std::move(v); }
  const std::optional<std::string>& xianJinZongE() const { return xianJinZongE_; }
  void setXianJinZongE(std::optional<std::string> v) { xianJinZongE_ = std::move(v); }
  const std::optional<std::string>& jiangJin() const { return jiangJin_; }
  void setJiangJin(std::optional<std::string> v) { jiangJin_ = std::move(v); }
  const std::optional<std::string>& keTiMoney() const { return keTiMoney_; }
  void setKeTiMoney(std::optional<std::string> v) { keTiMoney_ = std::move(v); }
  const std::optional<std::string>& dongJie() const { return dongJie_; }
  void setDongJie(std::optional<std::string> v) { dongJie_ = std::move(v); }

  // --- the hall, the clock and the announcements ---
  // The hall's games, rebuilt by setUpCurrentLottery; empty before.
  const std::vector<std::shared_ptr<LotteryModel>>& lotteryArray() const { return lotteryArray_; }
  // A new list of the five hall games (kHallLotteryIds), replacing any earlier one.
  void setUpCurrentLottery();
  // Gives the hall game with that id the period and end time; an id outside the five, or a list
  // not built yet, changes nothing.
  void saveDataWithLotteryId(const std::string& lotteryId, std::optional<std::string> currentPeriod,
                             std::optional<std::string> endTime);
  // The first hall game of that style; nothing when there is none or the list is not built.
  std::shared_ptr<LotteryModel> currentLotteryWithLotteryStyle(int32_t style) const;
  // Server clock minus device clock, in milliseconds.
  double timeDifference() const { return timeDifference_; }
  // serverNowMs: the server's current time in milliseconds since 1970, as decimal text.
  void saveServerTime(const std::string& serverNowMs);
  // From the server's now to endMs (milliseconds since 1970, decimal text; unreadable or absent
  // counts as 1970).
  RemainingTime remainingTimeWithEndString(const std::optional<std::string>& endMs) const;
  // The moment that many milliseconds after 1970-01-01 00:00 UTC.
  static platform::WallTime formatterDateWithTimeInterval(const std::string& ms);
  const std::optional<std::string>& broadString() const { return broadString_; }
  void setBroadString(std::optional<std::string> keys) { broadString_ = std::move(keys); }
  const std::optional<std::string>& broadOther() const { return broadOther_; }
  void setBroadOther(std::optional<std::string> text) { broadOther_ = std::move(text); }

  // --- flags ---
  // Asks the account screen to log in again and reload when it is next shown.
  bool shuaxin() const { return shuaxin_; }
  void setShuaxin(bool refresh) { shuaxin_ = refresh; }
  int32_t zero() const { return zero_; }
  void setZero(int32_t zero) { zero_ = zero; }
  // The time-out page of an order in doubt asked for the bet records before the lottery's login:
  // the next root's login takes the request, and opens them once accepted. Each request has a
  // number of its own, so that the end of one (the host's login it waited for, abandoned) never
  // ends a later one.
  bool betRecordsAfterLogin() const { return betRecordsRequest_ != 0; }
  uint64_t askBetRecordsAfterLogin() { return betRecordsRequest_ = ++betRecordsRequests_; }
  // Whether a request was waiting; none is afterwards.
  bool takeBetRecordsAfterLogin() { return std::exchange(betRecordsRequest_, 0) != 0; }
  // Ends that request, if it is still the one waiting.
  void endBetRecordsAfterLogin(uint64_t request) {
    if (betRecordsRequest_ == request) betRecordsRequest_ = 0;
  }

  // Current periods that nothing sets (the common bet list reads them, always absent).
  std::optional<std::string> caiQiShuColor, caiQiShuQLC, caiQiShuDLT, caiQiShuQXC, caiQiShu3D, caiQiShuPL3,
      caiQiShuPL5, caiQiShu11x5, caiQishuSSC;
  // Fields of the session that nothing sets or reads.
  std::optional<std::string> caiQiShuJCZQ, caiQiShuJCLQ, tokenStr, NVXuserid, jiekouid, busid, vercode;

  // --- user defaults, written out at once ---
  static void setAsynchronous(const platform::Json& value, const std::string& key);
  static std::optional<platform::Json> getAsynchronousWithKey(const std::string& key);
  static void clearAsynchronousWithKey(const std::string& key);

 private:
  friend class platform::Process;
  StaticVariable() = default;

  std::string finalTokenid_;
  std::string mobelNum_;
  std::string userID_;
  std::optional<std::string> finalUserName_, finalPassWord_, uid_, count_, userName_, passwordName_, buyMoney_;
  std::optional<std::string> trueName_, personID_, sexName_, numPhone_, zhuangHuYuE_, xianJinZongE_, jiangJin_,
      keTiMoney_, dongJie_;
  std::vector<std::shared_ptr<LotteryModel>> lotteryArray_;
  double timeDifference_ = 0.0;
  std::optional<std::string> broadString_, broadOther_;
  bool shuaxin_ = false;
  int32_t zero_ = 0;
  uint64_t betRecordsRequest_ = 0;    // 0: none waits
  uint64_t betRecordsRequests_ = 0;   // numbers given
};

}  // namespace nvx::lottery
