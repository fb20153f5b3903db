// What the mall's screens share of their look and their reading of the mall's numbers: the red
// of prices and chosen things, the greys, money shown as "￥%.2f元" of whole fen, and prices
// and counts read from the mall's replies, which may carry them as numbers or texts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/ui/Color.h"

namespace nvx::mall {

inline constexpr platform::ui::Color kRed{1, 0, 0, 1};
inline constexpr platform::ui::Color kGrey = platform::ui::Color::gray(0.5);
inline constexpr platform::ui::Color kDarkGrey = platform::ui::Color::gray(0.2);
// The mall pages' background, repeated as a pattern (addMallBackground, mall/MallBackground.h).
inline constexpr const char* kBackgroundPicture = "mall_bg.png";

// The largest price or total the mall's screens take (ten million yuan); anything above is not
// a price.
inline constexpr int64_t kMaxFen = 1'000'000'000;

// "12.34" of 1234 fen, exactly (no floating point); a minus sign before a negative amount.
std::string yuanText(int64_t fen);
// "￥12.34元".
std::string priceText(int64_t fen);

// A price in whole fen under key as an order states it: a non-negative whole number, or such a
// text (an all-zero fraction such as "990.00" allowed), up to kMaxFen; 0 when the record leaves it
// out (absent or null); nothing when it is there and anything else (negative, fractional, huge, of
// another type): an order never states such a price as a figure. What a screen shows reads with
// shownFenOf.
std::optional<int64_t> orderFenOf(const platform::Json& record, std::string_view key);
// orderFenOf, a price that cannot be read counting 0.
int64_t fenOf(const platform::Json& record, std::string_view key);
// The goods total of an order's items ({"factPrice": fen, "number": count}): each count x its price
// as orderFenOf reads it; nothing when a price cannot be read or the total is beyond any amount.
std::optional<int64_t> orderItemsFen(const platform::Json& items);
// An amount in fen under key as a screen shows it: the decimal the mall states (a negative, a
// zero-padded or a fractional one, a fraction of a fen rounded: text::shownFen); 0 when the record
// leaves it out, as the mall's pages have always read a missing number; nothing when it is there
// but no amount can be read from it.
std::optional<int64_t> shownFenOf(const platform::Json& record, std::string_view key);
// "12.34" / "￥12.34元" of an amount shown, or the words for one that could not be read.
std::string shownYuanText(std::optional<int64_t> fen);
std::string shownPriceText(std::optional<int64_t> fen);
// A whole number under key (a number or an integer text), else fallback.
int64_t intOf(const platform::Json& record, std::string_view key, int64_t fallback = 0);
// A quantity typed into a field: its integer value (0 when it is empty or not a number).
int quantityOf(std::string_view text);
// The at most three digits a quantity field takes.
inline constexpr size_t kMaxQuantityLength = 3;
// "本商品限购%d件，请重新输入" and "限购%d件" of a purchase limit.
std::string limitPrompt(int64_t limit);
std::string limitTag(int64_t limit);

// The text form of the value under key (numbers written plainly), else the empty text.
std::string textOf(const platform::Json& record, std::string_view key);

}  // namespace nvx::mall
