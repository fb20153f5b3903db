/*
 * Makes the cinema choice screen by its registered name, hands it the film, then pushes it;
 * setFilmItem comes first so that the screen has its film before it is shown.
 */
#include "movie/FilmItemScreen.h"

#include "core/shell/AppServices.h"
#include "core/shell/ScreenRegistry.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

void openCinemaChoice(const FilmInfoEntity& film) {
  auto screen = ScreenRegistry::shared().create("SelectCinemaViewController");
  auto* choice = dynamic_cast<FilmItemScreen*>(screen.get());
  auto navigation = AppServices::current().navigationController();
  if (!choice || !navigation) return;
  choice->setFilmItem(film);
  navigation->push(screen, true);
}

}  // namespace nvx
