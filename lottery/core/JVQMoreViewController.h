// The lottery's More menu: purchase help, personal information, give-a-bet, feedback, about, each
// opening its page (MoreTwoViewController), and a logout from the lottery. The three pages about
// the user need a lottery login ("请先登录" without one).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace nvx::lottery {

class JVQMoreViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "JVQMoreViewController";

  JVQMoreViewController() = default;
  static std::shared_ptr<JVQMoreViewController> create() { return std::make_shared<JVQMoreViewController>(); }
  std::string className() const override { return kClassName; }

  void viewDidLoad() override;
  // The row that last opened a page: the page the page screen shows.
  int zero() const { return zero_; }
  void setZero(int zero) { zero_ = zero; }
  // Kept beside zero; no screen reads them.
  int one() const { return one_; }
  void setOne(int one) { one_ = one; }
  int two() const { return two_; }
  void setTwo(int two) { two_ = two; }
  int three() const { return three_; }
  void setThree(int three) { three_ = three; }
  int four() const { return four_; }
  void setFour(int four) { four_ = four; }

  int numberOfRows(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath) override;
  std::optional<double> heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 44; }
  void didSelectRow(platform::ui::TableView&, platform::ui::IndexPath) override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }

 private:
  std::shared_ptr<platform::ui::TableView> tableView_;
  int zero_ = 0;
  int one_ = 0;
  int two_ = 0;
  int three_ = 0;
  int four_ = 0;
};

}  // namespace nvx::lottery
