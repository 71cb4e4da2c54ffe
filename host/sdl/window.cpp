#include "host/sdl/window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "host/sdl/keycodes.h"
#include "host/sdl/sdl.h"
#include "host/sdl/window_system.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/quote.h"

namespace host {

using pc::vga::kHeight;
using pc::vga::kWidth;

namespace {

// The pointer hides after this long without moving.
constexpr auto kPointerIdle = std::chrono::seconds(3);

// A key by the name the viewer's table gives it, from SDL's name for it ("Return", "P"; the
// table takes a letter in either case).
std::string table_name(SDL_Keycode sym) {
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return "Enter";
  return SDL_GetKeyName(sym);
}

// Whether the renderer draws on the CPU: SDL's software renderer, or OpenGL whose driver
// rasterises in software (Mesa's llvmpipe, softpipe and swrast, SwiftShader). SDL's OpenGL
// renderers leave their context current, so the driver's name can be asked for.
bool draws_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
  if (!name) return false;
  std::string driver(reinterpret_cast<const char*>(name));
  std::transform(driver.begin(), driver.end(), driver.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
    if (driver.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

void Window::on_lost_display(LostDisplay handler) { WindowSystem::on_lost_display(handler); }

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (!sdl::load(error)) return nullptr;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The window surface as the window system's own image (XShm on X11), not a texture that SDL
  // would draw through a renderer of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!WindowSystem::start_video(error)) return nullptr;
  std::unique_ptr<Window> w(new Window());
  w->integer_scale_ = options.integer_scale;
  w->window_ = SDL_CreateWindow(pc::program_name().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  // A renderer chosen on purpose through SDL_RENDER_DRIVER is kept, software or not.
  const bool renderer_chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!renderer_chosen && (!w->renderer_ || draws_in_software(w->renderer_))) {
    if (w->renderer_) SDL_DestroyRenderer(w->renderer_);
    w->renderer_ = nullptr;
    // No window surface of a usable format: the renderer after all.
    if (!w->open_surface()) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  }
  if (w->renderer_) {
    SDL_RenderSetLogicalSize(w->renderer_, 640, 480);  // 4:3, letterboxed
    if (options.integer_scale) SDL_RenderSetIntegerScale(w->renderer_, SDL_TRUE);
    w->texture_scaler_.resize(kWidth, kHeight, Fit::fill);
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!w->texture_) {
      error = SDL_GetError();
      return nullptr;
    }
  } else if (!w->surface_) {
    error = SDL_GetError();
    return nullptr;
  }
  w->system_ = WindowSystem::attach(w->window_);
  const std::uint32_t wake = SDL_RegisterEvents(1);
  w->wake_event_ = wake == std::uint32_t(-1) ? std::uint32_t(SDL_USEREVENT) : wake;
  pc::add_key_source();
  w->keys_ = true;
  w->pointer_moved_ = std::chrono::steady_clock::now();
  w->update_pointer(w->pointer_moved_);
  w->draw(nullptr, true);  // black until the first frame
  return w;
}

Window::~Window() {
  if (keys_) pc::remove_key_source();
  if (signs_texture_) SDL_DestroyTexture(signs_texture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_ && system_) system_->before_destroy(lost());
  if (window_) SDL_DestroyWindow(window_);
  if (system_) system_->after_destroy();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  system_.reset();
}

bool Window::open_surface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  // Palette colours are mapped to 16- and 32-bit pixels; deeper or paletted screens are rare
  // enough to leave to the renderer.
  if (!s || (s->format->BytesPerPixel != 2 && s->format->BytesPerPixel != 4)) return false;
  surface_ = s;
  return true;
}

void Window::present(const pc::vga::Frame& frame) { draw(&frame, redraw_); }

void Window::draw(const pc::vga::Frame* next, bool whole) {
  if (renderer_) {
    if (!whole && next && next->serial == shown_->serial) return;
    draw_renderer(next);
  } else {
    // A sign is painted over the lines below it: with one up, each picture is drawn whole.
    draw_surface(next, whole || !signs_.empty());
  }
  redraw_ = false;
}

void Window::draw_renderer(const pc::vga::Frame* next) {
  if (next) {
    const std::uint64_t since = shown_->serial;
    *shown_ = *next;
    void* pixels = nullptr;
    int pitch = 0;
    // The texture is the frame at its own size: the renderer scales it (nearest, each dot the
    // texel under its centre).
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      texture_scaler_.draw<std::uint32_t>(*shown_, shown_->palette.data(), 0, pixels, std::size_t(pitch),
                                          texture_drawn_ ? std::optional(since) : std::nullopt);
      texture_drawn_ = true;
      SDL_UnlockTexture(texture_);
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);  // 320 wide onto 640: two dots a pixel
  if (!signs_.empty() && signs_texture_) SDL_RenderCopy(renderer_, signs_texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Window::draw_surface(const pc::vga::Frame* next, bool whole) {
  // After a resize SDL gives a new surface of the new size.
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    scaler_.resize(s->w, s->h, integer_scale_ ? Fit::whole_multiples : Fit::letterbox);
    whole = true;
  }
  const pc::vga::Frame& frame = next ? *next : *shown_;
  if (!whole && frame.serial == shown_->serial) return;
  const bool recoloured = frame.palette != shown_->palette;
  // Every line, or those changed since the picture shown.
  const std::optional<std::uint64_t> since = whole ? std::nullopt : std::optional(shown_->serial);
  if (next) *shown_ = *next;
  if (whole || recoloured) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const std::uint32_t c = shown_->palette[i];
      colours_[i] = SDL_MapRGB(s->format, std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c));
    }
  }
  const std::uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  if (whole) SDL_FillRect(s, nullptr, black);  // the bars
  std::pair<int, int> lines;
  if (s->format->BytesPerPixel == 4) {
    lines = scaler_.draw<std::uint32_t>(*shown_, colours_.data(), black, s->pixels, std::size_t(s->pitch), since);
  } else {
    std::array<std::uint16_t, 256> colours16;
    std::copy(colours_.begin(), colours_.end(), colours16.begin());
    lines = scaler_.draw<std::uint16_t>(*shown_, colours16.data(), std::uint16_t(black), s->pixels,
                                        std::size_t(s->pitch), since);
  }
  if (!signs_.empty()) draw_signs_on_surface(s);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (lines.first < lines.second) {
    const Placement& p = scaler_.placement();
    const int x0 = std::max(0, p.x), x1 = std::min(s->w, p.x + p.w);
    const SDL_Rect rect{x0, lines.first, x1 - x0, lines.second - lines.first};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
}

bool Window::pump_events(bool wait, std::chrono::steady_clock::time_point until) {
  SDL_Event e;
  bool open = true;
  bool have = SDL_PollEvent(&e) == 1;
  if (!have && wait) {
    // A wait also ends after a while to look (and soon once the window is known to be lost):
    // a window destroyed from outside may send nothing. It ends in time for the pointer to hide.
    const auto now = std::chrono::steady_clock::now();
    if (pointer_shown_) until = std::min(until, pointer_moved_ + kPointerIdle);
    const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    const int timeout_ms = lost() ? 10 : int(std::clamp<std::int64_t>(left_ms, 0, 500));
    if (system_ && system_->waits()) {
      // SDL_PollEvent has read everything the connection held: the next event wakes the wait.
      if (system_->wait(timeout_ms)) wake_pending_.store(false);
      have = SDL_PollEvent(&e) == 1;
    } else {
      have = SDL_WaitEventTimeout(&e, timeout_ms) == 1;
    }
  }
  for (; have; have = SDL_PollEvent(&e) == 1) {
    if (e.type == wake_event_) {
      wake_pending_.store(false);
    } else if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      open = false;
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;  // draw the picture again
          break;
        default:
          break;
      }
    } else if (e.type == SDL_MOUSEMOTION) {
      pointer_moved_ = std::chrono::steady_clock::now();
    } else if (e.type == SDL_KEYDOWN) {
      const std::string name = table_name(e.key.keysym.sym);
      const ViewerKey* k = viewer_key(name, (e.key.keysym.mod & KMOD_ALT) != 0, kWindow);
      // On a text screen (the device menu) a letter is the program's: P chooses "No sound".
      if (k && !text_.empty() && name.size() == 1) k = nullptr;
      if (k && (!e.key.repeat || k->repeats)) {
        if (k->action == ViewerAction::fullscreen) {
          toggle_fullscreen();
        } else {
          actions_.push_back(k->action);
        }
      } else if (!k && !e.key.repeat) {
        const DosKey key = dos_key(e.key.keysym.sym, e.key.keysym.mod);
        for (int i = 0; i < key.length; ++i) pc::push_key(key.bytes[std::size_t(i)]);
      }
    }
  }
  update_pointer(std::chrono::steady_clock::now());
  if (redraw_) draw(nullptr, true);
  return open && !lost();
}

void Window::update_pointer(std::chrono::steady_clock::time_point now) {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  const bool show = !full && now - pointer_moved_ < kPointerIdle;
  if (show == pointer_shown_) return;
  pointer_shown_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Window::set_signs(std::vector<Sign> signs) {
  if (signs == viewer_signs_) return;
  viewer_signs_ = std::move(signs);
  combine_signs();
}

void Window::set_text(std::vector<std::string> lines) {
  // A screen of blank lines is the black a text mode shows anyway.
  if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; }))
    lines.clear();
  if (lines == text_) return;
  text_ = std::move(lines);
  combine_signs();
}

void Window::combine_signs() {
  signs_.clear();
  if (!text_.empty()) signs_.push_back({Sign::Place::screen, text_, 1});
  signs_.insert(signs_.end(), viewer_signs_.begin(), viewer_signs_.end());
  if (renderer_) draw_signs_texture();
  redraw_ = true;
}

void Window::draw_signs_on_surface(SDL_Surface* s) {
  const int bytes = s->format->BytesPerPixel;
  paint_signs(signs_, s->w, s->h, scaler_.placement(), [&](int x, int y, std::uint32_t rgb, int alpha) {
    std::uint8_t* at = static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch) +
                       std::size_t(x) * std::size_t(bytes);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, at, std::size_t(bytes));
    std::uint8_t r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    const auto mix = [&](std::uint8_t under, std::uint32_t over) {
      return std::uint8_t((int(under) * (255 - alpha) + int(over & 0xFF) * alpha) / 255);
    };
    pixel = SDL_MapRGB(s->format, mix(r, rgb >> 16), mix(g, rgb >> 8), mix(b, rgb));
    std::memcpy(at, &pixel, std::size_t(bytes));
  });
}

void Window::draw_signs_texture() {
  if (signs_.empty()) return;
  if (!signs_texture_) {
    signs_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (!signs_texture_) return;
    SDL_SetTextureBlendMode(signs_texture_, SDL_BLENDMODE_BLEND);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(signs_texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < 480; ++y) std::memset(static_cast<std::uint8_t*>(pixels) + std::size_t(y) * std::size_t(pitch), 0, 640 * 4);
  paint_signs(signs_, 640, 480, Placement{0, 0, 640, 480}, [&](int x, int y, std::uint32_t rgb, int alpha) {
    auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + std::size_t(y) * std::size_t(pitch));
    line[x] = std::uint32_t(alpha) << 24 | rgb;
  });
  SDL_UnlockTexture(signs_texture_);
}

void Window::set_icon(const std::vector<std::uint32_t>& argb, int size) {
  // No icon (or one of another size than it says) leaves the window with the system's.
  if (size <= 0 || argb.size() != std::size_t(size) * std::size_t(size)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), size, size, 32,
                                                         size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool Window::lost() const { return WindowSystem::lost(); }

std::vector<ViewerAction> Window::take_actions() { return std::exchange(actions_, {}); }


void Window::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void Window::wake() {
  // One wake-up in the queue at a time, however many frames come meanwhile.
  if (wake_pending_.exchange(true)) return;
  if (system_ && system_->waits()) {
    if (!system_->wake()) wake_pending_.store(false);
    return;
  }
  SDL_Event e{};
  e.type = wake_event_;
  if (SDL_PushEvent(&e) != 1) wake_pending_.store(false);
}

}  // namespace host
