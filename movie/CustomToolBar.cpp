/*
 * Switches between the movie feature's screens by moving along the application's navigation stack,
 * holding no screen itself. showToolBarAddedTo builds the bar, and a tap then runs through
 * buttonSelect to presentController, which pops or pushes. A button's tag is both its index in
 * kTabs and its Tab value, so table, enum and the order of the button fields must change together.
 */
#include "movie/CustomToolBar.h"

#include "app/ui/ButtonExt.h"
#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace nvx {

using platform::ui::Rect;

namespace {

struct TabLook {
  const char* className;
  const char* normal;
  const char* selected;
  double x;
  double width;
};

// The class names are compared with className() of the screens on the stack and also passed to
// ScreenRegistry, so the spelling must agree in both places. The buttons join without gaps: 0 +
// 107 = 107, 107 + 106 = 213, 213 + 107 = 320.
constexpr TabLook kTabs[] = {
    {"CinemaViewController", "yp_ticket_movie.png", "yp_ticket_movie_on.png", 0, 107},
    {"CinemaPriceViewController", "yp_ticket_cinema.png", "yp_ticket_cinema_on.png", 107, 106},
    {"MyTicketsViewController", "yp_ticket_my.png", "yp_ticket_my_on.png", 213, 107},
};

}  // namespace

std::string CustomToolBar::tabClassName(int tag) {
  return tag >= 0 && tag < 3 ? kTabs[tag].className : std::string();
}

std::shared_ptr<CustomToolBar> CustomToolBar::showToolBarAddedTo(platform::ui::View& view, int selectedTag) {
  auto bar = std::make_shared<CustomToolBar>();
  bar->setFrame(Rect{0, view.frame().height - kHeight, view.frame().width, kHeight});
  bar->selectedTag_ = selectedTag;
  // The bar owns its buttons and they keep the handler, so a strong pointer captured there would
  // form a cycle and keep the bar alive.
  std::weak_ptr<CustomToolBar> weak = bar;
  std::shared_ptr<platform::ui::Button>* fields[] = {&bar->movieBtn_, &bar->cinemaBtn_, &bar->ticketBtn_};
  for (int tag = 0; tag < 3; ++tag) {
    const TabLook& look = kTabs[tag];
    auto button = ButtonExt::buttonWithFrame(Rect{look.x, 0, look.width, kHeight}, look.normal, look.selected, bar.get(),
                                             [weak](platform::ui::Control& control) {
                                               auto self = weak.lock();
                                               auto* tapped = dynamic_cast<platform::ui::Button*>(&control);
                                               if (self && tapped) self->buttonSelect(*tapped);
                                             });
    button->setTag(tag);
    bar->addSubview(button);
    *fields[tag] = button;
  }
  bar->setSelected(selectedTag);
  view.addSubview(bar);
  return bar;
}

// Changes the look only; selectedTag_, which buttonSelect compares with, keeps its value from
// creation.
void CustomToolBar::setSelected(int tag) {
  for (const auto* button : {&movieBtn_, &cinemaBtn_, &ticketBtn_}) {
    if (*button) (*button)->setSelected((*button)->tag() == tag);
  }
}

void CustomToolBar::buttonSelect(const platform::ui::Button& button) {
  if (button.tag() == selectedTag_) return;
  presentController(tabClassName(button.tag()));
}

void CustomToolBar::presentController(const std::string& className) {
  auto navigation = AppServices::current().navigationController();
  if (!navigation || className.empty()) return;
  for (const auto& screen : navigation->stack()) {
    if (screen->className() == className) {
      navigation->popTo(*screen, false);
      // Leaves the loop at once, because the pop has just changed the stack being walked.
      return;
    }
  }
  if (auto screen = ScreenRegistry::shared().create(className)) navigation->push(screen, false);
}

// Pushes nothing, unlike presentController: without a film screen on the stack the call has no
// effect.
void CustomToolBar::popToMovieHome() {
  auto navigation = AppServices::current().navigationController();
  if (!navigation) return;
  for (const auto& screen : navigation->stack()) {
    if (screen->className() == kTabs[kFilms].className) {
      navigation->popTo(*screen, true);
      return;
    }
  }
}

}  // namespace nvx
