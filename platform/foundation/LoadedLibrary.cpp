/*
 * Opens a shared library with dlopen and looks up its symbols with dlsym, logging failures under
 * the caller's tag.
 */
#include "platform/foundation/LoadedLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/foundation/Log.h"

namespace platform {

LoadedLibrary::LoadedLibrary(const char* fileName, std::string_view tag)
    : handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)), tag_(tag) {
  if (handle_ == nullptr) log::error(tag_, std::string("cannot load ") + fileName + ": " + dlerror());
}

void* LoadedLibrary::address(const char* symbol) const {
  // glibc defines RTLD_DEFAULT as a null handle, so dlsym would search the process's global
  // symbols instead of failing.
  if (handle_ == nullptr) return nullptr;
  void* found = dlsym(handle_, symbol);
  if (found == nullptr) log::error(tag_, std::string("the library lacks ") + symbol);
  return found;
}

}  // namespace platform
