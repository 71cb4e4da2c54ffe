// The PNG writer, on libpng. libpng reports errors by longjmp, so the part that runs under its
// setjmp holds no C++ objects: the rows are prepared before it and freed after it.
#include "host/png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "pc/vga.h"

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

// Returns false on a libpng error, with its message in `sink`.
bool encode(std::FILE* f, png_bytep* rows, ErrorSink& sink) {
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
  png_set_IHDR(png, info, kPngWidth, kPngHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const std::uint32_t* frame, std::string& error) {
  std::vector<png_byte> pixels(std::size_t(kPngWidth) * kPngHeight * 3);
  std::vector<png_bytep> rows(kPngHeight);
  for (int y = 0; y < kPngHeight; ++y) {
    png_bytep row = rows[y] = pixels.data() + std::size_t(y) * kPngWidth * 3;
    for (int x = 0; x < pc::vga::kWidth; ++x) {
      const std::uint32_t c = frame[y * pc::vga::kWidth + x];
      for (int dot = 0; dot < 2; ++dot) {
        png_bytep d = row + (2 * x + dot) * 3;
        d[0] = png_byte(c >> 16);
        d[1] = png_byte(c >> 8);
        d[2] = png_byte(c);
      }
    }
  }

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  ErrorSink sink;
  const bool encoded = encode(f, rows.data(), sink);
  const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
  const int flush_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (encoded && flushed && closed) return true;
  error = "cannot write " + path + ": " +
          (!encoded ? std::string(sink.message) : std::string(std::strerror(flushed ? errno : flush_errno)));
  // What was written is no picture; a device such as /dev/full is left alone.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  return false;
}

bool write_numbered_png(const std::string& dir, const std::uint32_t* frame, std::string& path, std::string& error) {
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "glimo-%04d.png", n);
    path = (std::filesystem::path(dir) / name).string();
    // Created exclusively, so a snapshot never overwrites a file, not even one made meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    ::close(fd);
    return write_png(path, frame, error);
  }
  error = "cannot write a snapshot: glimo-0001.png to glimo-9999.png all exist";
  return false;
}

}  // namespace host
