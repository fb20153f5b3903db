// A mall subject (a themed promotion): its banner, and the web page or the one product it shows.
// The push and marketing entries make one with only the address set. Kept in archives under
// "nvx_" and the property name.
#pragma once
#include <string>

#include "platform/foundation/Archive.h"
#include "platform/foundation/Json.h"

namespace nvx {

class ThematicMallEntity : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClass = "ThematicMallEntity";

  ThematicMallEntity() = default;
  // Missing keys (or anything but an object) leave their fields empty; values as the reply gives them.
  static ThematicMallEntity initWithJson(const platform::Json& json);
  explicit ThematicMallEntity(const platform::Unarchiver& coder);

  // "id": the subject id; for a subject of type "1" the id of the one product it shows.
  const platform::Json& thematicMallId() const { return thematicMallId_; }
  void setThematicMallId(platform::Json v) { thematicMallId_ = std::move(v); }
  const platform::Json& title() const { return title_; }
  void setTitle(platform::Json v) { title_ = std::move(v); }
  // "1": one product; "2": a web page at url.
  const platform::Json& type() const { return type_; }
  void setType(platform::Json v) { type_ = std::move(v); }
  const platform::Json& image() const { return image_; }
  void setImage(platform::Json v) { image_ = std::move(v); }

  // The address of the subject's web page; its query may carry "title" (the page title) and
  // "pCode" (the promotion code).
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }

  std::string description() const;
  std::string archiveClass() const override { return kArchiveClass; }
  void encode(platform::Archiver& coder) const override;
  static void registerArchiveClass();

 private:
  platform::Json thematicMallId_;
  platform::Json title_;
  platform::Json type_;
  platform::Json image_;
  std::string url_;
};

}  // namespace nvx
