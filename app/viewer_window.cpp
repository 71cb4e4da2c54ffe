// The viewer's side of the native window and files: the window's events and keys, snapshots
// written into the current directory.
#include <filesystem>
#include <string>

#include "app/viewer.h"
#include "host/files/png.h"
#include "host/sdl/window.h"

namespace app {

bool Viewer::pump(host::Window& window, bool wait) {
  for (;;) {
    if (!window.pump_events(wait, next_change())) return false;
    act(window.take_actions(), window.shown());
    window.set_signs(signs());
    if (!paused_ || real_time_) return true;
    wait = true;
  }
}

bool Viewer::snapshot_here(const pc::vga::Frame& shown, std::string& said, std::string& error) {
  return host::write_numbered_png(std::filesystem::current_path().string(), shown, said, error);
}

}  // namespace app
