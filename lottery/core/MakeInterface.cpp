/*
 * Builds the lottery screens' buttons, labels, bar items and stretched pictures. The public
 * operations lay their differences over two private builders, factoryButton and factoryLabel, so a
 * change there reaches the controls made through them. Pictures travel as optionals: a name that
 * finds nothing stays empty through the cap helpers and is handed on as no picture. Nothing is
 * kept between calls.
 */
#include "lottery/core/MakeInterface.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/SegmentedControl.h"

namespace nvx::lottery {

namespace {

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Label;
using platform::ui::Rect;

// The starting size for factoryButton's titles; a caller that wants another size sets the font
// again afterwards, as buttonLoadMoreWithTarget does with 14.
constexpr double kFactoryButtonFontSize = 15;

// Sets the title, font and action but no colours or backgrounds, which each caller adds for the
// states it needs.
std::shared_ptr<Button> factoryButton(const std::string& title, const void* target, MakeInterface::Action action,
                                      Rect frame) {
  auto button = Button::create(frame);
  button->setTitle(title);
  button->setTitleFont(platform::ui::Font::system(kFactoryButtonFontSize));
  // An empty action is not registered, so a button made without one can still be shown and a tap
  // has nothing to call.
  if (action) button->addTarget(target, platform::ui::ControlEvent::TouchUpInside, std::move(action));
  return button;
}

// The clear background lets whatever lies behind the label show through, such as the blue bar
// behind the white price line.
std::shared_ptr<Label> factoryLabel(Rect frame, double size, Color colour, platform::ui::TextAlignment alignment) {
  auto label = Label::create(frame);
  label->setBackgroundColor(Color::clear());
  label->setFont(platform::ui::Font::system(size));
  label->setTextColor(colour);
  label->setTextAlignment(alignment);
  return label;
}

// An empty optional comes back empty, so callers can pass the result of a picture lookup straight
// in without testing it first.
std::optional<platform::ui::Image> makeInterfaceCapped(std::optional<platform::ui::Image> picture,
                                                       platform::ui::EdgeInsets caps) {
  if (!picture) return picture;
  return picture->resizable(caps);
}

// Caps are given as left then top here, unlike the top, left, bottom, right order of EdgeInsets in
// makeInterfaceCapped.
std::optional<platform::ui::Image> makeInterfaceStretched(const char* name, double leftCap, double topCap) {
  auto picture = platform::ui::Image::named(name);
  if (!picture) return picture;
  return picture->stretchable(leftCap, topCap);
}

}  // namespace

// The setters called without a state give the normal look; the Selected calls add the second one.
// Either picture may be empty.
std::shared_ptr<Button> MakeInterface::buttonWithTitle(const std::string& title, const void* target, Action action,
                                                       Rect frame, std::optional<platform::ui::Image> image,
                                                       std::optional<platform::ui::Image> imageSelected,
                                                       Color titleColor, Color titleColorSelected) {
  auto button = factoryButton(title, target, std::move(action), frame);
  button->setBackgroundColor(Color::clear());
  button->setTitleColor(titleColor);
  button->setTitleColor(titleColorSelected, platform::ui::ControlState::Selected);
  button->setBackgroundImage(std::move(image));
  button->setBackgroundImage(std::move(imageSelected), platform::ui::ControlState::Selected);
  return button;
}

std::shared_ptr<Button> MakeInterface::buttonNoImageWithTitle(const std::string& title, const void* target,
                                                              Action action, Rect frame, Color titleColor) {
  auto button = factoryButton(title, target, std::move(action), frame);
  button->setTitleColor(titleColor);
  return button;
}

std::shared_ptr<Label> MakeInterface::labelExplainedWithFrame(Rect frame) {
  auto label = factoryLabel(frame, 13, Color::rgb255(102, 102, 102), platform::ui::TextAlignment::Left);
  label->setNumberOfLines(4);
  return label;
}

std::shared_ptr<Label> MakeInterface::labelBetPriceWithFrame(Rect frame) {
  return factoryLabel(frame, 13, Color::white(), platform::ui::TextAlignment::Center);
}

std::shared_ptr<platform::ui::ImageView> MakeInterface::imageViewBetPriceWithFrame(Rect frame) {
  // If the picture is not found the view is still made and placed, just without an image, so
  // callers need no null check.
  auto bar = platform::ui::ImageView::create(makeInterfaceStretched("background_bluebar_640.png", 2, 1));
  bar->setFrame(frame);
  return bar;
}

std::shared_ptr<Label> MakeInterface::labelOrderDetailWithFrame(Rect frame) {
  return factoryLabel(frame, 15, Color::black(), platform::ui::TextAlignment::Left);
}

std::shared_ptr<Label> MakeInterface::labelMoreInfoWithFrame(Rect frame) {
  return factoryLabel(frame, 15, Color::white(), platform::ui::TextAlignment::Left);
}

std::shared_ptr<Button> MakeInterface::buttonLoadMoreWithTarget(const void* target, Action action) {
  auto button = factoryButton(platform::Strings::localized("查看更多..."), target, std::move(action), Rect{0, 5, 320, 50});
  button->setClipsToBounds(false);
  // Must come after factoryButton, which has already set 15 points; the later call wins.
  button->setTitleFont(platform::ui::Font::system(14));
  button->setTitleColor(Color::black());
  return button;
}

// Stacks the panel first and the button second, so the button is drawn on top. With a null button
// the footer holds the panel alone.
std::shared_ptr<platform::ui::View> MakeInterface::viewLoadMoreWithBtn(std::shared_ptr<Button> button) {
  auto footer = platform::ui::View::create(Rect{0, 0, 320, 64});
  footer->setBackgroundColor(Color::clear());
  auto panel = platform::ui::ImageView::create(makeInterfaceStretched("Buy0.png", 10, 10));
  panel->setFrame(Rect{5, 2, 310, 60});
  // The panel is decoration: with interaction off it does not take touches meant for the button
  // that shares its area.
  panel->setUserInteractionEnabled(false);
  footer->addSubview(panel);
  if (button) footer->addSubview(button);
  return footer;
}

std::optional<platform::ui::Image> MakeInterface::imageNoCache(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  const auto path = dot == std::string::npos
                        ? platform::Bundle::main().resource(fileName, "")
                        : platform::Bundle::main().resource(fileName.substr(0, dot), fileName.substr(dot + 1));
  if (!path) return std::nullopt;
  const auto bytes = platform::fs::read(*path);
  if (!bytes) return std::nullopt;
  // The scale turns pixels into points: a picture 608 pixels wide with "@2x" in its name measures
  // 304 points, and without it 608.
  const bool doubled = fileName.find("@2x") != std::string::npos;
  return platform::ui::Image::fromBytes(*bytes, doubled ? 2.0 : 1.0);
}

std::optional<platform::ui::Image> MakeInterface::image(const std::string& name, double top, double left,
                                                        double bottom, double right) {
  return makeInterfaceCapped(platform::ui::Image::named(name), {top, left, bottom, right});
}

std::shared_ptr<platform::ui::BarButtonItem> MakeInterface::barButtonForBackWithTarget(std::function<void()> action) {
  return platform::ui::BarButtonItem::withTitle(
      platform::Strings::localized("返回"), platform::ui::BarButtonItemStyle::Plain,
      [action = std::move(action)](platform::ui::BarButtonItem&) {
        // Tested when the item is tapped, so an item made with an empty action does nothing
        // instead of calling an empty function.
        if (action) action();
      });
}

std::shared_ptr<platform::ui::BarButtonItem> MakeInterface::barButtonSegmentedWithTarget(const void* target,
                                                                                        Action action) {
  auto segments = platform::ui::SegmentedControl::create(
      Rect{0, 0, 150, 30}, {platform::Strings::localized("选号投注"), platform::Strings::localized("参与合买")});
  segments->setSegmentedControlStyle(platform::ui::SegmentedControlStyle::Bar);
  segments->setTintColor(Color::rgb255(220, 3, 2));
  // Chosen before the action is attached below, so setting the first segment cannot run the
  // caller's action.
  segments->setSelectedSegmentIndex(0);
  if (action) segments->addTarget(target, platform::ui::ControlEvent::ValueChanged, std::move(action));
  return platform::ui::BarButtonItem::withCustomView(segments);
}

std::shared_ptr<Button> MakeInterface::buttonResizedWithTitle(const std::string& title, const void* target,
                                                              Action action, Rect frame, const std::string& imageName,
                                                              const std::string& imageSelectedName,
                                                              platform::ui::EdgeInsets insets) {
  // Compares all four insets together: {0, 3, 0, 0} is kept as given, and only four zeros become
  // the default. A caller therefore cannot ask for a picture with no caps.
  if (insets == platform::ui::EdgeInsets{}) insets = {44, 6, 44, 6};
  auto button = factoryButton(title, target, std::move(action), frame);
  button->setBackgroundImage(makeInterfaceCapped(platform::ui::Image::named(imageName), insets));
  // The second picture is tied to the pressed state, while buttonWithTitle ties its second picture
  // to the selected state.
  button->setBackgroundImage(makeInterfaceCapped(platform::ui::Image::named(imageSelectedName), insets),
                             platform::ui::ControlState::Highlighted);
  return button;
}

}  // namespace nvx::lottery
