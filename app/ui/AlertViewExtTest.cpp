/*
 * Checks the alert helpers by showing real platform alerts and answering them by button title
 * through the Inspector. Delegate calls are recorded as "message:index" and callbacks as words in
 * a list, so each test can compare both which button was reported and in what order. Each test
 * clears its own alerts before it ends, by answering or dismissing them.
 */
#include "app/ui/AlertViewExt.h"

#include <gtest/gtest.h>

#include "platform/ui/Inspector.h"
#include "platform/ui/Window.h"

namespace nvx {
namespace {

using platform::ui::AlertView;
using platform::ui::Inspector;

// Puts the message beside the index so that one delegate can serve several alerts: the third
// button of an alert "m" is recorded as "m:2".
struct RecordingAlertDelegate : platform::ui::AlertViewDelegate {
  void alertViewClickedButtonAtIndex(AlertView& alert, int index) override {
    clicked.push_back(alert.message() + ":" + std::to_string(index));
  }
  std::vector<std::string> clicked;
};

std::vector<std::string> buttons(const AlertView& alert) {
  std::vector<std::string> out;
  for (int i = 0; i < alert.numberOfButtons(); ++i) out.push_back(alert.buttonTitleAtIndex(i));
  return out;
}

TEST(AlertViewExt, ConstructorsThatDoNotShow) {
  auto plain = AlertViewExt::alertTitle("提示", "确认退出？", "取消");
  auto more = AlertViewExt::alertTitle("提示", "确认退出？", "取消", {"确定", "稍后"});
  EXPECT_FALSE(plain->isVisible());
  EXPECT_FALSE(more->isVisible());
  EXPECT_EQ(buttons(*plain), std::vector<std::string>{"取消"});
  EXPECT_EQ(buttons(*more), (std::vector<std::string>{"取消", "确定", "稍后"}));
  EXPECT_EQ(more->cancelButtonIndex(), 0);
  // Without a cancel button the index is -1, although the alert does have a button 0.
  EXPECT_EQ(AlertViewExt::alertTitle("", "m", std::nullopt, {"a"})->cancelButtonIndex(), -1);

  auto delegate = std::make_shared<RecordingAlertDelegate>();
  AlertViewExt::show(*more, delegate);
  EXPECT_TRUE(more->isVisible());
  ASSERT_TRUE(Inspector().answerAlert("稍后").isOk());
  EXPECT_EQ(delegate->clicked, std::vector<std::string>{"确认退出？:2"});
}

TEST(AlertViewExt, ShownWithADelegateThatIsNotOwned) {
  auto delegate = std::make_shared<RecordingAlertDelegate>();
  auto ok = AlertViewExt::alertWithDelegate(delegate, "提示", "已提交");
  EXPECT_TRUE(ok->isVisible());
  EXPECT_EQ(buttons(*ok), std::vector<std::string>{"确定"});
  ASSERT_TRUE(Inspector().answerAlert("确定").isOk());

  auto two = AlertViewExt::alertWithDelegate(delegate, "", "去绑定？", "取消", "去绑定");
  EXPECT_EQ(buttons(*two), (std::vector<std::string>{"取消", "去绑定"}));
  ASSERT_TRUE(Inspector().answerAlert("去绑定").isOk());
  EXPECT_EQ(delegate->clicked, (std::vector<std::string>{"已提交:0", "去绑定？:1"}));

  // The alert is still up when its delegate's last owner lets go. Answering it must work all the
  // same, which shows that the alert neither owns the delegate nor needs it.
  AlertViewExt::alertWithDelegate(delegate, "", "无人接收");
  delegate.reset();
  EXPECT_TRUE(Inspector().answerAlert("确定").isOk());
}

TEST(AlertViewExt, ButtonsWithTheirOwnCallbacks) {
  std::vector<std::string> ran;
  // The same question is asked twice and answered first with commit, then with cancel, so the
  // order in the list shows that each button runs its own action.
  AlertViewExt::alertWithTitle("提示", "删除这张卡？", [&] { ran.push_back("cancel"); }, [&] { ran.push_back("commit"); });
  auto alert = Inspector().topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(buttons(*alert), (std::vector<std::string>{"取消", "确定"}));
  ASSERT_TRUE(Inspector().answerAlert("确定").isOk());
  AlertViewExt::alertWithTitle("提示", "删除这张卡？", [&] { ran.push_back("cancel"); }, [&] { ran.push_back("commit"); });
  ASSERT_TRUE(Inspector().answerAlert("取消").isOk());
  EXPECT_EQ(ran, (std::vector<std::string>{"commit", "cancel"}));

  // Items: no cancel item, one item without a callback.
  auto items = AlertViewExt::alertWithTitle("", "重试？", std::nullopt, AlertButtonItem{"重试", {}});
  // With no cancel item the single button moves up to index 0. It has no callback, so answering it
  // adds nothing to the list.
  EXPECT_EQ(buttons(*items), std::vector<std::string>{"重试"});
  ASSERT_TRUE(Inspector().answerAlert("重试").isOk());
  AlertViewExt::alertWithTitle("", "重试？", AlertButtonItem{"放弃", [&] { ran.push_back("give up"); }},
                               AlertButtonItem{"重试", [&] { ran.push_back("retry"); }});
  ASSERT_TRUE(Inspector().answerAlert("重试").isOk());
  EXPECT_EQ(ran.back(), "retry");
  // Three entries: commit, cancel and retry. The button without a callback and the unused "give
  // up" left none.
  EXPECT_EQ(ran.size(), 3u);
}

TEST(AlertViewExt, DismissWithTagTakesTheFirstPerWindowAsButtonZero) {
  auto delegate = std::make_shared<RecordingAlertDelegate>();
  auto make = [&](const char* message, int tag) {
    auto a = AlertViewExt::alertTitle("", message, "取消", {"确定"});
    // The tag is set before the alert is shown, so it can be found by tag from the start.
    a->setTag(tag);
    AlertViewExt::show(*a, delegate);
    return a;
  };
  auto first = make("a", 5);
  auto second = make("b", 5);
  auto other = make("c", 6);

  // Two alerts carry tag 5, but only the first shown, "a", goes.
  AlertViewExt::dismissWithTag(5);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_TRUE(other->isVisible());
  // No alert has tag 7, so "b" and "c" both stay.
  AlertViewExt::dismissWithTag(7);
  EXPECT_EQ(AlertView::visible().size(), 2u);

  AlertViewExt::dismissAll();
  EXPECT_TRUE(AlertView::visible().empty());
  // "a" comes from the dismissal by tag, "b" and "c" from dismissAll in the order shown. The
  // delegate hears of each as a tap on button 0.
  EXPECT_EQ(delegate->clicked, (std::vector<std::string>{"a:0", "b:0", "c:0"}));
  AlertViewExt::dismissAll();   // nothing left: nothing happens
}

}  // namespace
}  // namespace nvx
