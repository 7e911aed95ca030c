// The six screen built-ins, line drawing and the remembered video mode. Numeric arguments
// become 16-bit integers; where a video operation takes 8 bits only the low 8 count.
#include "screen/screen.h"

#include <algorithm>
#include <utility>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "builtins/numbers.h"
#include "screen/video.h"

namespace lisp {

std::int16_t current_video_mode = 2;

namespace {

// The leading n arguments as 16-bit integers; each must be a number.
void int16_args(Value args, int n, std::int16_t* out, const char* name) {
  Value a[5];
  leading_args(args, n, a, name);
  for (int i = 0; i < n; ++i) out[i] = to_int16(number_arg(a[i], name));
}

std::uint8_t low_byte(std::int16_t n) { return static_cast<std::uint8_t>(n & 0xFF); }

// Lines that are neither vertical nor horizontal: a digital differential analyser in 32-bit
// fixed point with 9 fraction bits, rounding each point to the nearest pixel.
void draw_sloped_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::uint8_t colour) {
  std::int32_t dx = x2 - x1, dy = y2 - y1;
  std::int32_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  std::int32_t xstep = dx * 512 / n, ystep = dy * 512 / n;
  std::int32_t x = x1 * 512, y = y1 * 512;
  for (std::int32_t i = 0; i <= n; ++i) {
    display_write_dot(static_cast<std::int16_t>((x + 256) >> 9),
                      static_cast<std::int16_t>((y + 256) >> 9), colour);
    x += xstep;
    y += ystep;
  }
}

}  // namespace

void restore_text_mode() {
  if (current_video_mode != 2) display_set_mode(2);
}

void draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint8_t colour) {
  std::int32_t ax = std::max<std::int16_t>(x1, 0), ay = std::max<std::int16_t>(y1, 0);
  std::int32_t bx = std::max<std::int16_t>(x2, 0), by = std::max<std::int16_t>(y2, 0);
  if (ax == bx) {
    if (by < ay) std::swap(ay, by);
    for (std::int32_t y = ay; y <= by; ++y)
      display_write_dot(static_cast<std::int16_t>(ax), static_cast<std::int16_t>(y), colour);
  } else if (ay == by) {
    if (bx < ax) std::swap(ax, bx);
    for (std::int32_t x = ax; x <= bx; ++x)
      display_write_dot(static_cast<std::int16_t>(x), static_cast<std::int16_t>(ay), colour);
  } else {
    draw_sloped_line(ax, ay, bx, by, colour);
  }
}

// (#scrmde# mode), mode 0-9
Value builtin_scrmde(Value args) {
  std::int16_t mode;
  int16_args(args, 1, &mode, "#scrmde#");
  if (mode < 0 || mode > 9) builtin_error("#scrmde#");
  current_video_mode = mode;
  display_set_mode(low_byte(mode));
  return g_t;
}

// (#scrscp# page row column); the cursor of page 0 moves, whatever the page
Value builtin_scrscp(Value args) {
  std::int16_t a[3];
  int16_args(args, 3, a, "#scrscp#");
  display_set_cursor_position(low_byte(a[1]), low_byte(a[2]));
  return g_t;
}

// (#scrsct# start end)
Value builtin_scrsct(Value args) {
  std::int16_t a[2];
  int16_args(args, 2, a, "#scrsct#");
  display_set_cursor_type(low_byte(a[0]), low_byte(a[1]));
  return g_t;
}

// (#scrsap# page)
Value builtin_scrsap(Value args) {
  std::int16_t page;
  int16_args(args, 1, &page, "#scrsap#");
  display_select_page(low_byte(page));
  return g_t;
}

// (#scrwdot# x y colour)
Value builtin_scrwdot(Value args) {
  std::int16_t a[3];
  int16_args(args, 3, a, "#scrwdot#");
  display_write_dot(a[0], a[1], low_byte(a[2]));
  return g_t;
}

// (#scrline# x1 y1 x2 y2 colour)
Value builtin_scrline(Value args) {
  std::int16_t a[5];
  int16_args(args, 5, a, "#scrline#");
  draw_line(a[0], a[1], a[2], a[3], low_byte(a[4]));
  return g_t;
}

}  // namespace lisp
