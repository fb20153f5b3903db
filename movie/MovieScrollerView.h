// The posters of a cinema's films, one page each, the centred film's name below them; the owner
// hears which film is centred. Posters load in the background, the default picture meanwhile.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "movie/MovieModels.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace nvx {

class MovieScrollerViewDelegate {
 public:
  virtual ~MovieScrollerViewDelegate() = default;
  virtual void moveSelect(int page) = 0;
};

class MovieScrollerView : public platform::ui::View {
 public:
  static constexpr double kPageWidth = 105;
  static constexpr double kPageHeight = 150;
  static constexpr const char* kDefaultPoster = "yp_default_detail_view.png";
  // The clear buttons over the posters beside the centred one: a tap centres that one, as a swipe
  // to it does.
  static constexpr int kPreviousPosterTag = 5000;
  static constexpr int kNextPosterTag = 5001;

  static std::shared_ptr<MovieScrollerView> create(platform::ui::Rect frame, std::vector<FilmInfoEntity> films);
  void setMovieDelegate(std::weak_ptr<MovieScrollerViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Page n is centred (the user's swipe came to rest there); the owner hears only of a page that
  // was not centred already.
  void didScrollToPage(int page);
  // Centres the poster of page n.
  void centrePage(int page);

  const std::vector<FilmInfoEntity>& allMovies() const { return allMovies_; }
  const std::shared_ptr<platform::ui::ScrollView>& hFlowView() const { return hFlowView_; }
  const std::shared_ptr<platform::ui::Label>& title() const { return title_; }
  std::string kind() const override { return "MovieScrollerView"; }

 private:
  std::vector<FilmInfoEntity> allMovies_;
  std::shared_ptr<platform::ui::ScrollView> hFlowView_;
  std::shared_ptr<platform::ui::Label> title_;
  std::weak_ptr<MovieScrollerViewDelegate> delegate_;
  int centred_ = 0;
};

}  // namespace nvx
