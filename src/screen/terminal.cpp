// Terminal control for the text modes, with the standard ANSI/DEC sequences: the alternate
// screen, erase and home, absolute cursor position, cursor visibility, the blinking block or
// underline cursor, and bracketed paste for the line editor. Signal handlers that end or stop
// the program write the sequences that give the terminal its own cursor, screen and pastes
// back. They read only the flags below: the main flow raises a flag before the
// sequence it stands for is written, and lowers the "give back" ones only once the terminal
// has been given its own cursor and flushed, so a handler may write a sequence that is no
// longer needed (which does no harm) but never leaves one out.
#include "screen/terminal.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace lisp {

namespace {

volatile std::sig_atomic_t g_signal_fd = -1;         // where the cursor's sequences go
volatile std::sig_atomic_t g_give_back_hidden = 0;   // the cursor may be hidden
volatile std::sig_atomic_t g_give_back_shape = 0;    // the cursor may have a shape of ours
volatile std::sig_atomic_t g_hidden_now = 0;         // the program's cursor is hidden
volatile std::sig_atomic_t g_shape_now = 0;          // its DECSCUSR shape, 0 the terminal's
volatile std::sig_atomic_t g_give_back_screen = 0;   // the alternate screen may be on
volatile std::sig_atomic_t g_alternate_now = 0;      // the program has the alternate screen
volatile std::sig_atomic_t g_paste_on = 0;           // bracketed paste may be on
volatile std::sig_atomic_t g_continue_count = 0;
volatile std::sig_atomic_t g_failed_stop_count = 0;
bool g_guarded = false;

// write() until all is written; async-signal-safe.
template <std::size_t N>
void put(const char (&text)[N]) {
  int fd = g_signal_fd;
  const char* p = text;
  std::size_t left = N - 1;
  while (fd >= 0 && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void give_back_terminal() {
  if (g_give_back_hidden) put("\x1b[?25h");
  if (g_give_back_shape) put("\x1b[0 q");
  if (g_give_back_screen) put("\x1b[?1049l");
  if (g_paste_on) put("\x1b[?2004l");
}

// After a stop: the alternate screen comes back empty; the next output fills it again.
void take_terminal_again() {
  if (g_alternate_now) put("\x1b[?1049h");
  if (g_shape_now == 1) put("\x1b[1 q");
  if (g_shape_now == 3) put("\x1b[3 q");
  if (g_hidden_now) put("\x1b[?25l");
  if (g_paste_on) put("\x1b[?2004h");
}

void set_disposition(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void mask_signal(int how, int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(how, &set, nullptr);
}

// The signal's own default action, at once: the handler has it blocked until now.
void take_default_action(int sig) {
  set_disposition(sig, SIG_DFL);
  mask_signal(SIG_UNBLOCK, sig);
  raise(sig);
}

extern "C" void end_by_signal(int sig) {
  give_back_terminal();
  take_default_action(sig);
}

extern "C" void count_continue(int) { g_continue_count = g_continue_count + 1; }

// Stops the program as SIGTSTP would. When it goes on (or at once, when the stop was not
// possible because the program's process group is orphaned), the handler is put back and
// the program's cursor with it. SIGCONT's handler runs before the raise returns when the
// program was stopped, so an unchanged count of continues tells a stop that did not happen.
extern "C" void stop_by_signal(int sig) {
  int saved_errno = errno;
  std::sig_atomic_t continues = g_continue_count;
  give_back_terminal();
  take_default_action(sig);
  if (g_continue_count == continues) g_failed_stop_count = g_failed_stop_count + 1;
  mask_signal(SIG_BLOCK, sig);
  set_disposition(sig, stop_by_signal);
  take_terminal_again();
  errno = saved_errno;
}

// Only a signal that would have ended or stopped the program anyway is taken over.
void guard(int sig, void (*handler)(int)) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return;
  set_disposition(sig, handler);
}

}  // namespace

void guard_terminal_on_signals() {
  if (g_guarded) return;
  g_guarded = true;
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) guard(sig, end_by_signal);
  guard(SIGTSTP, stop_by_signal);
  guard(SIGCONT, count_continue);
}

unsigned long failed_stop_count() { return static_cast<unsigned long>(g_failed_stop_count); }

void set_bracketed_paste(std::FILE* out, bool on) {
  g_signal_fd = fileno(out);
  if (on) g_paste_on = 1;
  std::fputs(on ? "\x1b[?2004h" : "\x1b[?2004l", out);
  if (std::fflush(out) == 0 && !on) g_paste_on = 0;
}

CursorShape cursor_shape(std::uint8_t start, std::uint8_t end, int cell_height) {
  if ((start & 0x60) == 0x20) return CursorHidden;
  int first = start & 0x1F, last = end & 0x1F;
  int lines = first <= last ? last - first + 1 : cell_height - first + last + 1;
  return 2 * lines >= cell_height ? CursorBlock : CursorUnderline;
}

void TerminalScreen::text_mode_set() {
  if (!alternate_) {
    alternate_ = true;
    publish_cursor_look();
    std::fputs("\x1b[?1049h", out_);
  }
  std::fputs("\x1b[H\x1b[2J", out_);
  restore_cursor_look();
}

void TerminalScreen::cursor_position(int row, int column) {
  std::fprintf(out_, "\x1b[%d;%dH", row + 1, column + 1);
}

void TerminalScreen::cursor_type(std::uint8_t start, std::uint8_t end, int cell_height) {
  CursorShape shape = cursor_shape(start, end, cell_height);
  if (shape == CursorHidden) {
    hidden_ = true;
    publish_cursor_look();
    std::fputs("\x1b[?25l", out_);
    return;
  }
  // DECSCUSR 1 is a blinking block and 3 a blinking underline, as the PC's cursor blinks.
  hidden_ = false;
  shaped_ = true;
  shape_ = shape == CursorBlock ? 1 : 3;
  publish_cursor_look();
  std::fputs(shape == CursorBlock ? "\x1b[?25h\x1b[1 q" : "\x1b[?25h\x1b[3 q", out_);
}

void TerminalScreen::restore() {
  restore_cursor_look();
  if (alternate_) std::fputs("\x1b[?1049l", out_);
  alternate_ = false;
  g_alternate_now = 0;
  if (std::fflush(out_) != 0) return;
  g_give_back_hidden = 0;
  g_give_back_shape = 0;
  g_give_back_screen = 0;
}

void TerminalScreen::restore_cursor_look() {
  if (hidden_) std::fputs("\x1b[?25h", out_);
  if (shaped_) std::fputs("\x1b[0 q", out_);
  hidden_ = shaped_ = false;
  publish_cursor_look();
}

void TerminalScreen::publish_cursor_look() {
  g_signal_fd = fileno(out_);
  g_hidden_now = hidden_;
  g_shape_now = shaped_ ? shape_ : 0;
  g_alternate_now = alternate_;
  if (hidden_) g_give_back_hidden = 1;
  if (shaped_) g_give_back_shape = 1;
  if (alternate_) g_give_back_screen = 1;
  if (hidden_ || shaped_ || alternate_) guard_terminal_on_signals();
}

}  // namespace lisp
