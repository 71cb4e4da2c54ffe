// Loading libchafa: the library made global, its functions (and GLib's, which it brings)
// looked up as the dynamic loader would have bound them.
// The names stay chafa's own here, where the table is filled.
#define GLIMO_CHAFA_LOADER
#include "host/terminal/chafa.h"

#include <dlfcn.h>

#include <mutex>

namespace host::chafa {

Functions functions;

namespace {

constexpr const char* kLibrary = "libchafa.so.0";

template <typename F>
void find(F& slot, const char* name, std::string& missing) {
  slot = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
  if (!slot && missing.empty()) missing = name;
}

}  // namespace

bool load(std::string& error) {
  static std::mutex mutex;
  static bool loaded = false;
  static std::string failure;
  std::lock_guard lock(mutex);
  if (loaded) return true;
  if (failure.empty()) {
    if (!::dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL)) {
      const char* why = ::dlerror();
      failure = std::string("libchafa cannot be loaded (") + (why ? why : kLibrary) + ")";
    } else {
      std::string missing;
#define GLIMO_CHAFA_FIND(name) find(functions.name, #name, missing);
  GLIMO_CHAFA_FUNCTIONS(GLIMO_CHAFA_FIND)
#undef GLIMO_CHAFA_FIND
      if (missing.empty()) {
        loaded = true;
        return true;
      }
      failure = std::string(kLibrary) + " has no " + missing;
    }
  }
  error = failure;
  return false;
}

}  // namespace host::chafa
