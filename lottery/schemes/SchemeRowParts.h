// What the scheme rows share: cutting the lottery server's number texts, and the ball they draw
// (a disabled 22 x 25 button whose picture and title colour are those of its disabled state, so it
// takes no touches and keeps its look).
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"

namespace nvx::lottery::schemes {

// The parts of text between every separator, as the server's texts are cut: "" gives one empty
// part, "1,2," gives "1", "2" and "".
std::vector<std::string> componentsOf(std::string_view text, std::string_view separator);

// The format looked up in the string table, its "%@" (or "%i") placeholders filled in order.
std::string localizedFormat(std::string_view format, std::initializer_list<std::string_view> values);

// The three looks of a ball.
inline constexpr const char* kRedBall = "red_ball.png";
inline constexpr const char* kBlueBall = "ball_blue.png";
inline constexpr const char* kGrayBall = "gray_ball.png";
inline constexpr platform::ui::Color kBallRed{1, 0, 0, 1};
inline constexpr platform::ui::Color kBallBlue{0, 0, 1, 1};

inline constexpr double kBallWidth = 22;
inline constexpr double kBallHeight = 25;
// Ten balls a line: a ball every 24 points across, a line every 29 down.
inline constexpr double kBallStep = 24;
inline constexpr double kLineStep = 29;
inline constexpr int kBallsPerLine = 10;

std::shared_ptr<platform::ui::Button> makeSchemeBall(double x, double y, const std::string& text, const char* picture,
                                                     platform::ui::Color titleColor);
// Sets the ball's picture and title colour again (the ball is decided again by a later rule).
void setSchemeBallLook(platform::ui::Button& ball, const char* picture, platform::ui::Color titleColor);

}  // namespace nvx::lottery::schemes
