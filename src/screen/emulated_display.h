// The emulated PC display behind the video operations: the geometry of modes 0-9, the CGA
// palettes, a framebuffer of palette indices and the page and cursor state. It only keeps
// state; what the user sees is drawn from it by the terminal, the window and the pictures.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace lisp {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct VideoMode {
  bool graphics;
  int width;        // pixels in graphics modes, columns in text modes
  int height;       // pixels in graphics modes, rows in text modes
  int colours;      // colours a pixel can take; 0 in text modes
  const Rgb* palette;  // colours entries
  int cell_height;  // scan lines of a character cell, the range of the cursor lines
  std::uint8_t cursor_start, cursor_end;  // the cursor a mode set gives
};

// The description of a mode, or nullptr when the display has no such mode.
const VideoMode* video_mode_info(int mode);

// The largest framebuffer of any mode (640x200 two-colour).
inline constexpr int kMaxPixels = 640 * 200;

// Invariant: pixels_ always holds kMaxPixels entries, of which the first width x height are
// the current mode's picture, row by row, each below that mode's colour count, and all the
// others are 0; all are 0 while drawn_ is false, and otherwise all from drawn_extent_ on. The array
// never moves, and every access to it is an atomic byte access, so the window's thread may
// read it while the interpreter draws.
class EmulatedDisplay {
 public:
  EmulatedDisplay();

  // Switches to a mode, clears the picture and resets page and cursor, as a mode set does.
  // A mode the display does not have changes nothing and gives false.
  bool set_mode(std::uint8_t mode);
  void set_cursor_type(std::uint8_t start, std::uint8_t end);
  // The cursor of display page 0.
  void set_cursor_position(std::uint8_t row, std::uint8_t column);
  void select_page(std::uint8_t page);
  // Sets one pixel in graphics modes to the colour's low bits; with bit 7 of the colour set
  // those bits are XORed into the pixel instead. Dots outside the picture and dots in text
  // modes are ignored.
  void write_dot(std::int16_t x, std::int16_t y, std::uint8_t colour);

  int mode() const { return mode_; }
  const VideoMode& info() const { return *info_; }
  int page() const { return page_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_start() const { return cursor_start_; }
  int cursor_end() const { return cursor_end_; }

  // The palette index of a pixel of the current picture (0 outside it and in text modes).
  std::uint8_t pixel(int x, int y) const;
  Rgb pixel_rgb(int x, int y) const { return info_->graphics ? info_->palette[pixel(x, y)] : Rgb{}; }
  const std::atomic<std::uint8_t>* pixels() const { return pixels_.get(); }

 private:
  int mode_ = 2;
  const VideoMode* info_;
  int page_ = 0;
  int cursor_row_ = 0, cursor_column_ = 0;
  int cursor_start_, cursor_end_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> pixels_;
  bool drawn_ = false;    // a dot was drawn since the picture was last cleared
  int drawn_extent_ = 0;  // the size of the picture it was drawn in
};

}  // namespace lisp
