// Start-up: break handler, banner, memory sizing from the environment, the Lisp world, the
// command-line files and then the console levels.
#include "toplevel/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/streams.h"
#include "screen/screen.h"
#include "screen/video.h"
#include "toplevel/line_editor.h"
#include "toplevel/repl.h"
#include "toplevel/reset.h"

extern char** environ;

namespace lisp {

namespace {

char env_value_buffer[256];
struct sigaction g_saved_sigint;
bool g_break_installed = false;

extern "C" void break_handler(int) { break_counter = break_counter + 1; }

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

// The environment is one block of NAME=value strings, each ended by its zero byte, the block
// ended by an empty string: environ's strings in order, and an end of the array counts as that
// empty string. The scan takes the block a string at a time; it compares each string with the
// name as it would byte by byte, starts no string at byte 20000 or later, and meets the empty
// string that ends the block only after a string it has passed over (so an empty first string
// is passed over too).
const char* env_lookup(const char* name) {
  env_value_buffer[255] = '\0';
  if (environ == nullptr) return nullptr;
  const std::size_t length = std::strlen(name);
  std::size_t start = 0;  // block offset of the string being looked at
  for (std::size_t k = 0; environ[k] != nullptr && start < 20000; ++k) {
    const char* entry = environ[k];
    if (k > 0 && entry[0] == '\0') return nullptr;
    if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') {
      const char* value = entry + length + 1;
      for (std::size_t i = 0; i < 255; ++i) {
        env_value_buffer[i] = value[i];
        if (value[i] == '\0') break;
      }
      return env_value_buffer;
    }
    start += std::strlen(entry) + 1;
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

void run_lisp(int argc, char** argv) {
  install_break_handler();
  init_stack_limit();
  g_exit_hooks.close_files = close_all_streams;
  g_exit_hooks.restore_break = restore_break_handler;
  g_exit_hooks.restore_display = restore_text_mode;
  g_exit_hooks.shutdown_display = shutdown_display;
  start_display();
  g_exit_hooks.close_console = stop_line_editor;
  std::fputs(kBanner, stdout);
  show_stats = false;
  int alpha = percent_setting("LISP%ALPH", 25);
  int heap = percent_setting("LISP%HEAP", 15);
  make_world(heap, alpha, block_limit_setting());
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
