// One film's page: poster, name, director, actors, running time, release date and synopsis, a
// button that starts buying a ticket for it and a link to the buying help. The poster is loaded
// in the background, the default picture meanwhile, so the page shows at once.
#pragma once
#include <memory>
#include <string>

#include "app/ui/AsynImageView.h"
#include "app/ui/NVXBaseViewController.h"
#include "movie/MovieModels.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace nvx {

class DetailMovieViewController : public NVXBaseViewController {
 public:
  static constexpr const char* kClassName = "DetailMovieViewController";
  static constexpr const char* kDefaultPoster = "yp_default_detail_view.png";
  static constexpr const char* kHelpLink = "购票帮助";
  // The clear button over the help link.
  static constexpr int kHelpButtonTag = 2201;

  std::string className() const override { return kClassName; }
  void setFilmItem(FilmInfoEntity film) { filmItem_ = std::move(film); }
  const FilmInfoEntity& filmItem() const { return filmItem_; }
  void viewDidLoad() override;

  void buyTicket();
  void buyTicketExplan();

  // The actors with "/" written "、".
  static std::string starring(const std::string& regisseur);
  // The date of a "yyyy-MM-dd HH:mm:ss" text as "yyyy-MM-dd"; empty for another text.
  static std::string releaseDay(const std::string& filmYear);
  // The synopsis with "<br/>" as line breaks and no "&nbsp;".
  static std::string synopsis(const std::string& filmDetailInfo);

  const std::shared_ptr<AsynImageView>& movieView() const { return movieView_; }
  const std::shared_ptr<platform::ui::Label>& starringLable() const { return starringLable_; }
  const std::shared_ptr<platform::ui::Label>& runtimeLable() const { return runtimeLable_; }
  const std::shared_ptr<platform::ui::Label>& showtimeLable() const { return showtimeLable_; }
  const std::shared_ptr<platform::ui::TextView>& introductionView() const { return introductionView_; }

 private:
  FilmInfoEntity filmItem_;
  std::shared_ptr<AsynImageView> movieView_;
  std::shared_ptr<platform::ui::Label> movieTitleLabel_;
  std::shared_ptr<platform::ui::Label> directorLable_;
  std::shared_ptr<platform::ui::Label> starringLable_;
  std::shared_ptr<platform::ui::Label> runtimeLable_;
  std::shared_ptr<platform::ui::Label> showtimeLable_;
  std::shared_ptr<platform::ui::TextView> introductionView_;
};

}  // namespace nvx
