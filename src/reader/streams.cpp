// The stream table and the console input buffer. Entries 0-2 are the standard streams; the
// others hold files opened by fileopen, load and start-up. An entry's pushback slot is 0 when
// empty and is emptied whenever the entry's stream is closed.
#include "reader/streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace lisp {

namespace {

struct StreamEntry {
  std::FILE* file = nullptr;
  std::uint32_t serial = 0;
  bool open = false;
};

StreamEntry g_streams[kStreamTableSize];
std::uint8_t g_pushback[kStreamTableSize];
bool g_end_blank[kStreamTableSize];
std::uint32_t g_next_serial = 1;

constexpr long kConsoleBufferSize = 4096;
char g_console_buffer[kConsoleBufferSize];
long g_console_pos = 0;
long g_console_len = 0;
// At end of console input every read gives the end until the console input is reset. On a
// terminal the end (Ctrl-D) lasts only until the next prompt, which waits for the user again;
// redirected input stays at its end.
bool g_console_eof = false;
bool g_console_eof_until_prompt = false;

long read_standard_input(char* buffer, long size) {
  for (;;) {
    ssize_t n = ::read(0, buffer, static_cast<std::size_t>(size));
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return 0;
  }
}

ConsoleSource g_console_source = read_standard_input;
ConsoleWaitHook g_console_wait_hook = nullptr;

bool g_editor_prompts = false;
std::string g_editor_prompt;
bool g_editor_prompt_shown = false;

void init_standard_streams() {
  if (g_streams[kStdin].open) return;
  g_streams[kStdin] = {stdin, 0, true};
  g_streams[kStdout] = {stdout, 0, true};
  g_streams[kStderr] = {stderr, 0, true};
}

int console_getc() {
  if (g_console_pos < g_console_len) return static_cast<unsigned char>(g_console_buffer[g_console_pos++]);
  if (g_console_eof) return -1;
  std::fflush(stdout);
  if (g_console_wait_hook != nullptr) g_console_wait_hook();
  long n = g_console_source(g_console_buffer, kConsoleBufferSize);
  if (n <= 0) {
    g_console_eof = true;
    g_console_eof_until_prompt = ::isatty(STDIN_FILENO) == 1;
    g_console_pos = g_console_len = 0;
    return -1;
  }
  g_console_len = n;
  g_console_pos = 1;
  return static_cast<unsigned char>(g_console_buffer[0]);
}

bool valid_mode(const char* mode) {
  if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') return false;
  return mode[1] == '\0' || (mode[1] == '+' && mode[2] == '\0');
}

}  // namespace

namespace {

// The first free entry after the standard streams, or -1.
int free_entry() {
  init_standard_streams();
  for (int i = 3; i < kStreamTableSize; ++i)
    if (!g_streams[i].open) return i;
  return -1;
}

int enter_stream(int s, std::FILE* f) {
  if (f == nullptr) return -1;
  g_streams[s] = {f, g_next_serial++, true};
  g_pushback[s] = 0;
  return s;
}

}  // namespace

int open_stream(const char* name, const char* mode) {
  init_standard_streams();
  if (!valid_mode(mode)) return -1;
  int s = free_entry();
  if (s < 0) return -1;
  return enter_stream(s, std::fopen(name, mode));
}

int open_memory_stream(void* data, std::size_t size, const char* mode) {
  static char nothing[1];
  if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "w") != 0) return -1;
  int s = free_entry();
  if (s < 0) return -1;
  return enter_stream(s, ::fmemopen(data != nullptr ? data : nothing, size, mode));
}

void close_stream(int s) {
  g_pushback[s] = 0;
  g_end_blank[s] = false;
  if (s < 3 || !g_streams[s].open) return;
  std::fclose(g_streams[s].file);
  g_streams[s].file = nullptr;
  g_streams[s].open = false;
}

bool stream_is_open(int s) {
  init_standard_streams();
  return s >= 0 && s < kStreamTableSize && g_streams[s].open;
}

std::FILE* stream_file(int s) {
  init_standard_streams();
  return g_streams[s].file;
}

std::uint32_t stream_handle(int s) { return (g_streams[s].serial << 5) | static_cast<std::uint32_t>(s); }

int stream_of_handle(std::uint32_t handle) {
  int s = static_cast<int>(handle & 31u);
  if (s >= kStreamTableSize || !stream_is_open(s) || g_streams[s].serial != (handle >> 5)) return -1;
  return s;
}

void close_all_streams() {
  for (int i = 3; i < kStreamTableSize; ++i) close_stream(i);
  std::fflush(stdout);
}

void reset_streams() {
  close_all_streams();
  for (std::uint8_t& slot : g_pushback) slot = 0;
  for (bool& end_blank : g_end_blank) end_blank = false;
  g_next_serial = 1;
  reset_console_input();
  g_editor_prompts = false;
  g_editor_prompt.clear();
  g_editor_prompt_shown = false;
}

int read_char(int s) {
  if (g_pushback[s] != 0) {
    int c = g_pushback[s];
    g_pushback[s] = 0;
    g_end_blank[s] = false;
    return c;
  }
  if (s == kStdin) return console_getc();
  return std::getc(g_streams[s].file);
}

void unread_char(int c, int s) {
  g_pushback[s] = static_cast<std::uint8_t>(c);
  g_end_blank[s] = false;
}

void unread_end_blank(int s) {
  g_pushback[s] = ' ';
  g_end_blank[s] = true;
}

int read_input_char(int s) {
  if (g_end_blank[s] && g_pushback[s] == ' ') {
    g_pushback[s] = 0;
    g_end_blank[s] = false;
    return -1;
  }
  return read_char(s);
}

void reset_console_input() {
  g_console_pos = g_console_len = 0;
  g_console_eof = g_console_eof_until_prompt = false;
  g_pushback[kStdin] = 0;
}

void set_console_source(ConsoleSource source) {
  g_console_source = source != nullptr ? source : read_standard_input;
}

void set_console_wait_hook(ConsoleWaitHook hook) { g_console_wait_hook = hook; }

void console_prompt(const char* prompt) {
  if (g_console_eof_until_prompt) g_console_eof = g_console_eof_until_prompt = false;
  bool line_pending = g_console_pos < g_console_len;
  if (!g_editor_prompts || line_pending) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
  }
  if (!g_editor_prompts) return;
  g_editor_prompt = prompt;
  g_editor_prompt_shown = line_pending;
}

void set_console_editor_prompts(bool editor_shows_them) { g_editor_prompts = editor_shows_them; }

const char* take_console_prompt(bool& shown) {
  static std::string taken;
  taken.swap(g_editor_prompt);
  g_editor_prompt.clear();
  shown = g_editor_prompt_shown;
  g_editor_prompt_shown = false;
  return taken.c_str();
}

}  // namespace lisp
