/*
 * Builds a game's model from a fixed table: the id is looked up row by row, and the matching row's
 * style, name and picture names are copied into a new shared model. An empty picture name becomes
 * an absent optional, so a caller tests for presence and not for an empty text. The period on sale
 * and its end time are not set here and stay absent until their setters are called.
 */
#include "lottery/core/LotteryModel.h"

#include <string_view>

namespace nvx::lottery {

namespace {

struct CatalogueRow {
  std::string_view id;
  int32_t style;
  std::string_view name;
  std::string_view awardImage;  // empty: none
  std::string_view buyImage;
  std::string_view textImage;
};

// In the order the ids are compared.
constexpr CatalogueRow kLotteryModelRows[] = {
    {"001", 1, "双色球", "colorBall.png", "colorBall.png", "ssq_str.png"},
    {"002", 6, "福彩3D", "icon_fucai.png", "icon_fucai.png", "icon_fucai_txt.png"},
    {"004", 0, "七乐彩", "k_qlc_bg.png", "icon_qlc", ""},
    {"113", 3, "大乐透", "daletou.png", "daletou.png", "dlt_str.png"},
    {"108", 5, "排列三", "icon_pailie3.png", "icon_pailie3.png", "icon_pailie3_txt.png"},
    {"110", 2, "七星彩", "k_qxc_bg.png", "icon_qxc", ""},
    {"109", 4, "排列五", "k_pl5_bg.png", "icon_pl5", ""},
    {"107", 7, "11选5", "k_11x5_bg.png", "icon_11x5", ""},
    {"006", 8, "时时彩", "k_ssc_bg.png", "icon_shishicai.png", "icon_shishicai_txt.png"},
    {"303", 9, "任九", "k_r9_bg.png", "", ""},
    {"300", 10, "胜负彩", "k_sf_bg.png", "", ""},
    {"200", 11, "竞彩足球", "", "icon_jczq.png", "icon_jczq_txt.png"},
    {"201", 12, "竞彩篮球", "", "icon_jl", ""},
};

std::optional<std::string> pictureOrNone(std::string_view name) {
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::shared_ptr<LotteryModel> LotteryModel::initWithLotteryId(const std::string& lotteryId) {
  auto model = std::make_shared<LotteryModel>();
  model->lotteryId_ = lotteryId;
  for (const auto& row : kLotteryModelRows) {
    // The whole text must match: "001" finds its row, "1" finds none.
    if (row.id != lotteryId) continue;
    model->lotteryStyle_ = row.style;
    model->lotteryName_ = std::string(row.name);
    // For "303" only the award picture is present; its other two cells are empty.
    model->lotteryAwardImageName_ = pictureOrNone(row.awardImage);
    model->lotteryBuyImageName_ = pictureOrNone(row.buyImage);
    model->lotteryTextName_ = pictureOrNone(row.textImage);
    break;
  }
  return model;
}

}  // namespace nvx::lottery
