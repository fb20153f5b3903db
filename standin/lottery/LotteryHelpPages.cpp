// The lottery server's own help pages ("/360/<name>.html"): purchase, account, top-up and prize
// claim. Each links to the others, as the server's pages do.
#include <map>
#include <string>

#include "standin/lottery/LotteryHandlers.h"

namespace standin::lottery {

namespace {

// Built at the first call and then shared by both public functions, so the path list and the pages
// cannot differ. std::less<> lets find take a string_view without making a string; the map's order
// also fixes the order of the links.
const std::map<std::string, std::pair<std::string, std::string>, std::less<>>& lotteryHelpPageTexts() {
  static const std::map<std::string, std::pair<std::string, std::string>, std::less<>> pages = {
      {"/360/daigou.html", {"代购帮助", "选好号码后确认购买，使用钱包付款；方案出票后可在投注记录中查看。"}},
      {"/360/account.html", {"账户帮助", "彩票账户随诺维萨用户自动开通，余额、奖金和可提款金额在我的彩票中查看。"}},
      {"/360/chongzhi.html", {"充值提款帮助", "账户可用钱包充值；奖金可申请提款到本人银行卡，一般两个工作日内到账。"}},
      {"/360/duijiang.html", {"兑奖帮助", "中奖奖金自动派发到彩票账户；单注奖金超过一万元的按规定代扣个人所得税。"}},
  };
  return pages;
}

}  // namespace

const std::vector<std::string>& lotteryHelpPagePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    // Gives the paths in the map's sorted order: account, chongzhi, daigou, duijiang.
    for (const auto& [path, page] : lotteryHelpPageTexts()) out.push_back(path);
    return out;
  }();
  return paths;
}

std::optional<std::string> lotteryHelpPage(std::string_view path) {
  const auto& pages = lotteryHelpPageTexts();
  // Only a whole, exact path matches; anything else, such as a path with a query after it, gives
  // nullopt.
  auto page = pages.find(path);
  if (page == pages.end()) return std::nullopt;
  std::string links;
  for (const auto& [other, text] : pages) {
    // A page leaves itself out, so daigou lists the three others. The texts go into the HTML
    // unescaped, so a new entry must hold no raw markup characters.
    if (other != page->first) links += "<li><a href=\"" + other + "\">" + text.first + "</a></li>";
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + page->second.first + "</title></head><body><h1>" +
         page->second.first + "</h1><p>" + page->second.second + "</p><ul>" + links + "</ul></body></html>";
}

}  // namespace standin::lottery
