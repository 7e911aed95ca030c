// PNG output through libpng: an 8-bit indexed image whose palette is the mode's colours.
// A picture is written to a new file beside the old one and renamed over it only when it is
// complete, so a failed write leaves the earlier picture as it was. Without libpng the build
// has no pictures and write_picture always fails.
#include "screen/picture.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#if LISP86_HAVE_PNG
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#endif

namespace lisp {

#if LISP86_HAVE_PNG

namespace {

// libpng's errors end the encoding (it must not return to libpng) and its warnings are
// dropped: the caller reports a failure in its own words.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so this function holds no object with a destructor: the
// rows and the palette belong to the caller.
bool encode_png(std::FILE* file, int width, int height, png_bytepp rows, png_colorp palette,
                int colours) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Where a picture named path goes, and the permissions it gets: an existing name must be a
// regular file (after links) that may be written, so that a FIFO or a device is never opened,
// and keeps its permissions; a new name gets those a new file would get.
bool picture_target(const char* path, std::string& target, mode_t& permissions) {
  struct stat st;
  if (::stat(path, &st) != 0) {
    if (errno != ENOENT) return false;
    mode_t mask = ::umask(0);
    ::umask(mask);
    target = path;
    permissions = 0666 & ~mask;
    return true;
  }
  if (!S_ISREG(st.st_mode) || ::access(path, W_OK) != 0) return false;
  char resolved[PATH_MAX];
  target = ::realpath(path, resolved) != nullptr ? resolved : path;
  permissions = st.st_mode & 07777;
  return true;
}

// Writes the image into a new file beside target and renames it over target once it is
// complete; on any failure the new file is removed and target is untouched.
bool replace_with_png(const std::string& target, mode_t permissions, int width, int height,
                      png_bytepp rows, png_colorp palette, int colours) {
  std::string temporary = target + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  std::FILE* file = ::fchmod(fd, permissions) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  bool written = encode_png(file, width, height, rows, palette, colours);
  written = std::fflush(file) == 0 && !std::ferror(file) && written;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

bool picture_support() { return true; }

bool write_picture(const char* path, const EmulatedDisplay& display) {
  const VideoMode& mode = display.info();
  if (!mode.graphics) return false;
  std::vector<png_byte> pixels(static_cast<std::size_t>(mode.width) * mode.height);
  std::vector<png_bytep> rows(mode.height);
  for (int y = 0; y < mode.height; ++y) {
    rows[y] = &pixels[static_cast<std::size_t>(y) * mode.width];
    for (int x = 0; x < mode.width; ++x) rows[y][x] = display.pixel(x, y);
  }
  std::vector<png_color> palette(mode.colours);
  for (int i = 0; i < mode.colours; ++i)
    palette[i] = {mode.palette[i].r, mode.palette[i].g, mode.palette[i].b};

  std::string target;
  mode_t permissions;
  if (!picture_target(path, target, permissions)) return false;
  return replace_with_png(target, permissions, mode.width, mode.height, rows.data(),
                          palette.data(), mode.colours);
}

#else

bool picture_support() { return false; }

bool write_picture(const char*, const EmulatedDisplay&) { return false; }

#endif

}  // namespace lisp
