// The links of the wallet recharge's explanation page. Any link of another scheme loads; the
// client's own "nvx" links never do, and one whose "params" (a percent-escaped JSON object) say
// type "1" names a page of the client's, its "url_suffix", to open over the recharge.
#pragma once
#include <string>
#include <string_view>

namespace nvx {

struct RechargeLink {
  bool load = true;
  std::string detailAddress;  // the page to open; empty for none

  static RechargeLink read(std::string_view link);
};

}  // namespace nvx
