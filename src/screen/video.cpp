// The video operations: each one is logged when asked, changes the emulated display, and is
// passed on to whatever shows the display: the terminal while a text mode is on, the window
// while a graphics mode is on, and the picture file when a graphics mode ends.
#include "screen/video.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "reader/streams.h"
#include "screen/picture.h"
#include "screen/terminal.h"
#include "screen/window.h"
#include "toplevel/startup.h"

namespace lisp {

namespace {

EmulatedDisplay g_display;
std::FILE* g_log = nullptr;
std::optional<TerminalScreen> g_terminal;  // only when standard output is a terminal
bool g_window_allowed = false;
std::string g_picture_path;

// A setting is on when it is present, not empty and not "0".
bool setting_on(const char* name, bool absent) {
  const char* text = env_lookup_setting(name);
  if (text == nullptr) return absent;
  return *text != '\0' && std::strcmp(text, "0") != 0;
}

bool stdout_is_terminal() {
  const char* term = std::getenv("TERM");
  return ::isatty(STDOUT_FILENO) == 1 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

void save_picture() {
  if (g_picture_path.empty()) return;
  if (!write_picture(g_picture_path.c_str(), g_display))
    std::fprintf(stderr, "lisp86: cannot write the picture %s\n", g_picture_path.c_str());
}

void refresh_before_input() { window_present_now(); }

}  // namespace

void display_set_mode(std::uint8_t mode) {
  if (g_log) std::fprintf(g_log, "display_set_mode %u\n", mode);
  const VideoMode* next = video_mode_info(mode);
  if (next == nullptr) return;
  if (g_display.info().graphics) save_picture();
  g_display.set_mode(mode);
  if (next->graphics) {
    if (g_window_allowed) window_show(g_display);
    return;
  }
  window_close();
  if (g_terminal) g_terminal->text_mode_set();
}

void display_set_cursor_type(std::uint8_t start, std::uint8_t end) {
  if (g_log) std::fprintf(g_log, "display_set_cursor_type %u %u\n", start, end);
  g_display.set_cursor_type(start, end);
  if (g_terminal && !g_display.info().graphics)
    g_terminal->cursor_type(start, end, g_display.info().cell_height);
}

void display_set_cursor_position(std::uint8_t row, std::uint8_t column) {
  if (g_log) std::fprintf(g_log, "display_set_cursor_position %u %u\n", row, column);
  g_display.set_cursor_position(row, column);
  if (g_terminal && !g_display.info().graphics) g_terminal->cursor_position(row, column);
}

// A terminal has one page only: the page is kept as state.
void display_select_page(std::uint8_t page) {
  if (g_log) std::fprintf(g_log, "display_select_page %u\n", page);
  g_display.select_page(page);
}

void display_write_dot(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  if (g_log) std::fprintf(g_log, "display_write_dot %d %d %u\n", x, y, colour);
  if (!g_display.info().graphics) return;
  g_display.write_dot(x, y, colour);
  window_mark_changed();
}

void start_display() {
  g_log = setting_on("LISP%VIDEOLOG", false) ? stderr : nullptr;
  g_window_allowed = setting_on("LISP%WINDOW", true);
  g_picture_path = setting_lookup("LISP%SCREEN").value_or("");
  if (!g_picture_path.empty() && !picture_support()) {
    std::fputs("lisp86: built without PNG support, no picture is written\n", stderr);
    g_picture_path.clear();
  }
  if (stdout_is_terminal()) g_terminal.emplace(stdout);
  set_console_wait_hook(refresh_before_input);
}

void shutdown_display() {
  if (g_display.info().graphics) save_picture();
  window_shutdown();
  if (g_terminal) g_terminal->restore();
}

void set_video_log(std::FILE* log) { g_log = log; }

const EmulatedDisplay& emulated_display() { return g_display; }

}  // namespace lisp
