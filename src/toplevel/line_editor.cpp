// The line editor behind the console, built on libedit's readline interface. Each edited line is
// handed to the console buffer with its newline put back, so the reader and readc see exactly
// the characters typed. Invariant: g_leftover holds the part of the last edited line that the
// console buffer has not yet taken, and is empty before the next line is read; g_new_entries
// holds the lines this session added to the history, which the end adds to the file.
#include "toplevel/line_editor.h"

#ifdef LISP86_HAVE_LIBEDIT

#include <editline/readline.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "atoms/atoms.h"
#include "memory/control.h"
#include "reader/streams.h"
#include "screen/terminal.h"
#include "toplevel/history_file.h"
#include "toplevel/startup.h"

namespace lisp {

namespace {

constexpr std::size_t kHistoryLimit = 1000;
constexpr const char* kHistoryInHome = "/.lisp86_history";

// The characters that end the word Tab completes: blanks, every kind of bracket, the quote,
// the bar and the comment mark. No atom name containing one of them is offered.
char g_word_breaks[] = " \t\n\r,'()[]{}|;";

bool g_active = false;
std::string g_history_path;  // empty when no history file is kept
std::string g_leftover;
std::string g_last_entry;
std::vector<std::string> g_new_entries;

// Where the scan of the atom table for completions stands between calls.
struct CompletionScan {
  int bucket = 0;
  Value next = kEmpty;
  std::size_t length = 0;
};
CompletionScan g_scan;

bool completable(const char* name, const char* prefix, std::size_t length) {
  if (name[0] == '\0' || std::strncmp(name, prefix, length) != 0) return false;
  return std::strpbrk(name, g_word_breaks) == nullptr;
}

// libedit calls this with state 0 for the first candidate and then until it returns null; each
// result is a malloc'd copy that libedit frees. No allocation of Lisp data happens meanwhile.
char* next_completion(const char* prefix, int state) {
  if (state == 0) g_scan = {0, g_atom_table[0], std::strlen(prefix)};
  while (g_scan.bucket < kBuckets) {
    while (g_scan.next != kEmpty) {
      Value atom = g_scan.next;
      g_scan.next = atom_at(atom)->next_in_bucket;
      if (completable(print_name(atom), prefix, g_scan.length)) return strdup(print_name(atom));
    }
    if (++g_scan.bucket < kBuckets) g_scan.next = g_atom_table[g_scan.bucket];
  }
  return nullptr;
}

char** complete_atom_name(const char* prefix, int, int) {
  rl_attempted_completion_over = 1;  // atom names only, never file names
  return rl_completion_matches(prefix, next_completion);
}

bool blank_line(const char* line) {
  for (const char* p = line; *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != ',') return false;
  return true;
}

void remember_line(const char* line) {
  if (blank_line(line) || g_last_entry == line) return;
  add_history(line);
  g_last_entry = line;
  g_new_entries.push_back(g_last_entry);
  // Only the newest kHistoryLimit can reach the file; older ones are dropped now and then.
  if (g_new_entries.size() >= 2 * kHistoryLimit)
    g_new_entries.erase(g_new_entries.begin(),
                        g_new_entries.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
}

// Reads one edited line into g_leftover. Ctrl-C abandons the line being typed (libedit returns
// no line, and the break handler has counted the key); the line is then typed afresh with the
// same prompt. So does Ctrl-Z where the program cannot be stopped (no job-control shell
// started it): libedit gives up the line then too. Returns false at end of input (Ctrl-D on
// an empty line).
bool read_edited_line() {
  bool shown = false;
  std::string prompt = take_console_prompt(shown);
  for (;;) {
    // A prompt printed earlier is redrawn in place, so that the editor knows it is there.
    if (shown) std::fputs("\r", stdout);
    std::fflush(stdout);
    std::sig_atomic_t breaks_before = break_counter;
    unsigned long stops_before = stop_signal_count();
    char* line = readline(prompt.c_str());
    if (line != nullptr) {
      remember_line(line);
      g_leftover = line;
      g_leftover += '\n';
      std::free(line);
      return true;
    }
    std::fputs("\n", stdout);
    if (break_counter == breaks_before && stop_signal_count() == stops_before) return false;
    shown = false;
  }
}

// The console source while the editor is active.
long edited_console_source(char* buffer, long size) {
  if (g_leftover.empty()) {
    if (!read_edited_line()) return 0;
  } else {
    // The rest of a line longer than the console buffer: a prompt given meanwhile is printed
    // now, as it would have been had the whole line fitted.
    bool shown = false;
    const char* prompt = take_console_prompt(shown);
    if (!shown) std::fputs(prompt, stdout);
  }
  std::size_t n = std::min(g_leftover.size(), static_cast<std::size_t>(size));
  std::memcpy(buffer, g_leftover.data(), n);
  g_leftover.erase(0, n);
  return static_cast<long>(n);
}

// LISP%HIST names the history file; 0 or an empty value keeps none. By default the file is
// ~/.lisp86_history.
std::string history_path_setting() {
  if (std::optional<std::string> path = setting_lookup("LISP%HIST"))
    return *path == "0" ? std::string() : *path;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + kHistoryInHome;
}

// libedit decodes the keys by the character set of the locale and drops every byte it cannot
// decode. Nothing else in the interpreter depends on the character type locale, so the user's
// is taken, and where that is plain ASCII (no locale set) the terminal is taken to send UTF-8.
void choose_character_set() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
  if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// LISP%EDIT set to 0 or to an empty value turns the editor off. So does a terminal of type
// dumb: the inferior-Lisp modes of editors, which do the editing themselves.
bool editor_wanted() {
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  std::optional<std::string> setting = setting_lookup("LISP%EDIT");
  return !setting || (!setting->empty() && *setting != "0");
}

// The history file's lines become the editor's history. A file that cannot be used is left
// alone for the whole session, so the end does not write it either.
void load_history() {
  if (g_history_path.empty()) return;
  std::optional<std::vector<std::string>> entries =
      read_history_file(g_history_path, kHistoryLimit);
  if (!entries) {
    g_history_path.clear();
    return;
  }
  for (const std::string& entry : *entries) add_history(entry.c_str());
}

}  // namespace

void start_line_editor() {
  if (g_active || !editor_wanted()) return;
  g_history_path = history_path_setting();
  choose_character_set();
  rl_readline_name = "lisp86";
  rl_attempted_completion_function = complete_atom_name;
  rl_completion_entry_function = next_completion;
  rl_basic_word_break_characters = g_word_breaks;
  rl_completer_word_break_characters = g_word_breaks;
  rl_initialize();
  stifle_history(static_cast<int>(kHistoryLimit));
  load_history();
  guard_terminal_on_signals();
  set_console_source(edited_console_source);
  set_console_editor_prompts(true);
  g_active = true;
}

void stop_line_editor() {
  if (!g_active) return;
  g_active = false;
  set_console_editor_prompts(false);
  set_console_source(nullptr);
  if (!g_history_path.empty() && !g_new_entries.empty())
    add_to_history_file(g_history_path, g_new_entries, kHistoryLimit);
}

}  // namespace lisp

#else  // no line editor in this build: the console reads plain standard input

namespace lisp {

void start_line_editor() {}
void stop_line_editor() {}

}  // namespace lisp

#endif
