// Start-up: break handler, banner, memory sizing from the environment, the Lisp world, the
// command-line files and then the console levels.
#include "toplevel/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/streams.h"
#include "screen/screen.h"
#include "screen/video.h"
#include "toplevel/line_editor.h"
#include "toplevel/repl.h"

extern char** environ;

namespace lisp {

namespace {

char env_value_buffer[256];
struct sigaction g_saved_sigint;
bool g_break_installed = false;

extern "C" void break_handler(int) { break_counter = break_counter + 1; }

// The environment as one block of NAME=value strings ended by an empty string, as the
// lookup reads it byte by byte. The cursor remembers the string it is in, so a scan that only
// moves forward costs one step per byte.
struct EnvCursor {
  std::size_t entry = 0;        // index in environ of the string holding the next byte
  std::size_t entry_start = 0;  // block offset of that string's first byte
  std::size_t entry_size = 0;   // its length including the zero byte; 0 when not yet measured
};

int env_byte(std::size_t index, EnvCursor& at) {
  while (environ != nullptr && environ[at.entry] != nullptr) {
    if (at.entry_size == 0) at.entry_size = std::strlen(environ[at.entry]) + 1;
    if (index < at.entry_start + at.entry_size)
      return static_cast<unsigned char>(environ[at.entry][index - at.entry_start]);
    at.entry_start += at.entry_size;
    at.entry_size = 0;
    ++at.entry;
  }
  return 0;
}

int block_limit_setting() {
  const char* text = env_lookup_setting("LISP%BLOCKS");
  if (text == nullptr) return kDefaultBlockLimit;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n <= 0) return kDefaultBlockLimit;
  return n > kMaxBlockLimit ? kMaxBlockLimit : static_cast<int>(n);
}

int percent_setting(const char* name, int fallback) {
  int n = parse_decimal(env_lookup_setting(name));
  return n <= 0 ? fallback : n;
}

void run_command_line(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "+s") == 0) {
      show_stats = true;
    } else if (std::strcmp(word, "-s") == 0) {
      show_stats = false;
    } else {
      int s = open_stream(word, "r");
      if (s < 0) {
        std::printf("Lisp : can't open %s\n", word);
        continue;
      }
      command_file = s;
      reset_reader();
      read_eval_print(s, false, show_stats, nullptr);
      close_stream(s);
      command_file = -1;
    }
  }
}

}  // namespace

const char* env_lookup(const char* name) {
  env_value_buffer[255] = '\0';
  EnvCursor at;
  std::size_t i = 0;
  while (i < 20000) {
    std::size_t j = 0;
    int b = env_byte(i, at);
    while (name[j] != '\0' && b == static_cast<unsigned char>(name[j])) {
      ++i;
      ++j;
      b = env_byte(i, at);
    }
    ++i;
    if (b == '=' && name[j] == '\0') {
      std::size_t k = 0;
      for (; k < 255; ++k, ++i) {
        env_value_buffer[k] = static_cast<char>(env_byte(i, at));
        if (env_value_buffer[k] == '\0') break;
      }
      return env_value_buffer;
    }
    while (b != 0) b = env_byte(i++, at);
    if (env_byte(i, at) == 0) return nullptr;
  }
  return nullptr;
}

const char* env_lookup_setting(const char* name) {
  const char* v = env_lookup(name);
  if (v != nullptr) return v;
  std::string alt(name);
  for (char& c : alt)
    if (c == '%') c = '_';
  return env_lookup(alt.c_str());
}

std::optional<std::string> setting_lookup(const char* name) {
  if (const char* v = std::getenv(name)) return std::string(v);
  std::string alt(name);
  for (char& c : alt)
    if (c == '%') c = '_';
  if (const char* v = std::getenv(alt.c_str())) return std::string(v);
  return std::nullopt;
}

int parse_decimal(const char* text) {
  if (text == nullptr) return 0;
  std::int16_t n = 0;
  for (const char* p = text; *p; ++p) n = static_cast<std::int16_t>(n * 10 + (*p - '0'));
  return n;
}

void install_break_handler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = break_handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &sa, &g_saved_sigint) == 0) g_break_installed = true;
}

void restore_break_handler() {
  if (g_break_installed) sigaction(SIGINT, &g_saved_sigint, nullptr);
  g_break_installed = false;
}

void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

void ignore_output_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void run_lisp(int argc, char** argv) {
  install_memory_handler();
  install_break_handler();
  ignore_output_signals();
  init_stack_limit();
  g_exit_hooks.close_files = close_all_streams;
  g_exit_hooks.restore_display = restore_text_mode;
  g_exit_hooks.shutdown_display = shutdown_display;
  start_display();
  g_exit_hooks.close_console = stop_line_editor;
  std::fputs(kBanner, stdout);
  show_stats = false;
  int alpha = percent_setting("LISP%ALPH", 25);
  int heap = percent_setting("LISP%HEAP", 15);
  size_memory(heap, alpha, block_limit_setting());
  clear_atom_table();
  init_builtins();
  start_line_editor();
  command_file = -1;
  bool failed = false;
  try {
    run_command_line(argc, argv);
  } catch (const TopLevelTransfer&) {
    failed = true;
  }
  run_console_levels(failed);
  exit_program(true);
}

}  // namespace lisp
