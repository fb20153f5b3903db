// A movie screen that starts from one film (the cinema choice for a film). The screens that open
// it make it by class name, so a film's purchase starts wherever that screen is registered.
#pragma once
#include "movie/MovieModels.h"

namespace nvx {

class FilmItemScreen {
 public:
  virtual ~FilmItemScreen() = default;
  virtual void setFilmItem(const FilmInfoEntity& film) = 0;
};

// Pushes the cinema choice for the film on the application's stack (animated); a logged nothing
// while that screen is not registered.
void openCinemaChoice(const FilmInfoEntity& film);

}  // namespace nvx
