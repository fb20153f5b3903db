// The mall stand-in's catalogue: subjects, the SKUs of each product with their stock, the pay
// modes of each product and the content lists of subjects. Its routes ("subjectList",
// "productSku", "payModes", "getContentList") run under the stand-in's lock, as every mall route
// does.
#pragma once
#include <map>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "standin/MallStandin.h"

namespace standin {

struct MallCatalogue {
  struct Sku {
    std::set<std::string> valueIds;  // one chosen value per attribute, in any order
    int64_t skuId = 0;
    int vStore = 0;
  };
  struct PayRule {
    std::vector<int> payModes{0, 1};
    int huodaoPriceChangePercent = 0;
    int nuvexaPriceChangePercent = 0;
    std::string auoHuoDao = "货到付款，送货上门后付款";
    std::string auoNuvexa = "使用诺维萨刷卡或钱包付款";
  };

  std::vector<platform::Json> subjects;
  std::map<std::string, std::vector<Sku>, std::less<>> skus;
  std::map<std::string, PayRule, std::less<>> payRules;
  // The unit price in fen an order is charged, by SKU id.
  std::map<int64_t, int64_t> skuPrices;
  // A subject's content list by subject id, in order ("getContentList" pages it).
  std::map<int64_t, std::vector<platform::Json>> contents;
};

// An entry of a subject's content list: the product it opens and its picture.
platform::Json makeContentEntry(int64_t subjectId, std::string_view productId, std::string_view picture = "");

// Stocks the weekly specials (home list 1) and the member zone (home list 2) with the same
// fifteen entries (a page of eight, then seven), and the content list of kAreaSubjectId with
// fifteen products. Entries: 1 the subject kAreaSubjectId ("1"), 2 a product still to come
// (status "1", from 2026-12-05), 3-9 products ("2"), 10 the outlet map B00008 ("3"), 11 the web
// page pageUrl ("4"), 12-15 products ("2"); the products are productIds in turn.
void stockMallArea(MallStandin& mall, const std::vector<std::string>& productIds, const std::string& pageUrl);
inline constexpr int64_t kAreaSubjectId = 31;

// Adds the catalogue's routes to the stand-in.
void addCatalogueRoutes(MallStandin& mall, MallCatalogue& catalogue);

}  // namespace standin
