// The PNG writer, on libpng. libpng reports errors by longjmp, so the part that runs under its
// setjmp holds no C++ objects: the rows and the palette are prepared before it and freed after.
#include "host/files/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/viewer_key_table.h"

#include "host/output_file.h"
#include "host/scaler.h"
#include "pc/console.h"
#include "pc/quote.h"

namespace host {

namespace {

constexpr int kPngWidth = pc::vga::kWidth * 2;
constexpr int kPngHeight = pc::vga::kHeight;

// libpng's message for the last error, kept for the caller.
struct ErrorSink {
  char message[256] = "";
};

extern "C" void on_png_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

extern "C" void on_png_warning(png_structp, png_const_charp) {}

// The picture's pixels as PNG rows: indices into `palette`, or with `rgb` red, green, blue.
struct Image {
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  std::vector<png_color> palette;
  bool rgb = false;
};

// The frame at the PNG's size through the one scaler. Lines past the display end take an entry
// that is black, or one no pixel uses made black; when every entry is used and none is black
// (257 colours), the image is RGB.
void make_image(const pc::vga::Frame& frame, Image& image) {
  host::Scaler scaler;
  scaler.resize(kPngWidth, kPngHeight, host::Fit::fill);
  int black = 0;
  if (frame.shown_lines < kPngHeight) {
    std::array<bool, 256> used{};
    for (std::size_t i = 0; i < std::size_t(frame.shown_lines) * pc::vga::kWidth; ++i) used[frame.pixels[i]] = true;
    black = -1;
    for (int i = 0; i < 256 && black < 0; ++i)
      if (frame.palette[std::size_t(i)] == 0) black = i;
    for (int i = 0; i < 256 && black < 0; ++i)
      if (!used[std::size_t(i)]) black = i;
  }
  image.rgb = black < 0;
  const std::size_t row_bytes = std::size_t(kPngWidth) * (image.rgb ? 3 : 1);
  image.pixels.resize(row_bytes * kPngHeight);
  image.rows.resize(kPngHeight);
  for (int y = 0; y < kPngHeight; ++y) image.rows[std::size_t(y)] = image.pixels.data() + std::size_t(y) * row_bytes;
  if (image.rgb) {
    std::vector<std::uint32_t> dots(std::size_t(kPngWidth) * kPngHeight);
    scaler.draw<std::uint32_t>(frame, frame.palette.data(), 0, dots.data(), std::size_t(kPngWidth) * 4);
    for (std::size_t i = 0; i < dots.size(); ++i) {
      image.pixels[3 * i] = png_byte(dots[i] >> 16);
      image.pixels[3 * i + 1] = png_byte(dots[i] >> 8);
      image.pixels[3 * i + 2] = png_byte(dots[i]);
    }
    return;
  }
  std::array<std::uint8_t, 256> entries;
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::uint8_t(i);
  scaler.draw<std::uint8_t>(frame, entries.data(), std::uint8_t(black), image.pixels.data(), row_bytes);
  // The palette up to the last entry the picture uses.
  int last = black;
  for (const std::uint8_t p : image.pixels) last = std::max(last, int(p));
  image.palette.resize(std::size_t(last) + 1);
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    const std::uint32_t c = frame.palette[i];
    image.palette[i] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
  }
  if (frame.shown_lines < kPngHeight) image.palette[std::size_t(black)] = {0, 0, 0};
}

// Returns false on a libpng error, with its message in `sink`.
bool encode(std::FILE* f, Image& image, ErrorSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_png_error, on_png_warning);
  if (!png) {
    std::snprintf(sink.message, sizeof sink.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info && !sink.message[0]) std::snprintf(sink.message, sizeof sink.message, "out of memory");
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kPngWidth, kPngHeight, 8, image.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.rgb) png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
  png_set_rows(png, info, image.rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The picture written as an output file: to `path`, or (with `numbered_dir`) to the first free
// numbered name there, which is set in `path`.
bool write(std::string& path, const std::string* numbered_dir, const pc::vga::Frame& frame, std::string& error) {
  Image image;
  make_image(frame, image);
  std::unique_ptr<OutputStream> out = OutputStream::create(numbered_dir ? *numbered_dir + "/" + pc::program_name() + ".png" : path, error);
  if (!out) {
    error = "cannot write " + error;
    return false;
  }
  ErrorSink sink;
  if (!encode(out->file(), image, sink)) {
    error = "cannot write " + pc::quoted(path) + ": " + sink.message;
    return false;  // what was written is no picture: it goes with `out`
  }
  if (!out->close(error)) {
    error = "cannot write " + error;
    return false;
  }
  if (!numbered_dir) {
    if (!out->output().commit(error)) {
      error = "cannot write " + error;
      return false;
    }
    return true;
  }
  for (int n = 1; n <= 9999; ++n) {
    path = (std::filesystem::path(*numbered_dir) / snapshot_name(n)).string();
    // Linked to its name only where none is, so a snapshot never overwrites a file, not even one
    // made meanwhile.
    int err = 0;
    if (out->output().commit_new(path, err)) return true;
    if (err == EEXIST) continue;
    error = "cannot write " + pc::quoted(path) + ": " + std::strerror(err);
    return false;
  }
  error = "cannot write a snapshot: " + snapshot_name(1) + " to " + snapshot_name(9999) + " all exist";
  return false;
}

}  // namespace

bool write_png(const std::string& path, const pc::vga::Frame& frame, std::string& error) {
  std::string named = path;
  return write(named, nullptr, frame, error);
}

bool write_numbered_png(const std::string& dir, const pc::vga::Frame& frame, std::string& path, std::string& error) {
  return write(path, &dir, frame, error);
}

}  // namespace host
