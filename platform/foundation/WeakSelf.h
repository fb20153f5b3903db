// "This object as its own type" for objects made by create() (screens, views, bar items): a
// callback that may outlive the object captures weakSelf(this) and locks it when it runs; code that
// hands the object on as its own type (a delegate setter taking its own class) uses sharedSelf(this).
// Both keep the class written at the call: inside SwipeViewController, weakSelf(this) is a
// std::weak_ptr<SwipeViewController>, with no cast to repeat the class name.
#pragma once
#include <memory>

namespace platform {

template <class Self>
std::shared_ptr<Self> sharedSelf(Self* self) {
  return std::static_pointer_cast<Self>(self->shared_from_this());
}

template <class Self>
std::weak_ptr<Self> weakSelf(Self* self) {
  return sharedSelf(self);
}

}  // namespace platform
