#include "sim/FormDecisions.h"

#include <algorithm>
#include <cstring>
#include <regex>

#include "sim/Simulator.h"
#include "standin/StandinFixture.h"

namespace nvx::sim {

// --- the kinds of field ------------------------------------------------------------------------------

// In the order a field's words are matched: a "手机验证码" is a code, a "确认密码" a password.
const std::vector<FieldKind>& fieldKinds() {
  static const std::vector<FieldKind> kinds = {
      // A user types the code of the text message the phone received.
      {{"验证码", "校验码"}, {Simulator::kTextMessageCode, "123456"}, {"000000", "12"}},
      {{"密码"}, {"123456", std::string(standin::fixture::kPassword)}, {"1", "abc", "😀😀"}},
      {{"金额", "元", "总额", "数量", "提款", "充值", "付款"},
       {"100.00", "10.00", "1.00", "50", "500.00", "0.01", "1000"},
       {"99999999.99", "0", "-1", "abc", "12.345"}},
      {{"身份证", "证件"}, {"11010519491231002X", "110101199003070012"}, {"123", "abc"}},
      {{"手机", "电话", "联系方式"}, {std::string(standin::fixture::kLoginName), "13900000001", "13800000001"},
       {"1380000", "abc", "😀"}},
      {{"卡号", "账号", "卡"}, {std::string(standin::fixture::kCardPan), "6225880000000001", "4367420000000009"},
       {"1234", "abc"}},
      {{"姓名", "户名", "名字", "持卡人", "收件人", "收款人", "联系人"}, {"张三", "李四"}, {"abc", "😀", std::string(120, 'x')}},
      {{"账单", "单号", "编号", "户号", "条码", "交易号", "号码"}, {"88001234", "0571000001", "2026121300017"}, {"0", "abc"}},
      {{"邮编", "邮政"}, {"510000", "100080"}, {"1"}},
      {{"邮箱", "mail"}, {"a@b.cn"}, {"abc"}},
      {{"地址", "街道"}, {"北京市海淀区中关村大街1号"}, {"😀", std::string(200, 'x')}},
  };
  return kinds;
}

const FieldKind& anyText() {
  static const FieldKind kind{
      {},
      {"测试", "张三", "100"},
      {"abc", "😀🎉", std::string(60, '9'),
       "很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字"}};
  return kind;
}

const FieldKind* kindOf(const std::string& description) {
  for (const auto& kind : fieldKinds()) {
    if (std::any_of(kind.words.begin(), kind.words.end(),
                    [&](const std::string& word) { return description.find(word) != std::string::npos; })) {
      return &kind;
    }
  }
  return nullptr;
}

// The length a field's words state: "15-18位" (15 to 18 characters), "6位".
std::optional<std::pair<size_t, size_t>> statedLength(const std::string& description) {
  static const std::regex stated(R"((\d+)(?:-|~|至|到)?(\d+)?位)");
  std::smatch m;
  if (!std::regex_search(description, m, stated)) return std::nullopt;
  const size_t low = std::stoul(m[1].str());
  const size_t high = m[2].matched ? std::stoul(m[2].str()) : low;
  if (low == 0 || low > high || high > 40) return std::nullopt;
  return std::pair{low, high};
}

bool repeatsAField(const std::string& description) { return hasWord(description, {"再次", "确认", "重复", "再输"}); }

// --- buttons ------------------------------------------------------------------------------------------

bool hasWord(const std::string& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

// The words of a button that confirms what the screen holds, the likeliest first.
constexpr std::initializer_list<const char*> kConfirmWords = {
    "下一步", "确认付款", "立即付款", "刷卡", "立即支付", "付款", "支付", "提交", "确认", "确定", "充值", "缴费", "缴纳", "还款",
    "转账", "汇款", "提现", "提款", "购买", "投注", "保存", "开通", "登录", "注册", "完成", "查询", "办理"};
// The words of an alert's button that goes on.
constexpr std::initializer_list<const char*> kYesWords = {"确定", "确认", "继续", "是", "好", "开通", "激活", "知道",
                                                          "重试", "允许", "去付款", "同意", "立即"};

size_t confirmRank(const std::string& title) {
  // A button that leaves, undoes or deletes confirms nothing ("退出登录", "取消订单").
  // Nor does one that puts it off ("稍后还款").
  if (hasWord(title, {"退出", "取消", "删除", "撤销", "返回", "注销", "重新", "稍后"})) return kConfirmWords.size();
  // Nor does one that explains what the screen does ("支付宝充值业务说明", "购买须知"), or names a
  // document to read ("《诺维萨手机号汇款服务协议》": a remittance's words in an agreement's name).
  if (hasWord(title, {"说明", "须知", "帮助", "《"})) return kConfirmWords.size();
  // "确认<what>" ("确认缴费", "确认购买") is the last step of what the screen holds: it goes before a
  // way to pay the screen offers to choose ("刷卡支付", "钱包支付"), as "确认付款" does.
  if (title.starts_with("确认") && title.size() > std::strlen("确认")) return 1;
  size_t rank = 0;
  for (const char* word : kConfirmWords) {
    if (title.find(word) != std::string::npos) return rank;
    ++rank;
  }
  return rank;
}

const size_t kNoConfirm = kConfirmWords.size();

std::vector<std::string> likeliestFirst(std::vector<std::pair<size_t, std::string>> ranked) {
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> marks;
  for (auto& [rank, mark] : ranked) marks.push_back(std::move(mark));
  return marks;
}

bool goesOn(const std::string& alertButton) { return hasWord(alertButton, kYesWords); }

std::optional<WayOff> wayOffAPage(const std::vector<std::pair<std::string, std::string>>& buttons, bool meant) {
  for (const auto& [mark, words] : buttons) {
    if (meant && hasWord(words, {"首页"})) return WayOff{mark, true};
  }
  for (const auto& [mark, words] : buttons) {
    if (hasWord(words, {"返回"})) return WayOff{mark, false};
  }
  return std::nullopt;
}

std::optional<std::string> confirmBesideAWay(const std::vector<std::string>& confirms, const std::string& way) {
  for (const auto& mark : confirms) {
    if (mark != way) return mark;
  }
  return std::nullopt;
}

// --- prompts ------------------------------------------------------------------------------------------

size_t sharedRun(const std::string& a, const std::string& b) {
  const auto chars = [](const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
      const auto c = static_cast<unsigned char>(s[i]);
      const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      out.push_back(s.substr(i, n));
      i += n;
    }
    return out;
  };
  const auto x = chars(a), y = chars(b);
  size_t best = 0;
  std::vector<size_t> row(y.size() + 1, 0), prev(y.size() + 1, 0);
  for (size_t i = 1; i <= x.size(); ++i) {
    for (size_t j = 1; j <= y.size(); ++j) {
      row[j] = x[i - 1] == y[j - 1] && x[i - 1] != " " ? prev[j - 1] + 1 : 0;
      best = std::max(best, row[j]);
    }
    std::swap(row, prev);
  }
  return best;
}

// A prompt's words less those every prompt and placeholder has ("请输入", "请选择"...): what is left
// names the field.
std::string telling(std::string text) {
  for (const char* common : {"请输入", "请选择", "请先", "输入", "选择", "您的", "正确的", "正确", "不能为空", "有误",
                             "格式", "不正确", "错误", "请", "的", ":", "：", "！", "!", "。"}) {
    for (auto at = text.find(common); at != std::string::npos; at = text.find(common)) text.erase(at, std::strlen(common));
  }
  return text;
}

std::vector<size_t> namedByPrompt(const std::string& prompt, const std::vector<std::string>& descriptions) {
  const std::string told = telling(prompt);
  std::vector<std::pair<size_t, size_t>> named;   // (index, run)
  for (size_t i = 0; i < descriptions.size(); ++i) named.emplace_back(i, sharedRun(told, telling(descriptions[i])));
  std::erase_if(named, [](const auto& n) { return n.second < 2; });
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<size_t> indexes;
  for (const auto& [index, run] : named) indexes.push_back(index);
  return indexes;
}

}  // namespace nvx::sim
