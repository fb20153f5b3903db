// What the weekly specials and the member zone share: the entries of a mall home list, the cart
// entry of a tapped entry, what an entry opens by its idType ("1" its subject's content list, "2"
// a product, "3" a business by code, "4" a web page), the business jump with the home screen's
// whole code table, and the emptied picture folder when the user leaves.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/shell/LoginScreen.h"
#include "mall/MallListViewController.h"
#include "mall/MallModels.h"

namespace nvx {

class MallHomeListViewController : public MallListViewController, public LoginViewControllerDelegate {
 public:
  static constexpr const char* kNetFailedText = "╮(╯_╰)╭\n唉，网络不给力，稍后再试试吧！";

  // The new cart entry of a home-list entry: "id" its id, and its dates, picture, idType,
  // pageContent and status (each only when the entry has it).
  static platform::Json setCartEntity(const HomeListEntity& entry);

  // The business jump (a login first where the business needs one).
  void goBuiness(const std::string& code);
  // After a successful login started by the jump: the jump again.
  void gotoViewOfBoxTitle(const std::string& boxTitle) override;
  // Fetches the product and opens its page.
  virtual void getDetail(const std::string& productId) = 0;
  // Empties the pictures' sub-folder, then pops the screen.
  void backButtonPressed() override;

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(entries_.size()); }

 protected:
  // What the entry opens by its idType; anything else opens nothing.
  void openEntry(const HomeListEntity& entry);
  // Whether the lottery gets the user id with the terminal ("<user id>;<psamNo>").
  virtual bool lotteryWithTerminal() const = 0;
  // The entry of a row, or nothing for a row past the list.
  const HomeListEntity* entryAt(platform::ui::IndexPath path) const;

  std::vector<HomeListEntity> entries_;
};

}  // namespace nvx
