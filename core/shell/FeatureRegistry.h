// What other modules may ask of a feature, looked up by interface as screens are looked up by
// class name. A feature's registerScreens() (or client/ for what the application delegate holds)
// registers the object that answers an interface; askers call feature<Interface>().
//
// Every interface gives each operation a harmless default (a flag false, an action that does
// nothing, "not taken" for an operation that answers whether it acted), so a module can be built
// and tested without the feature behind it: until the feature registers, feature<Interface>()
// answers with that default. Adding a feature adds an interface here or in its asking module,
// never a member of AppServices. Main thread; a test's reset empties the registry.
#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace nvx {

class FeatureRegistry {
 public:
  static FeatureRegistry& shared();

  // Registers (or, with nullptr, withdraws) what answers Interface.
  template <class Interface>
  void add(std::shared_ptr<Interface> implementation) {
    if (implementation) {
      registered_[typeid(Interface)] = std::move(implementation);
    } else {
      registered_.erase(typeid(Interface));
    }
  }

  template <class Interface>
  bool has() const {
    return registered_.count(typeid(Interface)) != 0;
  }

  // The registered object, else the interface's own defaults (one per run); never nullptr.
  template <class Interface>
  std::shared_ptr<Interface> get() {
    static_assert(!std::is_abstract_v<Interface>, "a feature interface gives every operation a harmless default");
    if (auto it = registered_.find(typeid(Interface)); it != registered_.end()) {
      return std::static_pointer_cast<Interface>(it->second);
    }
    auto& fallback = defaults_[typeid(Interface)];
    if (!fallback) fallback = std::make_shared<Interface>();
    return std::static_pointer_cast<Interface>(fallback);
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> registered_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> defaults_;
};

template <class Interface>
void registerFeature(std::shared_ptr<Interface> implementation) {
  FeatureRegistry::shared().add<Interface>(std::move(implementation));
}

template <class Interface>
std::shared_ptr<Interface> feature() {
  return FeatureRegistry::shared().get<Interface>();
}

}  // namespace nvx
