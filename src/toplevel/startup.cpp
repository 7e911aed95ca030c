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
#include "eval/binding.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/parser.h"
#include "reader/streams.h"
#include "screen/screen.h"
#include "screen/video.h"
#include "toplevel/line_editor.h"
#include "toplevel/load.h"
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

constexpr const char* kUsage =
    "usage: lisp86 [+s | -s | FILE]... [-- [+s | -s | FILE]...]\n"
    "       lisp86 [+s | -s | FILE]... --script FILE [WORD]...\n"
    "       lisp86 --help | --version\n"
    "\n"
    "Without --script, each FILE is read and evaluated silently, then the console session\n"
    "starts (prompt -->; end of input ends it).\n"
    "  +s               print the memory statistics after every top-level result\n"
    "  -s               stop printing them\n"
    "  --script FILE    run the program in FILE without the console dialogue: no banner, no\n"
    "                   prompts; the WORDs after it are the value of argv; errors go to\n"
    "                   standard error; status 0 at the end, 1 after an error, 2 when memory\n"
    "                   runs out, 130 after Ctrl-C\n"
    "  --               end of the options: every later word is +s, -s or a file\n"
    "  --help           print this text\n"
    "  --version        print the version\n"
    "\n"
    "Environment (each also read with _ for %, e.g. LISP_HEAP):\n"
    "  LISP%HEAP        percentage of memory for print names (15)\n"
    "  LISP%ALPH        percentage of memory for atom records (25)\n"
    "  LISP%BLOCKS      number of 16280-byte memory blocks (50)\n"
    "  LISP%LIB         directory that load also searches\n"
    "  LISP%SCREEN      PNG file that receives the picture of the graphics modes\n"
    "  LISP%WINDOW      0: no window for the graphics modes\n"
    "  LISP%VIDEOLOG    1: every video operation is written to standard error\n"
    "  LISP%EDIT        0: no line editor at the console\n"
    "  LISP%HIST        the line editor's history file (~/.lisp86_history); 0: none\n";

// What the command line asks for: the words of the ordinary command line are argv[1] up to
// `end` (a "--" among them is skipped), and with --script the program's file and its words.
struct Options {
  int end = 0;
  int separator = 0;  // the index of the "--" word, or 0
  int script = 0;     // the index of the script's file word, or 0
};

[[noreturn]] void end_before_session(int status) {
  std::fflush(stdout);
  throw ProgramExit{status};
}

// The long options, taken before anything else: --help and --version answer and end the
// program, an unknown option ends it with status 2; "--" ends the options.
Options scan_options(int argc, char** argv) {
  Options o;
  o.end = argc;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strncmp(word, "--", 2) != 0) continue;
    if (word[2] == '\0') {
      o.separator = i;
      break;
    }
    if (std::strcmp(word, "--help") == 0) {
      std::fputs(kUsage, stdout);
      end_before_session(0);
    }
    if (std::strcmp(word, "--version") == 0) {
      std::fputs(kBanner, stdout);
      end_before_session(0);
    }
    if (std::strcmp(word, "--script") == 0) {
      if (i + 1 >= argc) {
        std::fputs("lisp86: --script needs the name of a file\n", stderr);
        end_before_session(2);
      }
      o.script = i + 1;
      o.end = i;
      break;
    }
    std::fprintf(stderr, "lisp86: unknown option %s (lisp86 --help lists the options)\n", word);
    end_before_session(2);
  }
  return o;
}

// Reads and evaluates a file silently, as a command-line file; an error leaves it to the
// recovery, which closes it.
void read_command_file(int s, const char* path) {
  command_file = s;
  skip_script_line(s);
  reset_reader();
  begin_file(s, path);
  read_eval_print(s, false, show_stats, nullptr);
  end_file();
  close_stream(s);
  command_file = -1;
}

void run_command_line(const Options& o, char** argv) {
  for (int i = 1; i < o.end; ++i) {
    if (i == o.separator) continue;
    const char* word = argv[i];
    if (std::strcmp(word, "+s") == 0) {
      show_stats = true;
    } else if (std::strcmp(word, "-s") == 0) {
      show_stats = false;
    } else {
      int s = open_stream(word, "r");
      if (s < 0) {
        std::fprintf(message_file(), "Lisp : can't open %s\n", word);
        continue;
      }
      read_command_file(s, word);
    }
  }
}

// The start-up file of an interactive session: LISP%INIT names it (0 or empty: none), else
// ~/.lisp86rc. It is read only when standard input is a terminal, so piped sessions and
// scripts never depend on it; a file that does not exist is no error.
void read_init_file() {
  if (::isatty(STDIN_FILENO) != 1) return;
  std::string path;
  if (const char* setting = std::getenv("LISP%INIT"); setting != nullptr)
    path = setting;
  else if (const char* alt = std::getenv("LISP_INIT"); alt != nullptr)
    path = alt;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    path = std::string(home) + "/.lisp86rc";
  if (path.empty() || path == "0") return;
  int s = open_stream(path.c_str(), "r");
  if (s >= 0) read_command_file(s, path.c_str());
}

// The value of a script's word: the number it reads as, when the whole word is one number
// token, or else the atom whose print name is the word.
Value script_word(const char* word) {
  std::size_t length = std::strlen(word);
  std::string text(word);
  int s = length > 0 ? open_memory_stream(text.data(), length, "r") : -1;
  if (s >= 0) {
    int token = current_token = next_token(s, token_text);
    // The reader takes a byte 255 as the end of the input, and leaves it behind at the end.
    int after = read_input_char(s);
    bool whole = token == TokenNumber && (after < 0 || after == 255);
    close_stream(s);
    if (whole) return token_value();
  }
  return intern(word);
}

// Sets argv to the list of the script's words.
void bind_script_words(int first, int argc, char** argv) {
  Value list = kEmpty;
  Value last = kEmpty;
  Value atom = intern("argv");
  Root2 roots(list, last);
  Root ra(atom);
  for (int i = first; i < argc; ++i) {
    Value c = alloc_cell(TagList);
    if (last == kEmpty)
      list = c;
    else
      set_cdr(last, c);
    last = c;
    set_car(c, script_word(argv[i]));
  }
  assign(atom, list);
}

// Script mode: the command line's files, then the program, then the end with its status.
[[noreturn]] void run_script(const Options& o, int argc, char** argv) {
  bind_script_words(o.script + 1, argc, argv);
  try {
    run_command_line(o, argv);
    const char* path = argv[o.script];
    int s = open_stream(path, "r");
    if (s < 0) {
      std::fprintf(stderr, "Lisp : can't open %s\n", path);
      exit_program(false, kStatusFatal);
    }
    read_command_file(s, path);
  } catch (const TopLevelTransfer&) {
    report_error_location();
    if (g_last_transfer_was_break) exit_program(false, kStatusInterrupt);
    hold_print_to(kStderr);
    exit_program(false, kStatusError);
  }
  exit_program(true, 0);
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
  Options options = scan_options(argc, argv);
  g_script_mode = options.script != 0;
  install_break_handler();
  ignore_output_signals();
  init_stack_limit();
  g_exit_hooks.close_files = close_all_streams;
  g_exit_hooks.restore_display = restore_text_mode;
  g_exit_hooks.shutdown_display = shutdown_display;
  start_display();
  g_exit_hooks.close_console = stop_line_editor;
  if (!g_script_mode) std::fputs(kBanner, stdout);
  show_stats = false;
  int alpha = percent_setting("LISP%ALPH", 25);
  int heap = percent_setting("LISP%HEAP", 15);
  make_world(heap, alpha, block_limit_setting());
  command_file = -1;
  if (g_script_mode) run_script(options, argc, argv);
  start_line_editor();
  bool failed = false;
  try {
    read_init_file();
    run_command_line(options, argv);
  } catch (const TopLevelTransfer&) {
    failed = true;
  }
  run_console_levels(failed);
  exit_program(true);
}

}  // namespace lisp
