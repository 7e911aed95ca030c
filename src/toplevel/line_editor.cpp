// The line editor behind the console, built on libedit's readline interface. Each edited line is
// handed to the console buffer with its newline put back, so the reader and readc see exactly
// the characters typed or pasted. The editor takes its keys from next_key, which tells pasted
// text from typing. Invariant: g_leftover holds the part of the last edited line that the
// console buffer has not yet taken, and is empty before the next line is read; g_new_entries
// holds the lines this session added to the history, which the end adds to the file.
#include "toplevel/line_editor.h"

#ifdef LISP86_HAVE_LIBEDIT

#include <editline/readline.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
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
// the bar and the comment mark. No atom name containing one of them is offered, nor one
// holding another control character, which completing would hand to libedit as a key.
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
  for (const char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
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

void free_matches(char** matches) {
  for (char** m = matches; *m != nullptr; ++m) std::free(*m);
  std::free(matches);
}

// Where the keys of the line being read stand. `keys` holds keys to give libedit before any
// input; `ahead` holds input bytes to take before reading more: those read past an escape that
// began no paste mark, and a completed name. A line is given up when a break arrives while it
// is typed, or a stop signal that could not stop the program (counted from when it began).
struct KeyInput {
  std::vector<int> keys;
  std::string ahead;
  bool pasting = false;  // between the marks of a bracketed paste
  std::sig_atomic_t breaks = 0;
  unsigned long stops = 0;
};
KeyInput g_keys;

// A unique name is completed here, with the blank after it that libedit would add: libedit
// rings the bell even when it completes a unique name. The rest of the name is handed to
// libedit as keys (next_key gives them before any other input), so it is inserted and shown
// as if typed. Several names or none are left to libedit, which completes their common start,
// lists them at a second Tab, or rings.
char** complete_atom_name(const char* text, int, int) {
  rl_attempted_completion_over = 1;  // atom names only, never file names
  char** matches = rl_completion_matches(text, next_completion);
  if (matches == nullptr || matches[1] == nullptr || matches[2] != nullptr) return matches;
  std::string rest = std::string(matches[1] + std::strlen(text)) + ' ';
  free_matches(matches);
  g_keys.ahead.insert(0, rest);
  return nullptr;
}

bool line_given_up() {
  return break_counter != g_keys.breaks || failed_stop_count() != g_keys.stops;
}

// The next byte of standard input, waiting for it; -1 at end of input, when reading fails and
// when the line is given up. poll, unlike read, is never restarted after a signal, so a break
// is seen at once; other signals (a resized window, a continued program) go on waiting.
int next_byte() {
  if (!g_keys.ahead.empty()) {
    int c = static_cast<unsigned char>(g_keys.ahead[0]);
    g_keys.ahead.erase(0, 1);
    return c;
  }
  for (;;) {
    if (line_given_up()) return -1;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, -1) < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return -1;
    }
    unsigned char byte;
    ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) return -1;
  }
}

// More input has already arrived: what comes with it is pasted, not typed.
bool input_waiting() {
  if (!g_keys.ahead.empty()) return true;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

// After an escape: 1 when the bytes after it make ESC[200~ (a paste begins), 2 for ESC[201~
// (it ends), 0 when they make neither (they are kept for the keys after the escape), -1 when
// the line is given up meanwhile.
int paste_mark() {
  std::string seen;
  int mark = 0;
  for (char expected : {'[', '2', '0', '?', '~'}) {
    int c = next_byte();
    if (c >= 0) seen += static_cast<char>(c);
    bool fits = expected == '?' ? (c == '0' || c == '1') : c == expected;
    if (!fits) {
      g_keys.ahead.insert(0, seen);
      return c < 0 ? -1 : 0;
    }
    if (expected == '?') mark = c == '0' ? 1 : 2;
  }
  return mark;
}

// The character of the locale's encoding that begins with byte first, as libedit wants its
// keys; -1 at end of input, -2 when the bytes make no character. Those are dropped, as
// libedit's own reader drops them, except a last byte that may begin the next character.
int character_from(int first) {
  char bytes[MB_LEN_MAX];
  std::size_t length = 0;
  for (int c = first;;) {
    bytes[length++] = static_cast<char>(c);
    std::mbstate_t state{};
    wchar_t wide = 0;
    std::size_t used = std::mbrtowc(&wide, bytes, length, &state);
    if (used == static_cast<std::size_t>(-2) && length < sizeof bytes) {
      if ((c = next_byte()) < 0) return -1;
      continue;
    }
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      if (length > 1) g_keys.ahead.insert(0, 1, bytes[length - 1]);
      return -2;
    }
    return static_cast<int>(wide);
  }
}

// The keys bound to libedit's quoted insert, which inserts the key after them as it is. They
// are the mark that begins a paste, which next_key never passes on from the terminal.
constexpr char kQuotedInsertKeys[] = "\x1b[200~";

// libedit's source of keys. The paste marks are taken out; pasted text is inserted as it is:
// a line end still ends the line, a Tab is inserted, not completed, and other control
// characters are inserted too. Without the marks, a Tab that arrives together with more input
// is taken as pasted as well. -1 gives libedit end of input, which ends the line with none.
int next_key(FILE*) {
  rl_inhibit_completion = 0;
  if (!g_keys.keys.empty()) {
    int key = g_keys.keys.front();
    g_keys.keys.erase(g_keys.keys.begin());
    return key;
  }
  for (;;) {
    int c = next_byte();
    if (c < 0) return -1;
    if (c == 0x1B) {
      int mark = paste_mark();
      if (mark < 0) return -1;
      if (mark > 0) {
        g_keys.pasting = mark == 1;
        continue;
      }
    }
    bool pasted = g_keys.pasting || (c == '\t' && input_waiting());
    if (pasted && c == '\t') {
      rl_inhibit_completion = 1;  // libedit's completion key then inserts the Tab
      return c;
    }
    if (g_keys.pasting && c != '\r' && c != '\n' && (c < 0x20 || c == 0x7F)) {
      g_keys.keys.assign(kQuotedInsertKeys + 1, kQuotedInsertKeys + sizeof kQuotedInsertKeys - 1);
      g_keys.keys.push_back(c);
      return kQuotedInsertKeys[0];
    }
    int key = character_from(c);
    if (key != -2) return key;
  }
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

// Reads one edited line into g_leftover, with bracketed paste on meanwhile. Ctrl-C abandons the
// line being typed (next_key gives libedit no more keys, and the break handler has counted the
// key); the line is then typed afresh with the same prompt. So does Ctrl-Z where the program
// cannot be stopped (no job-control shell started it); where it was stopped, the line goes on
// when the program does. Returns false at end of input (Ctrl-D on an empty line).
bool read_edited_line() {
  bool shown = false;
  std::string prompt = take_console_prompt(shown);
  for (;;) {
    // A prompt printed earlier is redrawn in place, so that the editor knows it is there.
    if (shown) std::fputs("\r", stdout);
    std::sig_atomic_t breaks_before = g_keys.breaks = break_counter;
    unsigned long stops_before = g_keys.stops = failed_stop_count();
    set_bracketed_paste(stdout, true);
    char* line = readline(prompt.c_str());
    set_bracketed_paste(stdout, false);
    if (line != nullptr) {
      remember_line(line);
      g_leftover = line;
      g_leftover += '\n';
      std::free(line);
      return true;
    }
    std::fputs("\n", stdout);
    if (break_counter == breaks_before && failed_stop_count() == stops_before) return false;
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

// The keys are decoded (by next_key, for libedit) by the character set of the locale, and every
// byte that cannot be decoded is dropped. Nothing else in the interpreter depends on the
// character type locale, so the user's is taken, and where that is plain ASCII (no locale set)
// the terminal is taken to send UTF-8.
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
  rl_getc_function = next_key;
  rl_attempted_completion_function = complete_atom_name;
  rl_completion_entry_function = next_completion;
  rl_basic_word_break_characters = g_word_breaks;
  rl_completer_word_break_characters = g_word_breaks;
  rl_initialize();
  rl_parse_and_bind((std::string("bind ") + kQuotedInsertKeys + " ed-quoted-insert").c_str());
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
