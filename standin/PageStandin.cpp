/*
 * Serves HTML by path from maps guarded by one mutex, and can keep a path's requests waiting until
 * a release, a stop or the time limit. Requests go through handle(), which notes the path, waits
 * if it is held, then answers from a handler, a fixed page or a 404, in that order. Paths are
 * folded by normalise() both when stored and when asked for, so the two meet. The second half
 * turns the service's texts into HTML; stockServicePages() puts a list of them on a server, and
 * has to be called again after reset(), which brings back only the wallet agreement.
 */
#include "standin/PageStandin.h"

#include <algorithm>
#include <array>
#include <utility>

#include "standin/ServicePages.h"

namespace standin {

namespace {

// A finished document, sent as it stands without htmlEscaped(). Its title is spelled out here and
// equals kWalletAgreementTitle, so change the two together.
constexpr const char* kWalletAgreement =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>诺维萨钱包服务协议</title></head>\n"
    "<body><h1>诺维萨钱包服务协议</h1>\n"
    "<p>欢迎使用诺维萨钱包。开通和使用钱包前，请仔细阅读本协议的全部条款。</p>\n"
    "<p>一、钱包账户仅限本人使用，请妥善保管支付密码。</p>\n"
    "<p>二、钱包余额不计利息，充值、转账和提现以系统记录为准。</p>\n"
    "</body></html>\n";

HttpStandin::Reply htmlReply(std::string html, int status) {
  HttpStandin::Reply reply;
  reply.status = status;
  reply.body = std::move(html);
  reply.contentType = "text/html; charset=utf-8";
  return reply;
}

}  // namespace

PageStandin::PageStandin() : PageStandin(std::nullopt) {}

PageStandin::PageStandin(const std::optional<TestCertificates>& tls) : StandinServer(tls) {
  setPage(std::string(kWalletAgreementPath), kWalletAgreement);
  // The route takes any method and path, so handle() itself decides on 404 and 405.
  http().route("*", "/*", [this](const HttpStandin::Request& r) { return handle(r); });
}

// Stops here, while the mutex, condition and maps that handle() uses still exist; they are gone by
// the time the base class's destructor runs.
PageStandin::~PageStandin() { stop(); }

platform::Status PageStandin::start() {
  {
    // Cleared before the server starts, or after an earlier stop() a held page would answer 503 at
    // once instead of waiting.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  return StandinServer::start();
}

void PageStandin::stop() {
  // Comes first so that a request waiting in handle() wakes now, instead of sitting out up to
  // kHoldLimit while the server stops.
  letHeldGo();
  StandinServer::stop();
}

void PageStandin::letHeldGo() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Takes off the counts of all waiters here; they see stopping_ when they wake and leave
    // counted_ alone, so nothing is subtracted twice.
    for (auto& [path, count] : counted_) HttpStandin::uncountHeld(count);
    counted_.clear();
  }
  changed_.notify_all();
}

bool PageStandin::reset() {
  letHeldGo();
  // A failed reset returns before the maps are cleared, so pages, handlers and holds stay as set.
  if (!StandinServer::reset()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pages_.clear();
    handlers_.clear();
    held_.clear();
    releases_.clear();
    requested_.clear();
    waiting_ = 0;
    stopping_ = false;
  }
  // Outside the block above because setPage() locks mutex_ itself, and one thread cannot lock a
  // std::mutex twice.
  setPage(std::string(kWalletAgreementPath), kWalletAgreement);
  return true;
}

std::string PageStandin::url(std::string_view path) const { return baseUrl() + std::string(path); }

std::string PageStandin::host() const { return "127.0.0.1:" + std::to_string(http().port()); }

// Replaces a fixed page already at the path, but a handler there still answers first.
void PageStandin::setPage(std::string path, std::string html, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[normalise(path)] = htmlReply(std::move(html), status);
}

void PageStandin::setPageHandler(std::string path, PageHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[normalise(path)] = std::move(handler);
}

HttpStandin::Reply PageStandin::html(std::string html, int status) { return htmlReply(std::move(html), status); }

// Takes away the fixed page only: a handler or a hold on the path stays.
void PageStandin::removePage(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_.erase(normalise(path));
}

// Affects requests that arrive from now on. The path needs no page: its request waits all the same
// and then gets the 404.
void PageStandin::holdPage(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_.insert(normalise(path));
}

void PageStandin::releasePage(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string normalised = normalise(path);
    held_.erase(normalised);
    // Raised even when nobody waits; a waiter only compares the number with the one it saw on
    // arrival.
    ++releases_[normalised];
    if (auto counted = counted_.find(normalised); counted != counted_.end()) {
      // Takes off all the path's waiters at once, before they wake, so the held count has already
      // dropped when this method returns.
      HttpStandin::uncountHeld(counted->second);
      counted_.erase(counted);
    }
  }
  changed_.notify_all();
}

size_t PageStandin::waitingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

std::vector<std::string> PageStandin::requestedPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requested_;
}

// Drops a slash that follows one already kept: "//help///a.html" gives "/help/a.html". A final
// slash stays, so "/help/" and "/help" are different pages.
std::string PageStandin::normalise(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

HttpStandin::Reply PageStandin::handle(const HttpStandin::Request& request) {
  const std::string path = normalise(request.path);
  std::unique_lock<std::mutex> lock(mutex_);
  // Noted before any hold or refusal, so paths answered 404, 405 or 503 are listed too.
  requested_.push_back(path);
  if (held_.count(path)) {
    if (stopping_) return HttpStandin::Reply::text("stopped", 503);
    ++waiting_;
    ++counted_[path];
    HttpStandin::countHeld(1);
    // The number on arrival lets a waiter notice a release even if the path is held again before
    // it wakes: with 0 here, releasePage() makes it 1, and 1 != 0 lets this request go whatever
    // held_ says by then.
    const uint64_t release = releases_[path];
    // The lock is given up during the wait, so pages can be changed meanwhile; the lookups below
    // come afterwards and serve what is set by then.
    changed_.wait_for(lock, kHoldLimit, [&] { return stopping_ || releases_[path] != release; });
    --waiting_;
    if (stopping_) return HttpStandin::Reply::text("stopped", 503);  // stop() took the count off
    // An unchanged number means kHoldLimit ran out; the request then goes on to its normal answer,
    // as after a release.
    if (releases_[path] == release) {
      // Out of time: no release took its count off.
      if (--counted_[path] == 0) counted_.erase(path);
      HttpStandin::uncountHeld(1);
    }
  }
  // Checked after the hold, so a POST to a held path waits before it gets its 405.
  if (request.method != "GET" && request.method != "HEAD") return HttpStandin::Reply::text("method not allowed", 405);
  // The handler runs with mutex_ locked: one that calls setPage(), releasePage() or another
  // locking method of this object would deadlock.
  if (auto handler = handlers_.find(path); handler != handlers_.end()) return handler->second(request);
  auto it = pages_.find(path);
  if (it == pages_.end()) return htmlReply("<html><head><title>404</title></head><body>Not Found</body></html>", 404);
  return it->second;
}

// --- the service's own pages and texts ------------------------------------------------------------

namespace {

const std::string_view kServiceCommonLines =
    "交易成功后，可在“交易查询”中查看记录。\n"
    "如有疑问，请拨打诺维萨客服电话 400-000-0000（每日 8:00-22:00）。";

// The businesses by code: their names and what each does, in a line.
constexpr std::array<std::pair<std::string_view, std::pair<std::string_view, std::string_view>>, 26> kServiceBusinesses{{
    {"M50001", {"信用卡还款", "用任一银联借记卡为本人或他人的信用卡还款，每笔手续费以确认页为准。"}},
    {"M50010", {"转账汇款", "向全国各银行的借记卡转账，按到账方式收取手续费，每笔手续费以确认页为准。"}},
    {"M50005", {"账单号付款", "输入商户账单号和金额，刷卡支付账单。"}},
    {"M20020", {"手机充值", "为移动、联通、电信手机号充值话费，面值以页面显示为准。"}},
    {"M50002", {"支付宝付款", "输入支付宝交易号，刷卡支付淘宝订单。"}},
    {"M50003", {"支付宝充值", "刷卡为支付宝账户充值，单笔最高 5,000 元。"}},
    {"M50004", {"财付通充值", "刷卡为财付通账户充值，到账时间以财付通为准。"}},
    {"M50006", {"账户直充", "为游戏或网站账户直接充值。"}},
    {"M50007", {"游戏充值卡", "购买游戏点卡，卡号和密码以短信发送到您的手机。"}},
    {"M30000", {"余额查询", "刷卡查询借记卡余额，不收取手续费。"}},
    {"168", {"还贷款", "为本人或他人的个人贷款还款，支持次日到账和批量到账两种方式。"}},
    {"173", {"保险理财", "选购合作保险公司的保险产品，刷卡缴纳保费。"}},
    {"172", {"交罚办理", "查询并缴纳交通违章罚款。"}},
    {"16L", {"账单分期", "将信用卡账单分期偿还，每期应还金额以分期方案为准。"}},
    {"17E", {"积分管家", "查询和使用会员卡积分。"}},
    {"17L", {"我要收款", "用刷卡器收取他人的银行卡付款，款项转入您的收款银行卡。"}},
    {"18I", {"无卡还款", "签约借记卡和信用卡后，无需刷卡即可为信用卡还款。"}},
    {"B00001", {"刷卡器使用", "将刷卡器插入耳机孔或打开无线刷卡盒，按提示刷卡并输入密码。"}},
    {"B00003", {"通讯费", "缴纳固定电话、宽带等通讯费用。"}},
    {"B00004", {"水费", "查询并缴纳所在城市的水费。"}},
    {"B00005", {"电费", "查询并缴纳所在城市的电费。"}},
    {"B00006", {"燃气费", "查询并缴纳所在城市的燃气费。"}},
    {"B00013", {"彩票", "购买双色球等彩票，中奖后奖金转入彩票账户。"}},
    {"B00014", {"电影票", "在线选座购买电影票。"}},
    {"B00023", {"手机号汇款", "向对方手机号汇款，对方凭短信到诺维萨钱包领取。"}},
    {"M20013", {"刷卡支付", "用银联卡刷卡支付订单。"}},
}};

// Reads the source byte by byte, so an "&" it writes is not escaped again, and UTF-8 Chinese
// passes unchanged. Quotes are left alone: the result fits element text, not attribute values.
std::string htmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// Makes one paragraph per line. For "a\nb", end is 1 and two bytes go; then find() gives npos, cut
// to the size 1, and the rest goes. An empty line gives an empty paragraph, a final line break
// adds none.
std::string htmlParagraphs(std::string_view body) {
  std::string out;
  while (!body.empty()) {
    const size_t end = std::min(body.find('\n'), body.size());
    out += "<p>" + htmlEscaped(body.substr(0, end)) + "</p>\n";
    body.remove_prefix(std::min(end + 1, body.size()));
  }
  return out;
}

}  // namespace

// Built at the first call and shared by later ones.
const std::vector<ServicePage>& plainServicePages() {
  static const std::vector<ServicePage> pages = {
      {kMallNotesPath, "活动说明",
       "一、每周特惠商品数量有限，售完即止。\n"
       "二、活动商品不与其他优惠同时使用。\n"
       "三、活动时间以页面显示为准。"},
      {kReceiptAdvertPath, "新用户优惠",
       "诺维萨刷卡器新用户首笔刷卡交易立减 10 元。\n"
       "活动期间每位用户限享一次。"},
  };
  return pages;
}

const std::vector<ServicePage>& secureServicePages() {
  static const std::vector<ServicePage> pages = {
      {"/nvxmbl/html/help.html", "帮助",
       "一、刷卡器：插入耳机孔后按提示刷卡；无线刷卡盒需先开机并连接同一无线网络。\n"
       "二、交易记录：在“交易查询”中可按时间和类型筛选。\n"
       "三、密码：登录密码可在“更多 → 密码管理”中修改。"},
      {"/nvxmbl/html/bonus.html", "红包规则",
       "一、红包可在钱包充值、转账等交易中抵扣相应金额。\n"
       "二、每笔交易限用一个红包，红包过期后自动失效。\n"
       "三、红包不可兑换现金，不可转让。"},
      {"/nvxmbl/html/the_charging_standard.html", "收费规则",
       "一、钱包转账：免手续费。\n"
       "二、钱包提现：按提现金额的1‰收取，每笔最低2.00元，最高25.00元，次日到账。\n"
       "三、信用卡充值的金额不可转账和提现。"},
      {"/nvxmbl/html/buy_swiper.html", "购买刷卡器",
       "诺维萨音频刷卡器和无线刷卡盒可在“商城”中购买。\n"
       "下单后三个工作日内发货，支持货到付款。"},
      {"/film_ticket/czsm.jsp", "充值说明",
       "一、钱包可用借记卡或信用卡充值。\n"
       "二、充值即时到账，不收取手续费。"},
      {"/nvxmbl/html/fee_scale.html", "转账收费规则",
       "一、普通到账：按转账金额的1‰收取，每笔最低2.00元，最高25.00元。\n"
       "二、次日到账：按转账金额的0.8‰收取，每笔最低1.50元，最高20.00元。\n"
       "三、实时到账：按转账金额的1.5‰收取，每笔最低3.00元，最高50.00元。\n"
       "四、手续费在转账时一并支付，以确认页显示的金额为准。"},
      {"/nvxmbl/html/largetransfers.html", "大额转账说明",
       "单笔转账金额超过 2 万元时，转出银行卡需要开通大额转账业务。\n"
       "开通后每日累计转账限额为 50 万元。"},
      {"/nvxmbl/html/open_instruction.html", "开通说明",
       "开通大额转账需验证持卡人身份，请准备好身份证和银行预留手机号。\n"
       "开通后可在“开通管理”中关闭。"},
      {"/nvxmbl/html/mobile_transfer.html", "手机号汇款协议",
       "一、汇款人应确认收款手机号正确，款项汇出后不可撤回。\n"
       "二、收款人凭短信在诺维萨钱包领取款项，七日内未领取的款项退回汇款人。\n"
       "三、诺维萨依法保护双方的个人信息。"},
      {"/nvxmbl/html/mobile_more.html", "手机汇款业务说明",
       "向对方的手机号汇款，对方无需提供银行卡号。\n"
       "对方领取前，您可在交易查询中查看汇款状态。"},
      {"/nvxmbl/html/movie_help.html", "购票帮助",
       "一、选择城市和影片后，可按附近或按城区选择影院和场次。\n"
       "二、在选座页面选好座位并提交订单，座位为您保留 15 分钟。\n"
       "三、支付成功后，取票短信发送到您的手机，凭短信到影院取票。"},
      {"/nvxmbl/html/no_card_service.html", "无卡还款服务协议",
       "一、签约的借记卡和信用卡须为同一持卡人所有。\n"
       "二、签约后无需刷卡即可从借记卡向信用卡还款。\n"
       "三、您可随时在“还款管理”中解除签约。"},
  };
  return pages;
}

// Title and body are plain text: markup in them would be shown, not take effect.
std::string servicePageHtml(const ServicePage& page) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(page.title) +
         "</title></head>\n<body><h1>" + htmlEscaped(page.title) + "</h1>\n" + htmlParagraphs(page.body) + "</body></html>\n";
}

// Of two entries with the same path, the later one stays.
void stockServicePages(PageStandin& pages, const std::vector<ServicePage>& list) {
  for (const auto& page : list) pages.setPage(std::string(page.path), servicePageHtml(page));
}

std::string businessDescription(std::string_view busId) {
  // Only the part before the first "_" is looked up: "M50001_2" gives "M50001". Without a "_",
  // find() returns npos and substr() takes the whole id.
  const std::string_view code = busId.substr(0, busId.find('_'));
  for (const auto& [id, business] : kServiceBusinesses) {
    if (id != code) continue;
    return "<h3>" + htmlEscaped(business.first) + "业务说明</h3>\n" + htmlParagraphs(business.second) + htmlParagraphs(kServiceCommonLines);
  }
  // An unknown or empty code gets a general text under a heading without a business name.
  return "<h3>业务说明</h3>\n" + htmlParagraphs("本业务由诺维萨提供，请按页面提示操作。") + htmlParagraphs(kServiceCommonLines);
}

}  // namespace standin
