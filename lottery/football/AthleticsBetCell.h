// A row of the football bet list: the match ("home handicap away") over its chosen outcomes, and
// the banker mark with an invisible button over it. The list fills the labels, sets the mark's
// picture and gives the button its row number and action; the row decides nothing.
#pragma once
#include <memory>
#include <string>

#include "lottery/football/AthleticsBets.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery::football {

class AthleticsBetCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "AthleticsBetCell";
  static constexpr const char* kOrdinaryMark = "huidan.png";
  static constexpr const char* kBankerMark = "hongdan.png";

  AthleticsBetCell();
  static std::shared_ptr<AthleticsBetCell> create() { return std::make_shared<AthleticsBetCell>(); }
  std::string kind() const override { return "AthleticsBetCell"; }

  // Fills the two text labels from the row.
  void layoutWithAthleticsBetModel(const AthleticsBetModel& model);

  const AthleticsBetModel& athleticsBetModel() const { return athleticsBetModel_; }
  const std::shared_ptr<platform::ui::Button>& danBtn() const { return danBtn_; }
  const std::shared_ptr<platform::ui::Label>& againstInfoLabel() const { return againstInfoLabel_; }
  const std::shared_ptr<platform::ui::Label>& betInfoLabel() const { return betInfoLabel_; }
  const std::shared_ptr<platform::ui::Label>& betStrLabel() const { return betStrLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& danImageView() const { return danImageView_; }

 private:
  AthleticsBetModel athleticsBetModel_;
  std::shared_ptr<platform::ui::Button> danBtn_;
  std::shared_ptr<platform::ui::Label> againstInfoLabel_, betInfoLabel_, betStrLabel_;
  std::shared_ptr<platform::ui::ImageView> danImageView_;
};

}  // namespace nvx::lottery::football
