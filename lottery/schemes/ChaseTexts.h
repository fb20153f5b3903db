// What the chase screens and the announcements tell the user when a load fails: the server's
// refusal (3000, or for the plan and the cancel any status but their answer's), else that the
// connection timed out, in the wording of the screen (the list and the announcements write it
// with a full-width comma, the plan's screens with a narrow one).
#pragma once
#include <string>

#include "net/Reply.h"

namespace nvx::lottery::schemes {

inline constexpr const char* kChaseListTimeout = "连接超时，请检查网络";
inline constexpr const char* kChasePlanTimeout = "连接超时,请检查网络";
inline constexpr const char* kChaseRefused = "请求被拒绝";

template <class T>
std::string chaseFailureText(const Reply<T>& reply, const char* timeout) {
  return reply.isRefused() ? kChaseRefused : timeout;
}

}  // namespace nvx::lottery::schemes

namespace nvx::lottery::schemes {

// A time in milliseconds since 1970 (decimal text, read as a 64-bit integer with the lenient
// rules) in the device's time zone, the milliseconds dropped, not rounded: "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm".
std::string chaseDay(const std::string& milliseconds);
std::string chaseMinute(const std::string& milliseconds);

}  // namespace nvx::lottery::schemes
