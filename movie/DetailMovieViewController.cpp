/*
 * Lays out one film's details from filmItem_ and leads on to the purchase or the buying help.
 * viewDidLoad reads the film once while building the views, so setFilmItem has to be called before
 * the view loads; a later call does not refresh the labels. The static text helpers turn the
 * stored film texts into what the labels show. Positions are fixed points for the upper part,
 * while the synopsis area takes its height from the screen.
 */
#include "movie/DetailMovieViewController.h"

#include "app/ui/ButtonExt.h"
#include "app/ui/ImageViewExt.h"
#include "app/ui/LabelExt.h"
#include "core/text/DateFormats.h"
#include "movie/FilmItemScreen.h"
#include "movie/TicketHelpViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakSelf.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace nvx {

using platform::ui::Color;
using platform::ui::Rect;

namespace {

// Continues the search behind the inserted text, so a replacement that contains the searched text
// is not replaced again. The searched text must not be empty: it would be found at every position
// and the loop would not end.
std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::string DetailMovieViewController::starring(const std::string& regisseur) { return replacedAll(regisseur, "/", "、"); }

std::string DetailMovieViewController::releaseDay(const std::string& filmYear) {
  return text::formatDateWithSrc(filmYear, "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd").value_or("");
}

// Only these exact spellings are handled, and other markup stays in the text. For example
// "A<br/>&nbsp;B" becomes "A", a line break and "B".
std::string DetailMovieViewController::synopsis(const std::string& filmDetailInfo) {
  return replacedAll(replacedAll(filmDetailInfo, "<br/>", "\n"), "&nbsp;", "");
}

void DetailMovieViewController::viewDidLoad() {
  NVXBaseViewController::viewDidLoad();
  const auto screen = platform::Device::screen().bounds;
  const double SW = screen.width;
  const double SH = screen.height;
  auto root = view();
  root->setBackgroundColor(Color::rgb255(29, 29, 29));

  movieView_ = AsynImageView::create(Rect{26, 14, 112, 168});
  movieView_->setDefaultImageName(kDefaultPoster);
  // The default picture is set directly as well, so a film without a poster address, for which no
  // load is started, still shows something.
  movieView_->setImage(platform::ui::Image::named(kDefaultPoster));
  if (!filmItem_.sPhoto.empty()) movieView_->setImageUrl(filmItem_.sPhoto);
  ImageViewExt::addReflectEffect(*movieView_, 10);
  root->addSubview(movieView_);

  movieTitleLabel_ = LabelExt::lableFrame(Rect{160, 14, 140, 24}, filmItem_.filmName, 18, Color::rgb255(0x02, 0x93, 0xd4));
  root->addSubview(movieTitleLabel_);
  auto rule = platform::ui::ImageView::create(Rect{160, 36, 130, 1});
  rule->setImage(platform::ui::Image::named("yp_deepline.png"));
  root->addSubview(rule);

  directorLable_ = LabelExt::lableFrame(Rect{194, 40, 120, 22}, filmItem_.director, 12, Color::white());
  root->addSubview(directorLable_);
  starringLable_ = LabelExt::lableFrame(Rect{194, 62, 100, 22}, starring(filmItem_.regisseur), 12, Color::white());
  // Has to run before the rows below are placed, since they start at this label's bottom edge and
  // a second line of actors may move it.
  LabelExt::autoWrapWithMaxLines(*starringLable_, 2);
  root->addSubview(starringLable_);
  // Bottom edge of a label, used to stack the next row. With heights of 22, the running time
  // starts at 62 + 22 = 84 and the release date at 84 + 22 = 106.
  const auto below = [](const platform::ui::Label& label) { return label.frame().y + label.frame().height; };
  runtimeLable_ = LabelExt::lableFrame(Rect{194, below(*starringLable_), 120, 22}, filmItem_.duration, 12, Color::white());
  root->addSubview(runtimeLable_);
  showtimeLable_ = LabelExt::lableFrame(Rect{218, below(*runtimeLable_), 120, 22}, releaseDay(filmItem_.filmYear), 12,
                                        Color::white());
  root->addSubview(showtimeLable_);
  const std::pair<const char*, const platform::ui::Label*> captions[] = {
      {"导演 :", directorLable_.get()}, {"主演 :", starringLable_.get()}, {"片长 :", runtimeLable_.get()}};
  // Each caption takes its y from its value label, so the pair stays level when the actors wrap.
  // The release date's caption is added separately because it is wider: 160 + 55 = 215, just short
  // of its value at 218.
  for (const auto& [caption, value] : captions) {
    root->addSubview(LabelExt::lableFrame(Rect{160, value->frame().y, 32, 20}, caption, 12, Color::white()));
  }
  root->addSubview(LabelExt::lableFrame(Rect{160, showtimeLable_->frame().y, 55, 20}, "上映日期 :", 12, Color::white()));

  // Both button handlers capture this weak pointer; the screen owns the buttons through its view,
  // and a strong one would keep the screen alive.
  auto weak = platform::weakSelf(this);
  auto buy = ButtonExt::buttonWithFrame(Rect{170, 144, 108, 34}, "yp_content_buy.png", "yp_content_buy_on.png", this,
                                        [weak](platform::ui::Control&) {
                                          if (auto self = weak.lock()) self->buyTicket();
                                        });
  buy->setTitle(platform::Strings::localized("购票"));
  root->addSubview(buy);

  // Later subviews lie in front, so the translucent panel must be added before the synopsis or it
  // would cover the text. On a screen 480 high the panel spans 180 to 436, the text 236 to 378 and
  // the frame picture 200 to 400.
  auto panel = platform::ui::ImageView::create(Rect{0, 180, SW, SH - 224});
  panel->setImage(platform::ui::Image::named("yp_content_bg.png"));
  panel->setAlpha(0.75);
  root->addSubview(panel);
  introductionView_ = platform::ui::TextView::create(Rect{44, 236, 230, SH - 338});
  introductionView_->setText(synopsis(filmItem_.filmDetailInfo));
  introductionView_->setEditable(false);
  introductionView_->setTextColor(Color::white());
  introductionView_->setBackgroundColor(Color::clear());
  root->addSubview(introductionView_);
  auto frame = platform::ui::ImageView::create(Rect{20, 200, 280, SH - 280});
  frame->setImage(platform::ui::Image::named("yp_content.png"));
  root->addSubview(frame);

  root->addSubview(LabelExt::UnderLineFrame(Rect{230, 200, 100, 30}, kHelpLink, 14, Color::white()));
  // The label only draws the link; this button with the same rectangle takes the tap and therefore
  // has to be added after it.
  auto help = platform::ui::Button::create(Rect{230, 200, 100, 30});
  help->setBackgroundColor(Color::clear());
  help->setTag(kHelpButtonTag);
  help->addTarget(this, platform::ui::ControlEvent::TouchUpInside, [weak](platform::ui::Control&) {
    if (auto self = weak.lock()) self->buyTicketExplan();
  });
  root->addSubview(help);
}

// Passes the whole film on, so the cinema choice starts with the film shown here.
void DetailMovieViewController::buyTicket() { openCinemaChoice(filmItem_); }

void DetailMovieViewController::buyTicketExplan() {
  if (auto navigation = navigationController()) navigation->push(std::make_shared<TicketHelpViewController>(), true);
}

}  // namespace nvx
