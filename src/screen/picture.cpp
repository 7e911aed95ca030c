// PNG output through libpng: an 8-bit indexed image whose palette is the mode's colours.
// Without libpng the build has no pictures and write_picture always fails.
#include "screen/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#if LISP86_HAVE_PNG
#include <png.h>
#endif

namespace lisp {

#if LISP86_HAVE_PNG

namespace {

// libpng reports errors by longjmp, so this function holds no object with a destructor: the
// rows and the palette belong to the caller.
bool encode_png(std::FILE* file, int width, int height, png_bytepp rows, png_colorp palette,
                int colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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

// The picture goes only into a regular file, new or emptied: a FIFO or a device is refused
// (without waiting for a reader), since the picture is a file to keep.
std::FILE* open_picture_file(const char* path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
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

  std::FILE* file = open_picture_file(path);
  if (file == nullptr) return false;
  bool written = encode_png(file, mode.width, mode.height, rows.data(), palette.data(), mode.colours);
  return std::fclose(file) == 0 && written;
}

#else

bool picture_support() { return false; }

bool write_picture(const char*, const EmulatedDisplay&) { return false; }

#endif

}  // namespace lisp
