// The match row of a sports scheme: the match and its teams (the score between them once played,
// "vs" before), the result in the scheme's play, the chosen outcomes with their odds, and "胆" on a
// banker match.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace nvx::lottery::schemes {

// One match of a sports scheme as the bet detail reads it.
struct AthleticsMatch {
  std::string matchNo;
  std::string mainTeam;
  std::string guestTeam;
  std::string score;
  std::string result;  // the result in the scheme's play; empty while the scheme is not drawn
  std::string number;  // the chosen outcomes as shown, joined by ","
  std::string dan;     // above 0: a banker
};

class AthleticsSchemeCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RememberTableCell";
  // Under the outcomes: the room of the match and result lines above them, and a margin.
  static constexpr double kAboveOutcomes = 33;
  static constexpr double kBelowOutcomes = 10;

  explicit AthleticsSchemeCell(std::string reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<AthleticsSchemeCell> create(std::string reuseIdentifier = kReuseIdentifier);

  void layoutWithSchemeDic(const AthleticsMatch& match);
  // The height the outcomes take in 13 points within 230 x 900, wrapping at words; 0 for none.
  static double betLabelHeightWithStr(const std::optional<std::string>& text);
  // The row's height for a match: the outcomes, 33 and 10.
  static double heightFor(const AthleticsMatch& match);

  const std::shared_ptr<platform::ui::ImageView>& bgView() const { return bgView_; }
  const std::shared_ptr<platform::ui::Label>& schemeLabel() const { return schemeLabel_; }
  const std::shared_ptr<platform::ui::Label>& resultLabel() const { return resultLabel_; }
  const std::shared_ptr<platform::ui::Label>& betLabel() const { return betLabel_; }
  const std::shared_ptr<platform::ui::Label>& braveryLabel() const { return braveryLabel_; }
  std::string kind() const override { return "AthleticsSchemeCell"; }

 private:
  std::shared_ptr<platform::ui::ImageView> bgView_;
  std::shared_ptr<platform::ui::Label> schemeLabel_;
  std::shared_ptr<platform::ui::Label> resultLabel_;
  std::shared_ptr<platform::ui::Label> betLabel_;
  std::shared_ptr<platform::ui::Label> braveryLabel_;
};

}  // namespace nvx::lottery::schemes
