// What a window on an X server of the test's own shows, read back from the server as 0xRRGGBB
// dots: the program's window tests and the gallery's look at the screen through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Last: its macros (None, Bool, Status) would clash with names in headers included after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> dots;
  std::uint32_t at(int x, int y) const { return dots[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  bool operator==(const Picture&) const = default;
};

// The window `id` as the X server holds it; empty when it cannot be read (not mapped, say).
inline Picture grab(const std::string& display, unsigned long id) {
  Picture p;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return p;
  // A failed request is no reason for Xlib to end the test.
  XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XWindowAttributes a;
  if (XGetWindowAttributes(d, id, &a) && a.map_state == IsViewable) {
    if (XImage* image = XGetImage(d, id, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap)) {
      p.width = a.width;
      p.height = a.height;
      p.dots.resize(std::size_t(a.width) * std::size_t(a.height));
      std::size_t i = 0;
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) p.dots[i++] = std::uint32_t(XGetPixel(image, x, y)) & 0xffffff;
      XDestroyImage(image);
    }
  }
  XSync(d, False);
  XSetErrorHandler(before);
  XCloseDisplay(d);
  return p;
}

}  // namespace testing_support
