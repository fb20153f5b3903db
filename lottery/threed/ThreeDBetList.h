// What the 3D and pick-3 picking screen asks of its bet list ("ThreeDBuyController"): whether the
// list held rows when the user last left it, whether a row chosen there is being changed (which
// row, its numbers), and the play of the list's rows. The picking screen opens the list on its
// own navigation stack.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace nvx::lottery::threed {

class ThreeDViewController;

class ThreeDBetList {
 public:
  static constexpr const char* kClassName = "ThreeDBuyController";
  virtual ~ThreeDBetList() = default;
  virtual void set_threeDViewController(std::weak_ptr<ThreeDViewController> picker) = 0;
  virtual bool popBool() const = 0;
  virtual bool popBool_P() const = 0;
  virtual int32_t zuHeNum() const = 0;
  virtual int32_t zhuShu_int() const = 0;
  virtual std::string choiceBall_Str() const = 0;
};

}  // namespace nvx::lottery::threed
