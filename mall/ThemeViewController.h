// A subject's content list, opened from the weekly specials or the member zone for an entry of
// idType "1": the subject's products, eight a page, each a full-width picture; a tap opens the
// product. Titled with the entry's name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mall/MallListViewController.h"
#include "mall/MallModels.h"

namespace nvx {

class ThemeViewController : public MallListViewController {
 public:
  static constexpr const char* kClassName = "ThemeViewController";

  static std::shared_ptr<ThemeViewController> create();
  std::string className() const override { return kClassName; }

  // The entry whose subject to show; set before the screen is pushed.
  const HomeListEntity& homeEntity() const { return homeEntity_; }
  void setHomeEntity(HomeListEntity entry) { homeEntity_ = std::move(entry); }

  void viewDidLoad() override;

  // Asks for that page of the subject's entries.
  void getContent(int page);
  void getDetail(const std::string& productId);

  const std::vector<ContentListEntity>& homeListArr() const { return homeListArr_; }

  int numberOfRows(platform::ui::TableView&, int) override { return static_cast<int>(homeListArr_.size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView&, platform::ui::IndexPath path) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

 protected:
  void requestNextPage() override { getContent(pageNumber_); }

 private:
  HomeListEntity homeEntity_;
  std::vector<ContentListEntity> homeListArr_;
};

}  // namespace nvx
