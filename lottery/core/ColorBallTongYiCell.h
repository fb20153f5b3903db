// The agreement row the bet lists show below their bets: a check box (tag 103), the words of
// consent, a link to the agreement (tag 102) and the line naming the provider of the lottery
// service. The row keeps no state: the bet list gives the box its pictures, state and action and
// the link its title and action each time it configures the row, so the box shows ticked again
// whenever the row is built anew.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class ColorBallTongYiCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ColorBallTongYiCell";
  static constexpr int kCheckBoxTag = 103;
  static constexpr int kLinkTag = 102;
  // Seven characters of consent, 29 spaces left for the link, then the provider sentence.
  static constexpr const char* kConsentText =
      "我已同意并阅读                             ，本平台彩票服务由岚峰阁网络科技有限公司提供";
  static constexpr const char* kProviderText = "本平台彩票服务由岚峰阁网络科技有限公司提供";
  static constexpr const char* kLinkTitle = "《用户服务协议》";
  static constexpr const char* kNotAgreedText = "请确认是否同意用户服务协议";

  ColorBallTongYiCell();
  static std::shared_ptr<ColorBallTongYiCell> create() { return std::make_shared<ColorBallTongYiCell>(); }
  std::string kind() const override { return "ColorBallTongYiCell"; }

  const std::shared_ptr<platform::ui::Button>& gxbtn() const { return gxbtn_; }
  const std::shared_ptr<platform::ui::Button>& xybtn() const { return xybtn_; }
  const std::shared_ptr<platform::ui::Label>& tongyilbl() const { return tongyilbl_; }
  const std::shared_ptr<platform::ui::Label>& tongyilbl2() const { return tongyilbl2_; }

  // What every bet list does when it configures the row: the box (found by its tag) ticked, with
  // its two pictures and `gouxuan` flipping it; the link (by its tag) titled in blue, opening the
  // agreement. The row takes no selection highlight. Returns the box, the list's `gxBtn`.
  std::shared_ptr<platform::ui::Button> configure(platform::ui::ViewController* list, std::function<void()> gouxuan,
                                                  std::function<void()> xieyi);

 private:
  std::shared_ptr<platform::ui::Button> gxbtn_, xybtn_;
  std::shared_ptr<platform::ui::Label> tongyilbl_, tongyilbl2_;
};

}  // namespace nvx::lottery
