// The emulated display: the mode table with its palettes, and the state changes of the five
// video operations.
#include "screen/emulated_display.h"

namespace lisp {

namespace {

// The sixteen colours of the colour adapter, in the order of their IRGB numbers.
constexpr Rgb kSixteenColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// A mode set leaves the four-colour modes with the intense palette on a black background:
// cyan, magenta and white in mode 4; with the colour burst off (mode 5) an RGB monitor shows
// cyan, red and white.
constexpr Rgb kMode4Palette[4] = {kSixteenColours[0], kSixteenColours[11], kSixteenColours[13],
                                  kSixteenColours[15]};
constexpr Rgb kMode5Palette[4] = {kSixteenColours[0], kSixteenColours[11], kSixteenColours[12],
                                  kSixteenColours[15]};
constexpr Rgb kMode6Palette[2] = {kSixteenColours[0], kSixteenColours[15]};

constexpr VideoMode kModes[10] = {
    {false, 40, 25, 0, nullptr, 8, 6, 7},               // 0: 40x25 text, no colour burst
    {false, 40, 25, 0, nullptr, 8, 6, 7},               // 1: 40x25 text
    {false, 80, 25, 0, nullptr, 8, 6, 7},               // 2: 80x25 text, no colour burst
    {false, 80, 25, 0, nullptr, 8, 6, 7},               // 3: 80x25 text
    {true, 320, 200, 4, kMode4Palette, 8, 6, 7},        // 4: 320x200 four colours
    {true, 320, 200, 4, kMode5Palette, 8, 6, 7},        // 5: 320x200 four colours, no burst
    {true, 640, 200, 2, kMode6Palette, 8, 6, 7},        // 6: 640x200 two colours
    {false, 80, 25, 0, nullptr, 14, 11, 12},            // 7: 80x25 monochrome text
    {true, 160, 200, 16, kSixteenColours, 8, 6, 7},     // 8: 160x200 sixteen colours
    {true, 320, 200, 16, kSixteenColours, 8, 6, 7},     // 9: 320x200 sixteen colours
};

}  // namespace

const VideoMode* video_mode_info(int mode) {
  return mode >= 0 && mode < 10 ? &kModes[mode] : nullptr;
}

EmulatedDisplay::EmulatedDisplay()
    : info_(&kModes[2]),
      cursor_start_(kModes[2].cursor_start),
      cursor_end_(kModes[2].cursor_end),
      pixels_(std::make_unique<std::atomic<std::uint8_t>[]>(kMaxPixels)) {}

bool EmulatedDisplay::set_mode(std::uint8_t mode) {
  const VideoMode* next = video_mode_info(mode);
  if (next == nullptr) return false;
  mode_ = mode;
  info_ = next;
  page_ = 0;
  cursor_row_ = cursor_column_ = 0;
  cursor_start_ = next->cursor_start;
  cursor_end_ = next->cursor_end;
  // Only the old picture can hold a dot, and only if one was drawn since the last clear.
  if (drawn_) {
    for (int i = 0; i < drawn_extent_; ++i) pixels_[i].store(0, std::memory_order_relaxed);
    drawn_ = false;
  }
  return true;
}

void EmulatedDisplay::set_cursor_type(std::uint8_t start, std::uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
}

void EmulatedDisplay::set_cursor_position(std::uint8_t row, std::uint8_t column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void EmulatedDisplay::select_page(std::uint8_t page) { page_ = page; }

void EmulatedDisplay::write_dot(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  if (!info_->graphics || x < 0 || y < 0 || x >= info_->width || y >= info_->height) return;
  drawn_ = true;
  drawn_extent_ = info_->width * info_->height;
  auto& cell = pixels_[y * info_->width + x];
  auto bits = static_cast<std::uint8_t>(colour & (info_->colours - 1));
  if (colour & 0x80) bits ^= cell.load(std::memory_order_relaxed);
  cell.store(bits, std::memory_order_relaxed);
}

std::uint8_t EmulatedDisplay::pixel(int x, int y) const {
  if (!info_->graphics || x < 0 || y < 0 || x >= info_->width || y >= info_->height) return 0;
  return pixels_[y * info_->width + x].load(std::memory_order_relaxed);
}

}  // namespace lisp
