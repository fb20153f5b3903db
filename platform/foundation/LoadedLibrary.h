// A C library the process loads when it is first needed instead of at start: every library an
// executable names is mapped and initialised before main(), whether or not the run uses it, so
// the ones few runs need (bar-code reading and drawing, the login-name database) are loaded here.
// The one .cpp that wraps such a library holds its functions in a table bound once.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class LoadedLibrary {
 public:
  // Loads the library of that file name ("libzbar.so.0") for the rest of the process; a library
  // that cannot be loaded gives an empty one, and the loader's reason is logged under `tag`.
  LoadedLibrary(const char* fileName, std::string_view tag);
  // Kept loaded: functions taken from it may be held anywhere.
  ~LoadedLibrary() = default;
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool isLoaded() const { return handle_ != nullptr; }

  // Points `function` at the library's symbol of that name; false (and logged) when the library
  // is not loaded or lacks it.
  template <class F>
  bool bind(const char* symbol, F& function) const {
    function = reinterpret_cast<F>(address(symbol));
    return function != nullptr;
  }

 private:
  void* address(const char* symbol) const;

  void* handle_ = nullptr;
  std::string tag_;
};

}  // namespace platform
